// The shipped battle's maps as a finger uses them: the map camera's picture agrees with the
// marker on the small map, the zoom slider and buttons take touches and the frame clips the
// enlarged picture, and the map screen opens and closes by its own buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/names.h"
#include "content/Content.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/settings/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "hud/MiniMap.h"
#include "tests/hud/ShippedScene.h"
#include "tests/support/TestWorld.h"

namespace kv::test {
namespace {

class ShippedMap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openShippedMap(tw));
        soldier = tw.scene().findWithTag(names::tag::Player);
        ASSERT_NE(soldier, nullptr);
    }
    GameObject& find(const char* name) {
        GameObject* o = tw.scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : *soldier;
    }
    Rect rectOf(const char* name) { return find(name).getComponent<RectTransform>()->worldRect(); }
    // A finger tap at the middle of what it lands on; false when something else is on top.
    bool tap(const char* name) {
        const Vec2 at = rectOf(name).center();
        GameObject* hit = EventSystem::current().raycastTop(at);
        GameObject& target = find(name);
        if (!hit || (hit != &target && !hit->transform().isChildOf(target.transform()))) return false;
        EventSystem::current().press(0, at);
        tw.frame();
        EventSystem::current().release(0, at);
        tw.frames(2);
        return true;
    }

    TestWorld tw;
    GameObject* soldier = nullptr;
};

TEST_F(ShippedMap, TheMapCamerasPictureAndTheMarkerAgree) {
    Camera* lens = find("Minimap Camera").getComponent<Camera>();
    ASSERT_NE(lens, nullptr);
    EXPECT_TRUE(lens->orthographic);
    EXPECT_EQ(lens->targetTexture, content::hud::kMiniMapTexture);
    EXPECT_EQ(find("Minimap Content").getComponent<RawImage>()->texture, content::hud::kMiniMapTexture);
    const RectTransform& content = *find("Minimap Content").getComponent<RectTransform>();
    // Wherever the soldier stands, its place in the camera's square picture is the marker's place
    // in the picture on the small map.
    for (Vec3 offset : {Vec3{0, 0, 0}, Vec3{60, 0, -25}, Vec3{-90, 0, 120}}) {
        const Vec3 at = find(names::object::Map).transform().position() + offset + Vec3{0, 0.05f, 0};
        soldier->getComponent<Rigidbody>()->setVelocity(Vec3{});
        soldier->transform().setPosition(at);
        tw.frame();
        const Vec3 seen = lens->transform().inverseTransformPoint(soldier->transform().position());
        const Vec2 inPicture{0.5f + seen.x / (2 * lens->orthographicSize), 0.5f + seen.y / (2 * lens->orthographicSize)};
        const Vec3 marker = find(MiniMap::kMarker).transform().localPosition();
        const Vec2 onMap{0.5f + marker.x / content.rect().width, 0.5f + marker.y / content.rect().height};
        EXPECT_NEAR(inPicture.x, onMap.x, 0.01f) << offset.x << " " << offset.z;
        EXPECT_NEAR(inPicture.y, onMap.y, 0.01f) << offset.x << " " << offset.z;
    }
}

TEST_F(ShippedMap, TheZoomTakesFingersAndTheFrameClipsTheEnlargedPicture) {
    Slider& zoom = *find("Minimap Zoom").getComponent<Slider>();
    const Rect bar = rectOf("Minimap Zoom");
    // A finger on the slider's right end: the largest step, and the sizes follow.
    ASSERT_EQ(EventSystem::current().press(0, {bar.xMax() - 1, bar.center().y}), &find("Minimap Zoom"));
    EventSystem::current().release(0, {bar.xMax() - 1, bar.center().y});
    tw.frames(2);
    EXPECT_EQ(zoom.value(), 5);
    EXPECT_FLOAT_EQ(find("Minimap Frame").getComponent<RectTransform>()->rect().width, 620);
    EXPECT_FLOAT_EQ(find("Minimap Content").getComponent<RectTransform>()->rect().width, 1220);
    // The picture is larger than its frame; beyond the frame a finger does not land on it.
    const Rect frame = rectOf("Minimap Frame");
    const Rect picture = rectOf("Minimap Content");
    ASSERT_GT(picture.xMax(), frame.xMax());
    GameObject* outside = EventSystem::current().raycastTop({frame.xMax() + 5, frame.center().y});
    EXPECT_TRUE(!outside || outside != &find("Minimap Content"));
    EXPECT_EQ(EventSystem::current().raycastTop(frame.center()) != nullptr, true);
    // Back to the smallest by the zoom buttons.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tap("Zoom Out"));
    EXPECT_EQ(zoom.value(), 0);
    EXPECT_FLOAT_EQ(find("Minimap Frame").getComponent<RectTransform>()->rect().width, 120);
}

TEST_F(ShippedMap, TheMapScreenOpensAndClosesByItsButtons) {
    GameObject* screen = nullptr;
    for (GameObject* o : tw.scene().objects())
        if (o->compareTag(names::tag::MiniMapSC)) screen = o;
    ASSERT_NE(screen, nullptr);
    GameObject& small = find("Small Map");
    EXPECT_FALSE(screen->activeSelf()) << "hidden until opened";
    ASSERT_TRUE(tap("Map Camera Button"));
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_FALSE(small.activeSelf()) << "the screen takes the small map's place";
    ASSERT_TRUE(tap("Close Map Camera"));
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_TRUE(small.activeSelf());
    // Opened again, and it still closes: the buttons were let go as their panels hid.
    ASSERT_TRUE(tap("Map Camera Button"));
    EXPECT_TRUE(screen->activeSelf());
    ASSERT_TRUE(tap("Close Map Camera"));
    EXPECT_FALSE(screen->activeSelf());
}

} // namespace
} // namespace kv::test
