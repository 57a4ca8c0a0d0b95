// The small map's marker and zoom, the big map and its camera, the compass and the camp marker.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "hud/ArmyIndector.h"
#include "hud/Compass.h"
#include "hud/MiniMap.h"
#include "hud/MiniMapCameraS.h"
#include "hud/minimapSize.h"
#include "tests/support/TestWorld.h"

namespace kv::test {
namespace {

// A world map from (10, 0, 20) to (110, 0, 220) (End's local position (100, 0, 200)), a 2D map
// whose far corner is at (300, 600), and the tracked soldier.
struct MapWorld {
    // endLocal moves only End, so it sets the extent of the world map that MiniMap divides by,
    // while the 2D corner stays at (300, 600). With mapUnderSoldier the Map object hangs under the
    // soldier instead of standing at the scene's root.
    explicit MapWorld(Vec3 endLocal = {100, 0, 200}, bool mapUnderSoldier = false) {
        tw.load([&](Scene& s) {
            soldier = &s.createObject("Soldier");
            GameObject& map = s.createObject("Map", mapUnderSoldier ? &soldier->transform() : nullptr);
            map.transform().setPosition({10, 0, 20});
            s.createObject("End", &map.transform()).transform().setLocalPosition(endLocal);
            GameObject& marker = s.createObject(MiniMap::kMarker);
            markerRect = marker.addComponent<RectTransform>();
            GameObject& corner = s.createObject(MiniMap::kMapEnd);
            corner.addComponent<RectTransform>();
            corner.transform().setLocalPosition({300, 600, 0});
            mini = soldier->addComponent<MiniMap>();
        });
    }
    // Goes through a real frame, since the marker is placed by MiniMap's own update. The result is
    // the marker's local position, in the same terms as the far corner, so the two compare
    // directly.
    Vec3 markerAt(Vec3 soldierAt) {
        soldier->transform().setPosition(soldierAt);
        tw.frame();
        return markerRect->transform().localPosition();
    }
    TestWorld tw;
    // These pointers are filled while the scene loads and point at objects of that scene, so they
    // are good only as long as tw is.
    GameObject* soldier = nullptr;
    RectTransform* markerRect = nullptr;
    MiniMap* mini = nullptr;
};

// Compares each axis within 1e-3, because the places come from float divisions and products;
// `what` names the case in a failure.
void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

TEST(MiniMap, MarkerFollowsTheSoldierFromTheOriginToTheEnd) {
    MapWorld w;
    expectNear(w.markerAt({10, 0, 20}), {0, 0, 0}, "at the map's origin");
    expectNear(w.markerAt({110, 5, 220}), {300, 600, 0}, "at the map's end, height aside");
    // Along x (60 - 10) / 100 = 0.5, and 0.5 * 300 = 150. Along z (70 - 20) / 200 = 0.25, and 0.25
    // * 600 = 150. The equal results come from different fractions.
    expectNear(w.markerAt({60, 0, 70}), {150, 150, 0}, "half across, a quarter up");
    // Reads what the last markerAt call left behind: x is 0.5, and the 0.25 along z stands in both
    // y and z, because the marker's picture is laid out in x and y.
    expectNear(w.mini->normalized, {0.5f, 0.25f, 0.25f}, "the normalised place keeps z in y");
}

TEST(MiniMap, AFlatMapAndAMissingMapAreNoFault) {
    // No extent along z (a map laid out wrongly): that axis reads 0, never a division by zero.
    MapWorld flat({100, 0, 0});
    // End lies at z = 0 from the map, so the soldier's 50 units along z have nothing to be divided
    // by and the marker stays at y = 0, while x still gives 0.5 * 300 = 150.
    expectNear(flat.markerAt({60, 0, 70}), {150, 0, 0}, "flat map");
    TestWorld tw;
    // Here there is no Map, End, marker or corner at all. The test passes when two frames run
    // through without a crash.
    tw.load([](Scene& s) { s.createObject("Soldier").addComponent<MiniMap>(); });
    tw.frames(2);
    SUCCEED();
}

TEST(MiniMap, TheSceneMapIsUsedWhenTheSoldierCarriesNone) {
    // A map under the soldier moves with it: the marker would never move.
    MapWorld carried({100, 0, 200}, true);
    // The parent tells which map was taken: the soldier's transform for one carried along, none
    // for one at the scene's root.
    EXPECT_EQ(carried.mini->map3dParent->parent(), &carried.soldier->transform());
    MapWorld placed;
    EXPECT_EQ(placed.mini->map3dParent->parent(), nullptr);
}

// A small map with its zoom slider, built by hand. The sizes asked for in the tests come from
// minimapSize itself; only the two places, the slider's range and the button bounds are set here.
struct ZoomWorld {
    ZoomWorld() {
        tw.load([this](Scene& s) {
            GameObject& o = s.createObject("Minimap");
            size = o.addComponent<minimapSize>();
            size->map = s.createObject("Map Picture").addComponent<RectTransform>();
            size->BigMiniMap = s.createObject("Big Place").addComponent<RectTransform>();
            size->BigMiniMap->transform().setLocalPosition({640, 360, 0});
            size->SmallMiniMap = s.createObject("Small Place").addComponent<RectTransform>();
            size->SmallMiniMap->transform().setLocalPosition({140, 140, 0});
            GameObject& frame = s.createObject("Frame");
            size->RawImageMiniMap = frame.addComponent<RectTransform>();
            frameImage = frame.addComponent<RawImage>();
            size->Contant = s.createObject("Content").addComponent<RectTransform>();
            size->slider = s.createObject("Zoom").addComponent<Slider>();
            // The slider reaches 5 while the buttons are bounded by A and B to 0 to 3, so steps 4
            // and 5 can be set only on the slider itself.
            size->slider->setMaxValue(5);
            size->slider->setWholeNumbers(true);
            size->A = 0;
            size->B = 3;
            extra = &s.createObject("Map Legend");
            size->mapComponents = {Ref<GameObject>(extra)};
        });
        // The first frame lets the component start, which hides the pieces in mapComponents before
        // a test looks at them.
        tw.frame();
    }
    float frameSize() const { return size->RawImageMiniMap->sizeDelta().x; }
    float contentSize() const { return size->Contant->sizeDelta().x; }
    TestWorld tw;
    minimapSize* size = nullptr;
    RawImage* frameImage = nullptr;
    GameObject* extra = nullptr;
};

TEST(minimapSize, ZoomTableAndBounds) {
    ZoomWorld w;
    EXPECT_FALSE(w.extra->activeSelf()) << "the big map's pieces hide at start";
    // The frame grows evenly, 120 + 100 * v. The content is 220 + 200 * v from step 1 on, so 420
    // at 1 and 1220 at 5, but at step 0 it is 120, exactly the frame's size.
    const float frames[] = {120, 220, 320, 420, 520, 620};
    const float contents[] = {120, 420, 620, 820, 1020, 1220};
    for (int v = 0; v <= 5; ++v) {
        w.size->slider->setValue(static_cast<float>(v));
        // The sizes are compared only after a frame has run with the new slider value.
        w.tw.frame();
        EXPECT_FLOAT_EQ(w.frameSize(), frames[v]) << v;
        EXPECT_FLOAT_EQ(w.contentSize(), contents[v]) << v;
    }
    // The buttons step within [A, B] = [0, 3].
    w.size->slider->setValue(0);
    // Five presses where three would do: the value climbs 0, 1, 2, 3 and the last two must leave
    // it at B. The message is sent by name, so its spelling has to stay as it is.
    for (int i = 0; i < 5; ++i) sendMessage(w.size->gameObject(), Name("Incrase"));
    EXPECT_FLOAT_EQ(w.size->slider->value(), 3);
    w.tw.frame();
    EXPECT_FLOAT_EQ(w.frameSize(), 420);
    for (int i = 0; i < 5; ++i) sendMessage(w.size->gameObject(), Name("Dicriase"));
    EXPECT_FLOAT_EQ(w.size->slider->value(), 0);
    // Above the buttons' range they do nothing.
    w.size->slider->setValue(4);
    sendMessage(w.size->gameObject(), Name("Incrase"));
    // A step down from 4 would land on 3, inside the range, and is still ignored; both buttons
    // look at where the value stands now.
    sendMessage(w.size->gameObject(), Name("Dicriase"));
    EXPECT_FLOAT_EQ(w.size->slider->value(), 4);
}

TEST(minimapSize, BigMapOpensAndCloses) {
    ZoomWorld w;
    // Starts away from step 0, so that the reset on closing shows as a change from 2 to 0.
    w.size->slider->setValue(2);
    w.tw.frame();
    sendMessage(w.size->gameObject(), Name("Map"));
    // The picture grows fourfold in its plane only and moves to the local position of BigMiniMap.
    EXPECT_EQ(w.size->map->transform().localScale(), Vec3(4, 4, 1));
    EXPECT_EQ(w.size->map->transform().localPosition(), Vec3(640, 360, 0));
    // While the big map is open the frame takes no touches; closing has to give them back.
    EXPECT_FALSE(w.frameImage->raycastTarget);
    EXPECT_TRUE(w.extra->activeSelf());
    sendMessage(w.size->gameObject(), Name("closeMap"));
    EXPECT_EQ(w.size->map->transform().localScale(), Vec3(1, 1, 1));
    // The fixture never places the picture itself, so (140, 140, 0) can only come from
    // SmallMiniMap.
    EXPECT_EQ(w.size->map->transform().localPosition(), Vec3(140, 140, 0));
    EXPECT_TRUE(w.frameImage->raycastTarget);
    EXPECT_FLOAT_EQ(w.size->slider->value(), 0);
    // No frame runs between the message and this check, so closing must bring the frame from 320
    // back to 120 by itself.
    EXPECT_FLOAT_EQ(w.frameSize(), 120);
    EXPECT_FALSE(w.extra->activeSelf());
}

TEST(MiniMapCameraS, TheButtonsOpenAndCloseTheMapCameraOnce) {
    TestWorld tw;
    GameObject* cam = nullptr;
    GameObject* small = nullptr;
    tw.load([&](Scene& s) {
        cam = &s.createObject("Map Camera");
        // The component is handed only the small map; the map camera is found by this tag, and it
        // has to be active at load for that.
        cam->setTag("MiniMapSC");
        small = &s.createObject("Small Map");
        s.createObject("Switch").addComponent<MiniMapCameraS>()->MiniMapPlayer = small;
    });
    tw.frame();
    EXPECT_FALSE(cam->activeSelf()) << "found while shown, then hidden until opened";
    InputChannel& pad = InputSystem::current().onScreen();
    LogCapture log;
    // A close tap while the map is still hidden must neither log nor change anything.
    pad.tap("MiniMapCC");
    tw.frames(2);
    EXPECT_EQ(log.count("closeButton"), 0) << "nothing to close";
    // The second open tap meets a map that is already open, so the count below stays at one.
    for (int i = 0; i < 2; ++i) {
        pad.tap("MiniMapC");
        tw.frames(2);
    }
    EXPECT_EQ(log.count("OpenMapButton"), 1);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(small->activeSelf());
    pad.tap("MiniMapCC");
    tw.frames(2);
    EXPECT_EQ(log.count("closeButton"), 1);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(small->activeSelf());
}

TEST(Compass, StripFollowsTheHeading) {
    TestWorld tw;
    Compass* compass = nullptr;
    GameObject* soldier = nullptr;
    tw.load([&](Scene& s) {
        soldier = &s.createObject("Soldier");
        soldier->setTag("Player");
        compass = s.createObject("Compass").addComponent<Compass>();
        compass->CompassImage = s.createObject("Strip").addComponent<RawImage>();
    });
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        soldier->transform().setLocalRotation(Quat::euler(0, heading, 0));
        tw.frame();
        // The heading becomes a share of the full turn: 90 gives 0.25 and 270 gives 0.75, not the
        // -0.25 a signed angle would give. The tolerance covers the trip through a quaternion.
        EXPECT_NEAR(compass->CompassImage->uvRect.x, heading / 360.0f, 1e-4) << heading;
        EXPECT_EQ(compass->CompassImage->uvRect.width, 1);
    }
}

struct CampWorld {
    // Runs no frame after loading, so a test can still store a language before the indicator's
    // first update.
    CampWorld() {
        Settings::openInMemory();
        tw.load([this](Scene& s) {
            Screen::setSize(1920, 1080);
            GameObject& c = s.createObject("Main Camera");
            c.setTag("MainCamera");
            cam = c.addComponent<Camera>();
            camp = &s.createObject("Camp");
            indicator = camp->addComponent<ArmyIndector>();
            GameObject& marker = s.createObject("Camp Marker");
            // Half of this size, 20 by 30, is the margin by which the marker is kept inside the
            // 1920 by 1080 screen.
            marker.addComponent<RectTransform>()->setSizeDelta({40, 60});
            indicator->img = marker.addComponent<Image>();
            indicator->meter = s.createObject("Meter").addComponent<Text>();
            indicator->army = s.createObject("Label").addComponent<Text>();
            // A text no translation uses, so a label that was left alone can be told from one that
            // was set.
            indicator->army->text = "scene text";
        });
    }
    // The camera stays at the origin looking along +z, so campAt is also the camp's offset from
    // the viewer. The result is the marker's place in screen pixels.
    Vec3 markerAt(Vec3 campAt) {
        camp->transform().setPosition(campAt);
        tw.frame();
        return indicator->img->transform().position();
    }
    TestWorld tw;
    Camera* cam = nullptr;
    GameObject* camp = nullptr;
    ArmyIndector* indicator = nullptr;
};

TEST(ArmyIndector, MarkerPlaceAlphaAndDistance) {
    CampWorld w;
    // Straight ahead: the middle of the screen.
    Vec3 at = w.markerAt({0, 0, 150});
    EXPECT_NEAR(at.x, 960, 1);
    EXPECT_NEAR(at.y, 540, 1);
    EXPECT_FLOAT_EQ(w.indicator->img->color.a, 0.1f) << "150 ahead is faint";
    EXPECT_EQ(w.indicator->meter->text, "150m");
    w.markerAt({0, 0, 250.7f});
    EXPECT_FLOAT_EQ(w.indicator->img->color.a, 1);
    EXPECT_EQ(w.indicator->meter->text, "250m") << "cut to whole metres";
    // Far to the right: clamped to the edge by half the picture.
    at = w.markerAt({5000, 3000, 250});
    EXPECT_FLOAT_EQ(at.x, 1920 - 20);
    EXPECT_FLOAT_EQ(at.y, 1080 - 30);
    // Behind, slightly right of centre on the projection: pinned to the left edge.
    at = w.markerAt({-5, 0, -100});
    EXPECT_FLOAT_EQ(at.x, 20);
    // Behind and left: the right edge.
    at = w.markerAt({5, 0, -100});
    EXPECT_FLOAT_EQ(at.x, 1920 - 20);
    EXPECT_FLOAT_EQ(w.indicator->img->color.a, 0.1f);
}

TEST(ArmyIndector, NoCameraIsLoggedOnceAndTheLabelFollowsTheLanguage) {
    struct Case {
        const char* stored; // null: never chosen
        const char* label;
    };
    // A language never chosen and a stored "English" differ: the first writes "camp", the second
    // keeps the scene's text, as an unknown language does.
    for (const Case& c : {Case{nullptr, "camp"}, Case{"German", "Lager"}, Case{"Spanish", "campamento"},
                          Case{"English", "scene text"}, Case{"Klingon", "scene text"}}) {
        CampWorld w;
        if (c.stored) Settings::setString("Langauge", c.stored);
        w.tw.frame();
        EXPECT_EQ(w.indicator->army->text, c.label) << (c.stored ? c.stored : "none");
    }
    CampWorld w;
    // One frame with the camera still active gets the indicator going, so the log and the position
    // below concern only the camera's loss.
    w.tw.frame();
    w.cam->gameObject().setActive(false);
    LogCapture log;
    const Vec3 before = w.indicator->img->transform().position();
    w.tw.frames(5);
    // Five frames pass without a camera, yet the message appears once, and the marker stays where
    // it was.
    EXPECT_EQ(log.count("Camera.main = null"), 1);
    EXPECT_EQ(w.indicator->img->transform().position(), before);
}

} // namespace
} // namespace kv::test
