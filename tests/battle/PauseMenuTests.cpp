// The pause and settings menu: its state table, the stored sliders, the read-outs, the graphics
// quality, the keyboard components, and leaving the battle offline and in a room.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/ApplicationSet.h"
#include "battle/GameManagerUI.h"
#include "battle/GameQuality.h"
#include "battle/Pause.h"
#include "battle/Pause1.h"
#include "battle/SlowMotion.h"
#include "battle/quit.h"
#include "engine/core/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/battle/PauseMenuFixture.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/TestWorld.h"

namespace kv::test {
namespace {

// Builds the pause map in a test world, drives the menu by method name or by its sliders, and
// reads the outcome from the panels, the time scale, the loaded scene and the stored settings. The
// settings store outlives a single world: values written before a world is built are what its
// components start from, and a second world in the same test sees what the first one stored. Order
// therefore matters, with Settings first and the world after. Other tests build their own small
// scenes for the quality list and the keyboard components, or use a loopback room.
struct MenuWorld {
    MenuWorld() {
        registerPauseScenes();
        tw.world().loadSceneNow(kPauseMap);
        menu = tw.scene().findObjectOfType<GameManagerUI>();
        tw.frame();
    }
    // "P" pause panel, "S" settings panel, "T" touch controls shown, then the time scale.
    std::string state() {
        // "P-- 0" reads as pause panel open, settings closed, controls hidden and time stopped.
        // "T" needs both control sets active, so one left hidden shows as "-".
        std::string out;
        out += menu->PaussePanell->activeSelf() ? "P" : "-";
        out += menu->Settings->activeSelf() ? "S" : "-";
        out += menu->Touchpads[0]->activeSelf() && menu->Touchpads[1]->activeSelf() ? "T" : "-";
        // The cast drops the fraction, so a scale of 0.25 would also read as 0.
        out += " " + std::to_string(static_cast<int>(Time::timeScale()));
        return out;
    }
    TestWorld tw;
    GameManagerUI* menu = nullptr;
};

class PauseMenu : public ::testing::Test {
protected:
    // A new in-memory store for each test keeps stored values from leaking into the checks that a
    // key is absent.
    void SetUp() override { Settings::openInMemory(); }
};

TEST_F(PauseMenu, StateTable) {
    struct Case {
        std::vector<const char*> ops;
        const char* state;
    };
    // Each row starts from a new world. Closing the settings goes straight back to play, not to
    // the pause panel, while Pause pressed from the settings swaps the panels and keeps time
    // stopped.
    const Case cases[] = {
        {{}, "--T 1"},
        {{"Pause"}, "P-- 0"},
        {{"Pause", "Ressume"}, "--T 1"},
        {{"Pause", "SettingssOn"}, "-S- 0"},
        {{"Pause", "SettingssOn", "SettingsOFF"}, "--T 1"},
        {{"SettingssOn", "Ressume"}, "--T 1"},
        {{"Pause", "SettingssOn", "Pause"}, "P-- 0"},
    };
    for (const Case& c : cases) {
        MenuWorld w;
        std::string trail;
        for (const char* op : c.ops) {
            // The names must match the menu's methods letter for letter, odd spellings included,
            // because they are looked up at run time and not by the compiler.
            sendMessage(w.menu->gameObject(), Name(op));
            trail += std::string(op) + " ";
        }
        EXPECT_EQ(w.state(), c.state) << trail;
    }
    // A battle that starts paused (left paused before) runs again.
    MenuWorld w;
    Time::setTimeScale(0);
    w.tw.world().loadSceneNow(kPauseMap);
    w.tw.frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(PauseMenu, AFirstBattleStoresAndShowsTheAimingDefault) {
    MenuWorld w;
    EXPECT_FLOAT_EQ(Settings::getFloat("slider3"), 2);
    EXPECT_FLOAT_EQ(w.menu->slider3->value(), 2);
    // Moving a slider stores all three, so these two keys would appear if showing the default of 2
    // went through the sliders' listener.
    EXPECT_FALSE(Settings::hasKey("slider")) << "showing the default stores nothing else";
    EXPECT_FALSE(Settings::hasKey("slider22"));
}

TEST_F(PauseMenu, StoredSlidersSurviveOpeningTheSettings) {
    // Three different values, stored before the menu exists, so that a mixed-up slider or key
    // would show. The second slider's key is "slider22".
    Settings::setFloat("slider", 0.3f);
    Settings::setFloat("slider22", 4);
    Settings::setFloat("slider3", 6);
    MenuWorld w;
    sendMessage(w.menu->gameObject(), Name("SettingssOn"));
    EXPECT_FLOAT_EQ(w.menu->slider1->value(), 0.3f);
    EXPECT_FLOAT_EQ(w.menu->slider2->value(), 4);
    EXPECT_FLOAT_EQ(w.menu->slider3->value(), 6);
    EXPECT_FLOAT_EQ(Settings::getFloat("slider"), 0.3f);
    EXPECT_FLOAT_EQ(Settings::getFloat("slider22"), 4);
    EXPECT_FLOAT_EQ(Settings::getFloat("slider3"), 6);
    // The player's change stores the three as the panel shows them.
    w.menu->slider2->setValue(7);
    // One moved slider writes all three keys, so the other two must still hold 0.3 and 6 and not a
    // default.
    EXPECT_FLOAT_EQ(Settings::getFloat("slider"), 0.3f);
    EXPECT_FLOAT_EQ(Settings::getFloat("slider22"), 7);
    EXPECT_FLOAT_EQ(Settings::getFloat("slider3"), 6);
}

TEST_F(PauseMenu, ReadOutsShowPingAndASteadyFrameRate) {
    MenuWorld w;
    w.tw.frames(300);
    EXPECT_EQ(w.menu->fpsText->text, "FPS  60");
    EXPECT_EQ(w.menu->pingText->text, "Ping : 0");
    // Paused, the read-out keeps counting real frames.
    sendMessage(w.menu->gameObject(), Name("Pause"));
    // Scaled time stands still at a time scale of 0, so the rate has to come from unscaled frame
    // time to stay at 60.
    w.tw.frames(1000);
    EXPECT_EQ(w.menu->fpsText->text, "FPS  60");
    // Frames of no time say nothing about the rate.
    for (int i = 0; i < 10; ++i) w.tw.world().frame(0);
    EXPECT_EQ(w.menu->fpsText->text, "FPS  60");
    // At 30 frames a second it settles on 30.
    for (int i = 0; i < 300; ++i) w.tw.world().frame(1.0f / 30.0f);
    EXPECT_EQ(w.menu->fpsText->text, "FPS  30");
}

TEST_F(PauseMenu, LeaveOfflineLoadsTheFirstMapAndOtherModesStay) {
    struct Case {
        const char* mode;
        int scene;
    };
    // Each mode is stored before its world is built. With "true" the menu loads build index 1;
    // with "false" the pause map, 95, is still loaded two frames later.
    for (const Case& c : {Case{"true", kMapOne}, Case{"", kPauseMap}, Case{"false", kPauseMap}}) {
        Settings::setString("Offline", c.mode);
        MenuWorld w;
        sendMessage(w.menu->gameObject(), Name("Pause"));
        sendMessage(w.menu->gameObject(), Name("LeaveRoom"));
        w.tw.frames(2);
        EXPECT_EQ(w.tw.scene().buildIndex(), c.scene) << "Offline = \"" << c.mode << "\"";
        if (c.scene == kMapOne) {
            // Pause set the scale to 0 just before, so leaving has to put it back to 1.
            EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the next scene does not start frozen";
        }
    }
}

struct QualityWorld {
    QualityWorld() {
        tw.load([this](Scene& s) {
            GameObject& o = s.createObject("Quality");
            list = o.addComponent<Dropdown>();
            // Two labels carry a leading space, yet the stored names are "Low" and "Medium"
            // without it, so label and stored text are not interchangeable.
            list->addOptions({" Low", " Medium", "High"});
            list->setValueWithoutNotify(2);
            o.addComponent<GameQuality>()->DropDwonQuality = list;
        });
        tw.frame();
    }
    TestWorld tw;
    Dropdown* list = nullptr;
};

TEST_F(PauseMenu, QualitySurvivesARestart) {
    {
        QualityWorld w;
        EXPECT_EQ(QualitySettings::getQualityLevel(), 2) << "nothing stored: the device's level stays";
        ASSERT_TRUE(w.list->select(0));
        EXPECT_EQ(Settings::getString("GameQuality"), "Low");
        EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
        ASSERT_TRUE(w.list->select(1));
        EXPECT_EQ(Settings::getString("GameQuality"), "Medium");
        EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
    }
    // A new run: the stored level is shown and in force from the start.
    QualityWorld again;
    // The scene builder sets the list to 2 again, so a 1 here can only come from the stored
    // "Medium".
    EXPECT_EQ(again.list->value(), 1);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
    // Values outside the three levels change nothing.
    again.list->getComponent<GameQuality>()->HandleInputData(3);
    again.list->getComponent<GameQuality>()->HandleInputData(-1);
    EXPECT_EQ(Settings::getString("GameQuality"), "Medium");
    EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
}

TEST_F(PauseMenu, KeyboardPauseSlowMotionFrameCapAndQuit) {
    TestWorld tw;
    SlowMotion* slow = nullptr;
    tw.load([&](Scene& s) {
        s.createObject("Pause").addComponent<Pause1>();
        slow = s.createObject("Slow").addComponent<SlowMotion>();
        s.createObject("App").addComponent<ApplicationSet>();
    });
    // Checked before any frame is run: the cap must be in force as soon as the scene has loaded.
    EXPECT_EQ(Application::targetFrameRate(), 60);
    InputChannel& keys = InputSystem::current().device();
    keys.pressKey(KeyCode::Q);
    tw.frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    // The fixed step shrinks with the time scale, 0.02 * 0.25 = 0.005, so the number of fixed
    // steps per real second stays the same in slow motion.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
    keys.releaseKey(KeyCode::Q);
    tw.frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    // Slow motion sets the time scale every frame: a pause lasts one frame only.
    keys.tapKey(KeyCode::N);
    tw.frame();
    tw.frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // With slow motion switched off nothing rewrites the scale each frame, so the pause from N now
    // holds until R is pressed.
    slow->enableSloMo = false;
    keys.tapKey(KeyCode::N);
    tw.frames(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    keys.tapKey(KeyCode::R);
    tw.frames(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    // The capture has to exist before QuitGame runs, or its log line would be missed.
    LogCapture log;
    tw.scene().createObject("Quit").addComponent<quit>()->QuitGame();
    EXPECT_EQ(log.count("Quit!"), 1);
    // Quitting is only a request recorded on the world, which lets the test go on and read it.
    EXPECT_TRUE(tw.world().quitRequested());
}

// Two clients in one room, each in its battle with the menu: whoever leaves goes alone.
TEST_F(PauseMenu, InARoomWhoeverLeavesGoesAlone) {
    Settings::setString("Offline", "False");
    registerPauseScenes();
    for (int leaver : {0, 1}) {
        SCOPED_TRACE(leaver == 0 ? "the master leaves" : "the other player leaves");
        LoopbackRoom room(2);
        ASSERT_TRUE(room.joinAll("pause room"));
        for (int i = 0; i < 2; ++i) room.with(i, [&] { room.world(i).loadSceneNow(kPauseMap); });
        room.steps(5);
        const int stayer = 1 - leaver;
        room.with(leaver, [&] {
            GameManagerUI& m = *room.world(leaver).scene().findObjectOfType<GameManagerUI>();
            m.Pause();
            m.LeaveRoom();
            m.LeaveRoom(); // a second press does nothing more
        });
        ASSERT_TRUE(room.stepUntil([&] { return room.world(leaver).scene().buildIndex() == kMenu; }, 6 * 60));
        EXPECT_FALSE(room.client(leaver).inRoom()) << "the room is left before the menu loads";
        // The two loads are the pause map and then the menu; a second press that took effect would
        // make it three.
        EXPECT_EQ(room.world(leaver).scenesLoaded(), 2) << "one load";
        // These extra steps give a scene load wrongly sent to the whole room time to reach the
        // player who stays.
        room.steps(30);
        EXPECT_EQ(room.world(stayer).scene().buildIndex(), kPauseMap) << "the other plays on";
        EXPECT_TRUE(room.client(stayer).inRoom());
        EXPECT_EQ(room.client(stayer).roomPlayerCount(), 1);
    }
}

} // namespace
} // namespace kv::test
