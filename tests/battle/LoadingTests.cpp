// Scene loading behind a loading screen, the level page, fading panels, the loading overlay,
// the object removers and the settings asset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/Destroy.h"
#include "battle/FadingGroup.h"
#include "battle/GameSettings.h"
#include "battle/Level_z.h"
#include "battle/LoadingBar.h"
#include "battle/LoadingModal.h"
#include "battle/Loading_Scen.h"
#include "battle/TimedObjectDestroyer.h"
#include "battle/destroy0.h"
#include "engine/core/Assets.h"
#include "engine/core/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "garage/OptionPage.h"
#include "tests/support/TestWorld.h"

namespace kv::test {
namespace {

// Build indices used by these tests, kept apart from 0 and 1, which registerScenes fills with the
// menu and the first map.
constexpr int kLoadingScene = 96;
constexpr int kTarget = 97;

// Fills the build list that every load below looks its scenes up in, so it must run before a
// loading world is created. The target holds one object and the other destinations are empty,
// since tests only ask which scene is current.
void registerScenes() {
    BuildList::set(0, "menu", [](Scene&) {});
    BuildList::set(1, "map one", [](Scene&) {});
    BuildList::set(kTarget, "target", [](Scene& s) { s.createObject("Arrived"); });
    BuildList::set(kLoadingScene, "loading", [](Scene& s) {
        GameObject& o = s.createObject("Loader");
        auto* bar = o.addComponent<LoadingBar>();
        // The loading screen and the bar are separate objects here, so hiding the screen leaves
        // the slider active. The screen starts hidden for the test to see it appear.
        bar->loadingScreen = &s.createObject("Loading Screen");
        bar->loadingScreen->setActive(false);
        bar->slider = s.createObject("Bar").addComponent<Slider>();
        s.createObject("Scene Loader").addComponent<Loading_Scen>();
    });
    BuildList::set(98, names::scene::Selection2_1, [](Scene&) {});
}

// A world that already stands in the loading scene. The bar pointer belongs to that scene and is
// dead once a load has replaced it.
struct LoadWorld {
    LoadWorld() {
        registerScenes();
        tw.world().loadSceneNow(kLoadingScene);
        bar = tw.scene().findObjectOfType<LoadingBar>();
    }
    TestWorld tw;
    LoadingBar* bar = nullptr;
};

TEST(LoadingBar, ShowsTheScreenAndTheProgressThenSwitchesScenes) {
    LoadWorld w;
    // The components start in this frame, before the first message reaches them.
    w.tw.frame();
    LogCapture log;
    // The level is requested through a message with a value, so the method name and its int
    // argument are tested along with the load.
    sendMessage(w.bar->gameObject(), Name("LoadLevel"), Value(kTarget));
    EXPECT_TRUE(w.bar->loadingScreen->activeSelf());
    EXPECT_FLOAT_EQ(w.bar->slider->value(), 0);
    // The background load reports 0.3 more after each frame here and is ready at 0.9; the bar
    // reads progress / 0.9 as the frame begins.
    w.tw.frame();
    EXPECT_FLOAT_EQ(w.bar->slider->value(), 0);
    w.tw.frame();
    EXPECT_NEAR(w.bar->slider->value(), 1.0f / 3.0f, 1e-5);
    sendMessage(w.bar->gameObject(), Name("LoadLevel"), Value(kTarget)); // a second press: nothing
    EXPECT_TRUE(log.contains("0.3"));
    // The third frame brings the load from 0.6 to 0.9, which counts as ready, and the scene is
    // switched within that same frame.
    w.tw.frame();
    EXPECT_EQ(w.tw.scene().buildIndex(), kTarget);
    // One load for the loading scene and one for the target. If the second press had started its
    // own load the count would be 3.
    EXPECT_EQ(w.tw.world().scenesLoaded(), 2) << "two presses, one load";
}

// A loading screen that is the scene's overlay: it fades in over 0.5 s and the new scene waits
// for it, with the bar full; the overlay blocks the screen's buttons meanwhile.
TEST(LoadingBar, TheOverlayFadesInBeforeTheNextSceneReplacesThisOne) {
    registerScenes();
    // With 0.05 s a frame the 0.5 s fade takes ten frames, far more than the three the background
    // load needs, so the fade decides when the scene changes.
    TestWorld tw(0.05f);
    LoadingBar* bar = nullptr;
    tw.load([&](Scene& s) {
        GameObject& o = s.createObject("Overlay");
        o.addComponent<CanvasGroup>()->setAlpha(0);
        // Off at the start, so the true read right after LoadLevel shows that blocking begins with
        // the call and not with the first frame of the fade.
        o.getComponent<CanvasGroup>()->blocksRaycasts = false;
        o.addComponent<FadingGroup>();
        o.addComponent<LoadingModal>();
        bar = o.addComponent<LoadingBar>();
        // The loading screen is the object that carries the modal and the fader, so showing it
        // means fading it in.
        bar->loadingScreen = &o;
        bar->slider = s.createObject("Bar").addComponent<Slider>();
    });
    tw.frame();
    CanvasGroup& group = *tw.scene().find("Overlay")->getComponent<CanvasGroup>();
    bar->LoadLevel(kTarget);
    EXPECT_TRUE(group.blocksRaycasts);
    Slider& slider = *bar->slider;
    std::vector<float> alphas;
    float shown = 0;
    // The cap of 40 frames ends the loop if the switch never comes; the scene check after it then
    // reports the failure.
    while (tw.scene().buildIndex() != kTarget && alphas.size() < 40) {
        tw.frame();
        // The group and the slider die with the old scene, so the loop must leave before reading
        // them in the frame that switched.
        if (tw.scene().buildIndex() == kTarget) break;
        alphas.push_back(group.alpha());
        shown = slider.value();
    }
    EXPECT_FLOAT_EQ(shown, 1) << "the bar is full while the overlay fades in";
    ASSERT_EQ(tw.scene().buildIndex(), kTarget);
    // 0.5 s in steps of 0.05 s: the switch comes with the frame that shows the overlay whole.
    EXPECT_EQ(alphas.size(), 9u);
    ASSERT_FALSE(alphas.empty());
    // Each frame adds 0.05 / 0.5 = 0.1, so the nine recorded values run from 0.1 to 0.9 and the
    // tenth frame belongs to the new scene.
    EXPECT_NEAR(alphas.front(), 0.1f, 1e-4);
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
    EXPECT_NEAR(alphas.back(), 0.9f, 1e-4);
}

TEST(LoadingBar, ALoaderGoneWhileTheOverlayFadesStillLetsTheSceneLoad) {
    registerScenes();
    TestWorld tw(0.05f);
    LoadingBar* bar = nullptr;
    tw.load([&](Scene& s) {
        GameObject& o = s.createObject("Overlay");
        o.addComponent<CanvasGroup>()->setAlpha(0);
        o.addComponent<FadingGroup>();
        o.addComponent<LoadingModal>();
        // The loader sits on its own object, so it can be destroyed while the overlay lives on.
        // Its screen and slider are left unset, which LoadLevel has to cope with.
        bar = s.createObject("Loader").addComponent<LoadingBar>();
    });
    tw.frame();
    bar->LoadLevel(kTarget);
    tw.frame();
    destroy(&bar->gameObject());
    // Four frames after the request only 0.2 s of the 0.5 s fade have passed, yet the target is
    // loaded: without the loader the scene no longer waits for the overlay.
    tw.frames(3);
    EXPECT_EQ(tw.scene().buildIndex(), kTarget);
}

TEST(LoadingBar, AnIndexOutsideTheBuildListIsRefusedWithOneLine) {
    LoadWorld w;
    w.tw.frame();
    LogCapture log;
    w.bar->LoadLevel(12345);
    EXPECT_EQ(log.count("12345"), 1);
    EXPECT_FALSE(w.bar->loadingScreen->activeSelf());
    // A refused index must not leave the bar marked as loading, or the good request further down
    // would be dropped like a second press.
    EXPECT_FALSE(w.bar->loading());
    w.tw.frames(5);
    EXPECT_EQ(w.tw.scene().buildIndex(), kLoadingScene);
    // A good index afterwards still loads.
    w.bar->LoadLevel(kTarget);
    // Three frames again, the same course of 0.3, 0.6 and 0.9 as a first load, so the refused
    // request left nothing behind.
    w.tw.frames(3);
    EXPECT_EQ(w.tw.scene().buildIndex(), kTarget);
}

TEST(LoadingBar, LevelZLoadsItsSceneAsItStartsAndLoadingScenLoadsTheFirstMapByName) {
    registerScenes();
    TestWorld tw;
    // The index is set after the component is added and before the first frame, which is when the
    // level starts and reads it.
    tw.load([](Scene& s) { s.createObject("Level").addComponent<Level_z>()->sceneIndex = kTarget; });
    tw.frames(4);
    EXPECT_EQ(tw.scene().buildIndex(), kTarget);

    LoadWorld w;
    w.tw.frame();
    // Despite its name, LoadCurrentScene does not reload the scene it is called in: it goes to
    // "map one", and one frame is enough.
    sendMessage(*w.tw.scene().find("Scene Loader"), Name("LoadCurrentScene"));
    w.tw.frame();
    EXPECT_EQ(w.tw.scene().name(), "map one");
}

// The level page: two options, Confirm stores the choice and opens the garage.
TEST(LeveL_1, PageTable) {
    registerScenes();
    // One row per start state. The row gives the number of options, the stored index and an
    // optional message, then the options that should be visible and the index the page should
    // hold.
    struct Case {
        int children;
        int stored; // -1: nothing stored
        const char* op;
        std::vector<int> shown;
        int index;
    };
    // A stored 5 with two options is kept as it is: nothing is shown and Confirm writes 5 back.
    // ToggleTrue from there lands on the last option, 1. With a single option it stays at 0, and
    // with none it also gives 0 and shows nothing.
    const Case cases[] = {
        {2, -1, nullptr, {0}, 0},   {2, 1, nullptr, {1}, 1},        {2, 5, nullptr, {}, 5},
        {2, -1, "ToggleTrue", {1}, 1}, {2, 1, "ToggleFalse", {0}, 0}, {1, -1, "ToggleTrue", {0}, 0},
        {2, 5, "ToggleTrue", {1}, 1},  {0, -1, "ToggleTrue", {}, 0},
    };
    for (const Case& c : cases) {
        Settings::openInMemory();
        if (c.stored >= 0) Settings::setInt("LeveL_1", c.stored);
        TestWorld tw;
        LeveL_1* page = nullptr;
        tw.load([&](Scene& s) {
            GameObject& o = s.createObject("Level Page");
            // The options must be children of the page before it starts, because the index picks a
            // child by its position.
            for (int i = 0; i < c.children; ++i) s.createObject("Option " + std::to_string(i), &o.transform());
            page = o.addComponent<LeveL_1>();
        });
        tw.frame();
        // Rows without an operation check what the page shows from the stored value alone.
        if (c.op) sendMessage(page->gameObject(), Name(c.op));
        std::vector<int> shown;
        for (int i = 0; i < c.children; ++i)
            if (page->transform().getChild(i)->gameObject().activeSelf()) shown.push_back(i);
        const std::string name = std::to_string(c.children) + " children, stored " + std::to_string(c.stored) +
                                 ", " + (c.op ? c.op : "start");
        EXPECT_EQ(shown, c.shown) << name;
        EXPECT_EQ(page->index, c.index) << name;
        sendMessage(page->gameObject(), Name("ConfirmButton"));
        // Confirm stores the index even where no toggle was pressed, so a default of 0 ends up
        // stored as well.
        EXPECT_EQ(Settings::getInt("LeveL_1"), c.index) << name;
        tw.frame();
        EXPECT_EQ(tw.scene().name(), names::scene::Selection2_1) << name;
    }
}

// A panel with a fader and a counter for the finish callbacks. The default frame of 0.125 s is an
// exact binary fraction, so a fade of 0.5 s takes four frames with no rounding drift.
struct FadeWorld {
    explicit FadeWorld(float frame = 0.125f) : tw(frame) {
        tw.load([this](Scene& s) {
            GameObject& o = s.createObject("Panel");
            group = o.addComponent<CanvasGroup>();
            fader = o.addComponent<FadingGroup>();
        });
        tw.frame();
    }
    TestWorld tw;
    CanvasGroup* group = nullptr;
    FadingGroup* fader = nullptr;
    int finished = 0;
    // The callback captures this world by address, so the world must outlive the fade and must not
    // be moved while one is running.
    std::function<void()> count() {
        return [this] { ++finished; };
    }
};

// Each row starts a fade in a fresh world, runs some frames and compares transparency, visibility,
// the running fade and the number of callbacks. Together the rows fix when a fade counts as
// finished and which ways of ending it call back.
TEST(FadingGroup, FadeTable) {
    using F = FadingGroup::Fade;
    struct Case {
        const char* name;
        std::function<void(FadeWorld&)> start;
        int frames;
        float alpha;
        bool active;
        F fade;
        int finished;
    };
    // The first two rows mark the boundary: three frames give 3 * 0.125 / 0.5 = 0.75 with the fade
    // still running, and the fourth gives 1 and the callback. A fade out deactivates the panel
    // only when it ends at 0, so stopping at 0.3 leaves it active. StopFade jumps to the wanted
    // state without calling back, while EndFade calls back and leaves the transparency where it
    // was.
    const Case cases[] = {
        {"in over 0.5 s: not yet after 3 frames", [](FadeWorld& w) { w.fader->StartFade(F::In, 0.5f, w.count(), true); }, 3,
         0.75f, true, F::In, 0},
        {"in over 0.5 s: done after 4", [](FadeWorld& w) { w.fader->StartFade(F::In, 0.5f, w.count(), true); }, 4, 1, true,
         F::None, 1},
        {"out over 0.5 s hides the panel", [](FadeWorld& w) { w.fader->StartFade(F::Out, 0.5f, w.count(), true); }, 5, 0,
         false, F::None, 1},
        {"time 0 is instant", [](FadeWorld& w) { w.fader->StartFade(F::In, 0, w.count(), true); }, 1, 1, true, F::None, 1},
        {"negative time is instant", [](FadeWorld& w) { w.fader->StartFade(F::Out, -2, w.count(), true); }, 1, 0, false,
         F::None, 1},
        {"out to 0.3 stays shown", [](FadeWorld& w) { w.fader->FadeOutToValue(0.5f, 0.3f, w.count()); }, 5, 0.3f, true,
         F::None, 1},
        {"runs at time scale 0",
         [](FadeWorld& w) {
             // At time scale 0 game time stands still, so this row passes only if the fade counts
             // unscaled time. A loading overlay has to work in a paused game too.
             Time::setTimeScale(0);
             w.fader->StartFade(F::In, 0.5f, w.count(), true);
         },
         5, 1, true, F::None, 1},
        {"stop visible", [](FadeWorld& w) { w.fader->StartFade(F::In, 0.5f, w.count(), true); w.fader->StopFade(true); }, 3,
         1, true, F::None, 0},
        {"stop hidden", [](FadeWorld& w) { w.fader->StopFade(false); }, 1, 0, false, F::None, 0},
        {"end fade calls back", [](FadeWorld& w) { w.fader->StartFade(F::In, 0.5f, w.count(), true); w.fader->EndFade(); },
         0, 0, true, F::None, 1},
        {"on a hidden panel the callback comes at once",
         [](FadeWorld& w) {
             // The panel is hidden before the call. The callback then fires with no frame run at
             // all, and the panel stays hidden, so callers must not take the callback as a sign
             // that it is visible.
             w.fader->gameObject().setActive(false);
             w.fader->StartFadeOrFireEvent(F::In, 0.5f, w.count());
         },
         0, 1, false, F::None, 1},
        {"on a shown panel it fades", [](FadeWorld& w) { w.group->setAlpha(0); w.fader->StartFadeOrFireEvent(F::In, 0.5f, w.count()); },
         5, 1, true, F::None, 1},
    };
    for (const Case& c : cases) {
        FadeWorld w;
        c.start(w);
        // With 0 frames the row checks what the call itself did, before any update.
        w.tw.frames(c.frames);
        EXPECT_NEAR(w.group->alpha(), c.alpha, 1e-4) << c.name;
        EXPECT_EQ(w.fader->gameObject().activeSelf(), c.active) << c.name;
        EXPECT_EQ(w.fader->currentFade(), c.fade) << c.name;
        EXPECT_EQ(w.finished, c.finished) << c.name;
    }
}

TEST(FadingGroup, WithoutATransparencyGroupNothingFades) {
    TestWorld tw;
    FadingGroup* fader = nullptr;
    tw.load([&](Scene& s) { fader = s.createObject("Panel").addComponent<FadingGroup>(); });
    tw.frame();
    int finished = 0;
    fader->StartFade(FadingGroup::Fade::In, 0.1f, [&] { ++finished; }, true);
    tw.frames(10);
    EXPECT_EQ(finished, 0);
    // The fade is still marked as In after ten frames and never finishes. Code that waits for the
    // callback would go on waiting, so a fader needs a CanvasGroup on its object.
    EXPECT_EQ(fader->currentFade(), FadingGroup::Fade::In);
}

TEST(LoadingModal, OneOverlayPerSceneFadingInAndOut) {
    TestWorld tw(0.125f);
    LoadingModal* first = nullptr;
    LoadingModal* second = nullptr;
    LogCapture log;
    tw.load([&](Scene& s) {
        // Both overlays are made in one load, so they compete for the single instance before any
        // frame has run.
        for (LoadingModal** m : {&first, &second}) {
            GameObject& o = s.createObject("Overlay");
            o.addComponent<CanvasGroup>();
            o.addComponent<FadingGroup>();
            *m = o.addComponent<LoadingModal>();
        }
    });
    // The first one registers as it is added, and the second is refused with one log line. Its
    // object is gone after the next frame.
    EXPECT_EQ(LoadingModal::s_Instance.get().get(), first);
    EXPECT_EQ(log.count("Trying to create a second instance of LoadingModal"), 1);
    tw.frame();
    EXPECT_EQ(tw.scene().findObjectOfType<LoadingModal>(), first);
    EXPECT_EQ(LoadingModal::s_Instance.get().get(), first) << "the first stays registered";

    // Ready means shown in full with no fade running. A fade out ends that at once, and a hidden
    // overlay is not ready either, although nothing is fading any more.
    EXPECT_TRUE(first->readyToTransition());
    first->FadeOut();
    EXPECT_FALSE(first->readyToTransition());
    // Five frames are 0.625 s, one frame more than a fade of 0.5 s needs.
    tw.frames(5);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(first->readyToTransition()) << "hidden";
    first->FadeIn();
    tw.frames(5);
    EXPECT_TRUE(first->readyToTransition());
    EXPECT_FLOAT_EQ(first->getComponent<CanvasGroup>()->alpha(), 1);
    destroy(&first->gameObject());
    tw.frame();
    // Destroying the registered overlay empties the instance, which leaves room for the overlay of
    // a later scene.
    EXPECT_EQ(LoadingModal::s_Instance.get().get(), nullptr);
}

TEST(Removers, TimedAndAtOnce) {
    // At 0.5 s a frame a lifetime of 2 s is four frames, counted from the timed object's start in
    // the first one.
    TestWorld tw(0.5f);
    GameObject* timed = nullptr;
    GameObject* target = nullptr;
    GameObject* self = nullptr;
    tw.load([&](Scene& s) {
        timed = &s.createObject("Timed");
        timed->addComponent<TimedObjectDestroyer>()->lifeTime = 2;
        target = &s.createObject("Target");
        s.createObject("Remover").addComponent<Destroy>()->objectToDestroy = target;
        self = &s.createObject("Self");
        self->addComponent<destroy0>();
        // This remover has no target, and its message must pass without any effect.
        s.createObject("Remover Of Nothing").addComponent<Destroy>();
    });
    tw.frame();
    sendMessage(*tw.scene().find("Remover"), Name("DestroyObject"));
    sendMessage(*self, Name("destroy"));
    sendMessage(*tw.scene().find("Remover Of Nothing"), Name("DestroyObject"));
    tw.frame();
    EXPECT_EQ(tw.scene().find("Target"), nullptr);
    EXPECT_EQ(tw.scene().find("Self"), nullptr);
    // One frame after the timed object started only 0.5 s of its 2 s are over. Three more frames
    // bring it to 2 s.
    EXPECT_NE(tw.scene().find("Timed"), nullptr);
    tw.frames(3);
    EXPECT_EQ(tw.scene().find("Timed"), nullptr) << "gone 2 s after it started";
}

TEST(GameSettings, ExactlyOneAssetIsFoundAndKept) {
    TestWorld tw;
    // The instance and the loaded assets are shared by the whole process, so both are cleared
    // first. Whatever an earlier test left there would otherwise be found.
    GameSettings::forgetInstance();
    Assets::unload<GameSettings>();
    LogCapture log;
    EXPECT_EQ(GameSettings::Instance(), nullptr);
    EXPECT_EQ(log.count("SingletonScriptableObject: results  length is 0 for GameSettings"), 1);

    auto one = std::make_shared<GameSettings>();
    Assets::load(one);
    Assets::load(std::make_shared<GameSettings>());
    // With two assets loaded the lookup gives nothing instead of picking one. The failure is not
    // remembered, since the lookup after the reload below succeeds.
    EXPECT_EQ(GameSettings::Instance(), nullptr);
    // The text is matched letter for letter, its spelling included, so a corrected message needs
    // this line changed with it.
    EXPECT_EQ(log.count("SingletonScriptableObject -> Instance -> results length is greather than 1 for type GameSettings."),
              1);

    Assets::unload<GameSettings>();
    Assets::load(one);
    GameSettings* found = GameSettings::Instance();
    ASSERT_EQ(found, one.get());
    // The test's own pointer and the asset list both let go here. The address that comes back
    // afterwards is therefore held by GameSettings itself.
    one.reset();
    Assets::unload<GameSettings>();
    EXPECT_EQ(GameSettings::Instance(), found) << "kept though nothing else holds it";
    EXPECT_EQ(found->GameVersion(), "0.0.0");
    Random::seed(7);
    for (int i = 0; i < 200; ++i) {
        const std::string nick = found->NickName();
        ASSERT_EQ(nick.rfind("Player", 0), 0u);
        // The six letters of "Player" are skipped and the rest must parse as a number. The bounds
        // are those of a draw from 0 up to but not including 9999.
        const int n = std::stoi(nick.substr(6));
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 9998);
    }
    // The kept instance outlives this test's world, so it is dropped here for the tests that
    // follow.
    GameSettings::forgetInstance();
}

} // namespace
} // namespace kv::test
