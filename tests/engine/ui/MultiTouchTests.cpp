// Several pointers at once through the event system, as a phone's fingers and the desktop's
// mouse drive it: each pointer is raycast on its own, a control follows the pointer that pressed
// it until that one lifts, and lifting, hiding or cancelling touches only what it concerns.
#include <gtest/gtest.h>

#include "engine/input/OnScreenInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenLookPad.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

// The on-foot set in miniature: a stick on the left, a fire button on the right and a look pad
// for fingers between them.
struct MultiTouch : ::testing::Test {
    test::TestWorld tw;
    GameObject* stick = nullptr;
    GameObject* fire = nullptr;
    GameObject* pad = nullptr;
    int fireClicks = 0;

    static constexpr Vec2 kStick{200, 200}; // its centre; 200 pixels wide
    static constexpr Vec2 kFire{1100, 200};
    static constexpr Vec2 kPad{640, 500};

    void SetUp() override {
        Screen::setSize(1280, 720);
        tw.load([&](Scene& s) {
            GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<RectTransform>();
            canvas.addComponent<Canvas>();
            stick = &widget(canvas, "Joystick", kStick, {200, 200});
            auto* st = stick->addComponent<OnScreenStick>();
            st->horizontal = {Name("Horizontal")};
            st->vertical = {Name("Vertical")};
            fire = &widget(canvas, "Fire", kFire, {100, 100});
            fire->addComponent<OnScreenButton>()->buttons = {Name("Fire1")};
            fire->addComponent<Button>()->onClick.addListener([this] { ++fireClicks; });
            pad = &widget(canvas, "Look Pad", kPad, {400, 300});
            pad->getComponent<Image>()->touchOnly = true;
            auto* look = pad->addComponent<OnScreenLookPad>();
            look->horizontal = {Name("Mouse x")};
            look->vertical = {Name("Mouse y")};
            look->scale = 0.5f;
        });
    }
    GameObject& widget(GameObject& parent, const char* name, Vec2 centre, Vec2 size) {
        GameObject& o = tw.scene().createObject(name, &parent.transform());
        auto* rt = o.addComponent<RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(centre);
        o.addComponent<Image>();
        return o;
    }
    EventSystem& events() { return EventSystem::current(); }
    // What the game reads after the next frame: the stick's axes, the fire button, the look.
    struct Read {
        Vec2 stick, look;
        bool fire;
    };
    Read frame() {
        tw.frame();
        return {{OnScreenInput::getAxis("Horizontal"), OnScreenInput::getAxis("Vertical")},
                {OnScreenInput::getAxis("Mouse x"), OnScreenInput::getAxis("Mouse y")},
                OnScreenInput::getButton("Fire1")};
    }
};

TEST_F(MultiTouch, StickFireAndLookPadHeldByThreeFingersAtOnce) {
    EXPECT_EQ(events().press(0, kStick + Vec2(50, 0)), stick);
    EXPECT_EQ(events().press(1, kFire), fire);
    EXPECT_EQ(events().press(2, kPad), pad);
    Read r = frame();
    EXPECT_EQ(r.stick, Vec2(0.5f, 0));
    EXPECT_TRUE(r.fire);
    // All three move before the same frame: each goes to what it pressed.
    events().move(0, kStick + Vec2(0, 100));
    events().move(1, kFire + Vec2(10, 10)); // a finger shifting on the fire button holds it on
    events().move(2, kPad + Vec2(20, 0));
    events().move(2, kPad + Vec2(40, -10));
    r = frame();
    EXPECT_FLOAT_EQ(r.stick.y, 1);
    EXPECT_NEAR(r.stick.x, 0, 1e-6);
    EXPECT_TRUE(r.fire);
    EXPECT_EQ(r.look, Vec2(20, -5)) << "the pad's finger looks by its own movement only";
    EXPECT_TRUE(events().pointer(2).dragging);
    EXPECT_FALSE(events().pointer(1).dragging) << "the fire button takes no drag";

    // Lifting the fire finger lets go of fire alone; the stick and the look go on.
    events().release(1, kFire + Vec2(10, 10));
    events().move(2, kPad + Vec2(60, -10));
    r = frame();
    EXPECT_FALSE(r.fire);
    EXPECT_EQ(fireClicks, 1);
    EXPECT_FLOAT_EQ(r.stick.y, 1);
    EXPECT_EQ(r.look, Vec2(10, 0));
    // The look finger lifts over the fire button: no press or click reaches it.
    events().release(2, kFire);
    r = frame();
    EXPECT_FALSE(r.fire);
    EXPECT_EQ(fireClicks, 1);
    EXPECT_FLOAT_EQ(r.stick.y, 1) << "still held by the first finger";
    events().release(0, kStick + Vec2(0, 100));
    r = frame();
    EXPECT_EQ(r.stick, Vec2(0, 0));
    EXPECT_FALSE(events().isDown(0) || events().isDown(1) || events().isDown(2));
}

TEST_F(MultiTouch, ASecondFingerOnAHeldControlNeitherStealsNorReleasesIt) {
    // Two fingers on the fire button: it stays held until both lift.
    events().press(0, kFire);
    events().press(1, kFire + Vec2(20, 0));
    EXPECT_TRUE(frame().fire);
    events().release(0, kFire);
    EXPECT_TRUE(frame().fire) << "the other finger still holds it";
    EXPECT_TRUE(frame().fire);
    events().release(1, kFire + Vec2(20, 0));
    EXPECT_FALSE(frame().fire);

    // The stick follows the finger that pressed it: a second finger on it and dragged does
    // nothing, and its lift does not centre the stick.
    events().press(3, kStick + Vec2(50, 0));
    events().press(4, kStick - Vec2(50, 0));
    events().move(4, kStick - Vec2(50, 80));
    EXPECT_EQ(frame().stick, Vec2(0.5f, 0));
    events().release(4, kStick - Vec2(50, 80));
    EXPECT_EQ(frame().stick, Vec2(0.5f, 0));
    events().move(3, kStick + Vec2(0, -100));
    Read r = frame();
    EXPECT_NEAR(r.stick.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(r.stick.y, -1);

    // Two fingers across the look pad: the first one looks; the other takes over once it lifts.
    events().press(5, kPad);
    events().press(6, kPad + Vec2(0, 50));
    events().move(5, kPad + Vec2(20, 0));
    events().move(6, kPad + Vec2(0, 150));
    EXPECT_EQ(frame().look, Vec2(10, 0));
    events().release(5, kPad + Vec2(20, 0));
    events().move(6, kPad + Vec2(10, 150));
    EXPECT_EQ(frame().look, Vec2(5, 0));
    events().release(6, kPad);

    // The mouse is a pointer of its own beside the fingers; over the look pad it passes through
    // to what lies under it (nothing here).
    EXPECT_EQ(events().press(kMousePointer, kPad, false), nullptr);
    events().release(kMousePointer, kPad);
    EXPECT_EQ(events().press(kMousePointer, kFire, false), fire);
    r = frame();
    EXPECT_TRUE(r.fire);
    EXPECT_FLOAT_EQ(r.stick.y, -1);
    events().release(kMousePointer, kFire);
    events().release(3, kStick);
    r = frame();
    EXPECT_FALSE(r.fire);
    EXPECT_EQ(r.stick, Vec2(0, 0));
}

TEST_F(MultiTouch, AHiddenOrRemovedControlReleasesOnlyItsOwnFinger) {
    events().press(0, kStick + Vec2(0, 50));
    events().press(1, kFire);
    Read r = frame();
    ASSERT_TRUE(r.fire);
    // The fire button hides under its finger (a set switched away): fire lets go, the stick
    // stays held and keeps following its finger.
    fire->setActive(false);
    events().move(0, kStick + Vec2(0, 100));
    r = frame();
    EXPECT_FALSE(r.fire);
    EXPECT_FLOAT_EQ(r.stick.y, 1);
    // Shown again while the finger still rests there: no hold comes back, and the late lift
    // holds nothing.
    fire->setActive(true);
    EXPECT_FALSE(frame().fire);
    events().release(1, kFire);
    EXPECT_FALSE(frame().fire);
    // A new finger holds it as usual; removing the stick centres the axes and leaves fire held.
    events().press(2, kFire);
    tw.scene().destroy(stick);
    tw.frame();
    r = frame();
    EXPECT_TRUE(r.fire);
    EXPECT_EQ(r.stick, Vec2(0, 0));
    events().move(0, kStick + Vec2(50, 50)); // the removed stick's finger moves on harmlessly
    events().release(0, kStick);
    EXPECT_TRUE(frame().fire);
    events().release(2, kFire);
    EXPECT_FALSE(frame().fire);
}

TEST_F(MultiTouch, CancelledFingersLetGoWithoutAClick) {
    events().press(0, kStick + Vec2(50, 0));
    events().press(1, kFire);
    events().press(2, kPad);
    events().move(2, kPad + Vec2(30, 0));
    Read r = frame();
    ASSERT_TRUE(r.fire);
    ASSERT_EQ(r.stick, Vec2(0.5f, 0));
    events().cancelAll();
    r = frame();
    EXPECT_FALSE(r.fire);
    EXPECT_EQ(r.stick, Vec2(0, 0));
    EXPECT_EQ(fireClicks, 0) << "a cancelled touch is no click";
    EXPECT_FALSE(events().pointer(2).dragging);
    events().move(2, kPad + Vec2(90, 0));
    EXPECT_EQ(frame().look, Vec2(0, 0)) << "a cancelled finger moves nothing";
    // A finger pressed again while the system thinks it is down (its lift was lost): the old
    // touch ends first, without a click, and the new one presses.
    events().press(1, kFire);
    events().press(1, kStick - Vec2(50, 0));
    r = frame();
    EXPECT_EQ(r.stick, Vec2(-0.5f, 0));
    EXPECT_EQ(fireClicks, 0);
    EXPECT_FALSE(frame().fire) << "the lost touch let go";
    events().release(1, kStick);
    EXPECT_EQ(frame().stick, Vec2(0, 0));
}

} // namespace
} // namespace kv
