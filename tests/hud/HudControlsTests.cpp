/*
 * Exercises the HUD scripts through a small test world: scene objects are built in code, frames
 * are run, and the tests then send messages, move sliders or press a button and read back object,
 * audio and settings state. HudWorld, SoundWorld and Carousel each build one scene and keep raw
 * pointers into it for the checks. The settings store, the listener volume and the frame rate are
 * reached through static calls rather than through a world, so tests that depend on stored values
 * open an in-memory store first. That has to happen before the frame in which the components
 * start, because starting reads from the store.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Application.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "hud/Mask.h"
#include "hud/UiControll.h"
#include "hud/audio_manager.h"
#include "hud/de.h"
#include "hud/scorll.h"
#include "hud/slider_get_value.h"
#include "hud/ui.h"
#include "tests/support/TestWorld.h"

namespace kv::test {
namespace {

// The fields of UiControll by a short name, in the order the table below lists their states.
const std::vector<std::pair<const char*, Ref<GameObject> UiControll::*>> kFields = {
    {"car", &UiControll::carUi},         {"player", &UiControll::PlayerUi},
    {"weapon", &UiControll::weaponUi},   {"drive", &UiControll::DriveButton},
    {"gun", &UiControll::CarWeapon},     {"enter", &UiControll::Entercar},
    {"heal", &UiControll::HelalSet},     {"ammo", &UiControll::AmmoShow},
    {"ammoText", &UiControll::AmmoShowText}, {"glass", &UiControll::GlassButtons},
};

// A scene with one UiControll whose ten references each point at an object of their own. The
// constructor only loads the scene; the test must run a frame itself before the start state holds.
struct HudWorld {
    HudWorld() {
        // Runs in the constructor body, after the member initialisers, so the hud pointer set
        // inside the lambda is not reset to null afterwards.
        tw.load([this](Scene& s) {
            GameObject& o = s.createObject("UiControll");
            hud = o.addComponent<UiControll>();
            // Wires the references while the scene loads, ahead of the first frame. The objects
            // begin active, so anything hidden later was hidden by the component.
            for (auto& [name, field] : kFields) hud->*field = &s.createObject(name);
        });
    }
    // The shown objects, one letter each in kFields order ("." hidden): "cpwdgehaAs".
    std::string shown() {
        // Position carries the meaning: ".p...e...s" has letters at indexes 1, 5 and 9, which are
        // PlayerUi, Entercar and GlassButtons.
        std::string out;
        // Must keep the length and order of kFields. With an eleventh field and no new letter,
        // index 10 would put the string's terminating zero into the result.
        const char* letters = "cpwdgehaAs";
        for (std::size_t i = 0; i < kFields.size(); ++i)
            out += (hud->*kFields[i].second)->activeSelf() ? letters[i] : '.';
        return out;
    }
    // Goes through the by-name message route instead of calling a method, so the tests also cover
    // the registration of the names.
    void send(const char* message) { sendMessage(hud->gameObject(), Name(message)); }

    // Owns the scene that hud points into, so hud must not be used once this world is gone.
    TestWorld tw;
    UiControll* hud = nullptr;
};

TEST(UiControll, StartShowsOnlyTheOnFootSetWhateverTheSceneHadShown) {
    HudWorld w;
    // A value different from the expected 300, so the check below can only pass if starting the
    // component changed it.
    Application::setTargetFrameRate(60);
    w.tw.frame();
    // Entering a car and the windows are left as the scene has them (shown here).
    EXPECT_EQ(w.shown(), ".p...e...s");
    EXPECT_EQ(Application::targetFrameRate(), 300);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
}

// The car, player and weapon messages replace one another: after "car" the p goes off and the c
// comes on. The on/off pairs for driving, gun, entering, healing, ammo and glass leave that choice
// alone, and the ammo pair switches two objects together, "a" and "A".
TEST(UiControll, MessageTable) {
    // Each message from the start state, and a few in a row: the sets shown afterwards.
    struct Case {
        std::vector<const char*> messages;
        const char* shown;
    };
    const Case cases[] = {
        {{"player"}, ".p...e...s"},
        {{"car"}, "c....e...s"},
        {{"weapon"}, "..w..e...s"},
        {{"car", "player"}, ".p...e...s"},
        {{"weapon", "player"}, ".p...e...s"},
        {{"onDriveButton"}, ".p.d.e...s"},
        {{"onDriveButton", "offDriveButton"}, ".p...e...s"},
        {{"ExitCar"}, ".p.......s"},
        {{"ExitCar", "EnterCar"}, ".p...e...s"},
        {{"GlassOff"}, ".p...e...."},
        {{"GlassOff", "GlassOn"}, ".p...e...s"},
        {{"onCarweapon"}, ".p..ge...s"},
        {{"onCarweapon", "offCarweapon"}, ".p...e...s"},
        {{"OnHelalSet"}, ".p...eh..s"},
        {{"OnHelalSet", "offHelalSet"}, ".p...e...s"},
        {{"AmmoShowOn"}, ".p...e.aAs"},
        {{"AmmoShowOn", "AmmoShowOff"}, ".p...e...s"},
        // The guided missile takes the screen from the gun's set only; driving stays.
        {{"weapon", "uiKornetOn"}, ".....e...s"},
        {{"car", "uiKornetOn"}, "c....e...s"},
        {{"weapon", "uiKornetOn", "uiKornetOff"}, "..w..e...s"},
        // A message the table does not hold changes nothing.
        {{"NoSuchMessage"}, ".p...e...s"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, since the messages are cumulative and a shared one would
        // carry the previous case's objects over.
        HudWorld w;
        // Brings the HUD to its start state first, so the messages act on ".p...e...s" and not on
        // a scene with everything shown.
        w.tw.frame();
        std::string trail;
        for (const char* m : c.messages) {
            w.send(m);
            // Collects the names sent so far; a failing case then prints its sequence, such as
            // "weapon uiKornetOn".
            trail += std::string(m) + " ";
        }
        EXPECT_EQ(w.shown(), c.shown) << trail;
    }
}

// An unknown message is silently ignored, so a row whose name was never registered would raise no
// error when sent. Looking each name up in the operations catches that directly.
TEST(UiControll, EveryMessageOfTheTableIsReachableByName) {
    HudWorld w;
    w.tw.frame();
    for (const UiControll::Row& r : UiControll::messages())
        EXPECT_NE(w.hud->operations()->find(Name(r.message)), nullptr) << r.message;
    // The cases in MessageTable use 17 different names besides NoSuchMessage. A new row breaks
    // this count, which is the cue to add a case for it.
    EXPECT_EQ(UiControll::messages().size(), 17u);
}

// No reference is assigned here, so every row runs with all its targets empty. Getting to the end
// without a crash is the whole check.
TEST(UiControll, MissingObjectsAreNoFault) {
    TestWorld tw;
    UiControll* hud = nullptr;
    tw.load([&](Scene& s) { hud = s.createObject("UiControll").addComponent<UiControll>(); });
    tw.frame();
    for (const UiControll::Row& r : UiControll::messages()) sendMessage(hud->gameObject(), Name(r.message));
    SUCCEED();
}

// A scene with one audio_manager, two sliders, a music source and an effect source. Unlike
// HudWorld it runs the first frame in its constructor, so stored values have to be in place before
// it is created.
struct SoundWorld {
    explicit SoundWorld(bool mainMenu) {
        tw.load([&](Scene& s) {
            GameObject& o = s.createObject("Sound");
            am = o.addComponent<audio_manager>();
            am->Music = am->Volume = true;
            am->MainMune = mainMenu;
            am->MusicSlider = s.createObject("Music Slider").addComponent<Slider>();
            am->VolumeSlider = s.createObject("Effects Slider").addComponent<Slider>();
            music = s.createObject("Music").addComponent<AudioSource>();
            effect = s.createObject("Effect").addComponent<AudioSource>();
            am->AudioS_Music = music;
            am->AudioS_All_Effects = {Ref<AudioSource>(effect)};
            // A slider whose change event stores: moving it at start must not store again.
            am->MusicSlider->onValueChanged.addPersistentListener(*am, Name("ChangeMusic"));
            am->VolumeSlider->onValueChanged.addPersistentListener(*am, Name("ChangeVolume"));
        });
        tw.frame();
    }
    TestWorld tw;
    audio_manager* am = nullptr;
    AudioSource* music = nullptr;
    AudioSource* effect = nullptr;
};

TEST(audio_manager, FirstStartStoresTheDefaultVolumes) {
    // Starts from an empty store; a musicVolume left by another test would be loaded in place of
    // the default 0.1.
    Settings::openInMemory();
    SoundWorld w(false);
    EXPECT_FLOAT_EQ(Settings::getFloat("musicVolume"), 0.1f);
    EXPECT_FLOAT_EQ(Settings::getFloat("EffectVolume"), 1.0f);
    EXPECT_FLOAT_EQ(w.am->MusicSlider->value(), 0.1f);
    EXPECT_FLOAT_EQ(w.am->VolumeSlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(w.music->volume(), 0.1f);
}

TEST(audio_manager, StoredVolumesComeBackAndChangesAreStored) {
    // The battle pass ends with the listener at 0.5, yet the menu pass expects 1.0, so the
    // listener's volume must not carry over into the next world.
    for (bool mainMenu : {false, true}) {
        SCOPED_TRACE(mainMenu ? "main menu" : "battle");
        Settings::openInMemory();
        Settings::setFloat("musicVolume", 0.4f);
        Settings::setFloat("EffectVolume", 0.7f);
        SoundWorld w(mainMenu);
        EXPECT_FLOAT_EQ(w.am->MusicSlider->value(), 0.4f);
        EXPECT_FLOAT_EQ(w.am->VolumeSlider->value(), 0.7f);
        EXPECT_FLOAT_EQ(w.music->volume(), 0.4f);
        // The menu turns its own effect sources; a battle turns the listener.
        EXPECT_FLOAT_EQ(w.effect->volume(), mainMenu ? 0.7f : 1.0f);
        EXPECT_FLOAT_EQ(AudioListener::volume(), mainMenu ? 1.0f : 0.7f);

        // From here the path runs the other way: setValue raises the slider's change event, which
        // calls ChangeMusic or ChangeVolume by name, and that updates both the store and the
        // sound.
        w.am->MusicSlider->setValue(0.25f);
        w.am->VolumeSlider->setValue(0.5f);
        EXPECT_FLOAT_EQ(Settings::getFloat("musicVolume"), 0.25f);
        EXPECT_FLOAT_EQ(Settings::getFloat("EffectVolume"), 0.5f);
        EXPECT_FLOAT_EQ(w.music->volume(), 0.25f);
        EXPECT_FLOAT_EQ(w.effect->volume(), mainMenu ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(AudioListener::volume(), mainMenu ? 1.0f : 0.5f);
    }
}

// The store is empty as in the first-start test, but with no sliders assigned not even the
// defaults 0.1 and 1.0 may be written.
TEST(audio_manager, AScreenWithoutTheSlidersStoresNothing) {
    Settings::openInMemory();
    TestWorld tw;
    tw.load([](Scene& s) { s.createObject("Sound").addComponent<audio_manager>(); });
    tw.frame();
    EXPECT_FALSE(Settings::hasKey("musicVolume"));
    EXPECT_FALSE(Settings::hasKey("EffectVolume"));
}

TEST(slider_get_value, ShowsTheStoredValueAndStoresChanges) {
    Settings::openInMemory();
    // The test hands the component no key, so it must arrive at kornetSlider by itself, for
    // reading at start as well as for writing on change.
    Settings::setFloat("kornetSlider", 0.6f);
    TestWorld tw;
    slider_get_value* c = nullptr;
    tw.load([&](Scene& s) {
        GameObject& o = s.createObject("Kornet Slider");
        auto* slider = o.addComponent<Slider>();
        c = o.addComponent<slider_get_value>();
        c->Slider = slider;
        slider->onValueChanged.addPersistentListener(*c, Name("onChangeValue"));
    });
    tw.frame();
    EXPECT_FLOAT_EQ(c->Slider->value(), 0.6f);
    c->Slider->setValue(0.2f);
    EXPECT_FLOAT_EQ(Settings::getFloat("kornetSlider"), 0.2f);
}

TEST(ui, OpensOnePanelAndClosesTheOthers) {
    TestWorld tw;
    ui* c = nullptr;
    std::vector<GameObject*> panels;
    tw.load([&](Scene& s) {
        c = s.createObject("Panels").addComponent<ui>();
        for (int i = 0; i < 3; ++i) {
            panels.push_back(&s.createObject("Panel " + std::to_string(i)));
            c->optionPanels.emplace_back(panels.back());
        }
    });
    // No frame has run yet, so opening a panel must not depend on one. All three panels begin
    // active, which means the two false results below come from the call.
    sendMessage(c->gameObject(), Name("openPanel"), Value(panels[1]));
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_TRUE(panels[1]->activeSelf());
    EXPECT_FALSE(panels[2]->activeSelf());
    // A null panel matches none in the list, so the one still open closes and nothing replaces it.
    c->openPanel(nullptr);
    EXPECT_FALSE(panels[1]->activeSelf());
}

// Five items 200 apart in a row, between a left marker at x -100 and a right marker at x 600. The
// tests place the row and call Movement directly, without running a frame.
struct Carousel {
    Carousel() {
        tw.load([this](Scene& s) {
            GameObject& rowObj = s.createObject("Row");
            row = rowObj.addComponent<RectTransform>();
            for (int i = 0; i < 5; ++i) {
                GameObject& item = s.createObject("Item " + std::to_string(i), &rowObj.transform());
                item.transform().setLocalPosition({200.0f * static_cast<float>(i), 0, 0});
            }
            GameObject& o = s.createObject("Carousel");
            c = o.addComponent<scorll>();
            // The index of the last item, not the number of items: five children are numbered 0 to
            // 4.
            c->count = 4;
            c->size = 200;
            c->panelTr = row;
            left = &s.createObject("Left");
            right = &s.createObject("Right");
            left->transform().setPosition({-100, 0, 0});
            right->transform().setPosition({600, 0, 0});
            c->leftCursor = &left->transform();
            c->rightCursor = &right->transform();
        });
    }
    // Reads the sibling order from the last character of each name, "Item 3" giving "3". This only
    // works while the indexes have one digit.
    std::string order() {
        std::string out;
        for (Transform* t : row->transform().children()) out += t->gameObject().name().back();
        return out;
    }
    TestWorld tw;
    RectTransform* row = nullptr;
    scorll* c = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

TEST(scorll, CarouselWrapsAtBothEnds) {
    {
        Carousel w;
        // The row scrolled right: the first item passed the left marker.
        w.row->setAnchoredPosition({-50, 0});
        // Item 0 sits at -50, right of the marker at -100, so the last item moves to the front.
        // The row shifts by one size, -50 - 200 = -250, which makes up for the extra slot ahead of
        // item 0.
        w.c->Movement({});
        EXPECT_FLOAT_EQ(w.row->anchoredPosition().x, -250);
        EXPECT_EQ(w.order(), "40123") << "the fifth item becomes the first";
    }
    {
        Carousel w;
        // The row scrolled left: the last item came inside the right marker.
        w.row->setAnchoredPosition({-400, 0});
        // The last item sits at -400 + 800 = 400, inside the marker at 600, so item 0 goes to the
        // end and the row shifts by +200 to -200.
        w.c->Movement({});
        EXPECT_FLOAT_EQ(w.row->anchoredPosition().x, -200);
        EXPECT_EQ(w.order(), "12340");
    }
    {
        Carousel w;
        // In between: nothing moves.
        w.row->setAnchoredPosition({-150, 0});
        // Item 0 is at -150, beyond the left marker, and item 4 at 650, beyond the right one, so
        // neither wrap applies.
        w.c->Movement({});
        EXPECT_FLOAT_EQ(w.row->anchoredPosition().x, -150);
        EXPECT_EQ(w.order(), "01234");
        // A count past the row's children does nothing.
        w.c->count = 9;
        // At 50 the first item is well right of the left marker and would wrap with a count of 4,
        // so the unchanged order is due to the count alone.
        w.row->setAnchoredPosition({50, 0});
        w.c->Movement({});
        EXPECT_EQ(w.order(), "01234");
    }
}

TEST(Mask, DrawsAfterTheOpaqueQueue) {
    TestWorld tw;
    MeshRenderer* r = nullptr;
    tw.load([&](Scene& s) {
        GameObject& o = s.createObject("Mask");
        r = o.addComponent<MeshRenderer>();
        r->setSharedMaterials({std::make_shared<Material>()});
        o.addComponent<Mask>();
        // A Mask without a renderer beside it must get through the same frame without a fault.
        s.createObject("No Mesh").addComponent<Mask>();
    });
    tw.frame();
    EXPECT_EQ(r->material()->renderQueue, 3002);
}

TEST(de, TheDeleteButtonWipesTheStore) {
    Settings::openInMemory();
    Settings::setInt("Money", 500);
    Settings::setString("playerSkin", "player 3");
    TestWorld tw;
    tw.load([](Scene& s) { s.createObject("Debug").addComponent<de>(); });
    tw.frame();
    EXPECT_TRUE(Settings::hasKey("Money"));
    // The press takes effect in the next frame, when the button is handled. The frame before it
    // shows that merely running the component leaves the store alone.
    Gui::press(std::string("Delete"));
    tw.frame();
    EXPECT_FALSE(Settings::hasKey("Money"));
    EXPECT_FALSE(Settings::hasKey("playerSkin"));
}

} // namespace
} // namespace kv::test
