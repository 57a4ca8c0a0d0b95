// Widgets a finger or the mouse operates through the event system: a slider follows the
// pointer along it, a text field takes typing once tapped, a mask keeps hits inside it, and the
// canvas scaler keeps a layout's proportions on any screen; on-screen controls and sticks hold
// the named inputs while a pointer holds them.
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenLookPad.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/Text.h"
#include "engine/input/OnScreenInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

struct PointerWidgets : ::testing::Test {
    test::TestWorld tw;
    GameObject* canvas = nullptr;

    void SetUp() override {
        Screen::setSize(1280, 720);
        tw.load([&](Scene& s) {
            canvas = &s.createObject("Canvas");
            canvas->addComponent<RectTransform>();
            canvas->addComponent<Canvas>();
        });
    }
    GameObject& widget(const char* name, Vec2 at, Vec2 size, Transform* parent = nullptr) {
        GameObject& o = tw.scene().createObject(name, parent ? parent : &canvas->transform());
        auto* rt = o.addComponent<RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0, 0});
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(at);
        o.addComponent<Image>();
        return o;
    }
    EventSystem& events() { return EventSystem::current(); }
};

TEST_F(PointerWidgets, ASliderFollowsThePointerAlongIt) {
    GameObject& o = widget("Volume", {100, 100}, {400, 40});
    auto* slider = o.addComponent<Slider>();
    slider->setMaxValue(10);
    float heard = -1;
    slider->onValueChanged.addListener([&](float v) { heard = v; });
    EXPECT_EQ(events().tap({400, 120}), &o);
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    EXPECT_FLOAT_EQ(heard, 7.5f);
    // Dragged past the end it stays at the end.
    events().beginDrag(o, {400, 120});
    events().drag(o, {300, 0});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // Its fill shows the value's place, also when only the bounds move.
    GameObject& bar = widget("Fill", {0, 0}, {400, 40}, &o.transform());
    slider->fill = bar.getComponent<Image>();
    slider->setValue(2.5f);
    EXPECT_FLOAT_EQ(bar.getComponent<Image>()->fillAmount(), 0.25f);
    slider->setMaxValue(5);
    EXPECT_FLOAT_EQ(bar.getComponent<Image>()->fillAmount(), 0.5f);
    // Held by one finger, a second finger on it does not pull it about.
    events().press(0, {150, 120});
    events().press(1, {450, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.625f);
    events().move(1, {480, 120});
    events().move(0, {300, 120});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    events().release(1, {480, 120});
    events().release(0, {300, 120});
    slider->interactable = false;
    events().tap({100, 120});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f) << "a slider that cannot be operated keeps its value";
}

TEST_F(PointerWidgets, AScrollViewFollowsItsFingerAndTheWheelAndStopsAtItsEnds) {
    canvas->getComponent<Canvas>()->setScaleFactor(2); // a screen twice the layout's size
    GameObject& view = widget("View", {100, 100}, {200, 100});
    auto* scroll = view.addComponent<ScrollRect>();
    scroll->horizontal = false;
    // A column three views high, its top at the view's top: the view shows its upper end.
    GameObject& column = widget("Column", {0, -200}, {200, 300}, &view.transform());
    scroll->content = column.getComponent<RectTransform>();
    RectTransform& content = *column.getComponent<RectTransform>();
    std::vector<Vec2> told;
    scroll->onValueChanged.addListener([&](Vec2 v) { told.push_back(v); });
    const Vec2 middle = view.getComponent<RectTransform>()->worldRect().center();
    ASSERT_EQ(events().raycastTop(middle), &column);

    // A finger pushes the column up 60 pixels (30 layout units) and sideways, which the view
    // does not scroll; the pixels are the canvas's units halved.
    events().press(0, middle);
    events().move(0, middle + Vec2(20, 60));
    EXPECT_NEAR(content.anchoredPosition().y, -170, 1e-3);
    EXPECT_NEAR(content.anchoredPosition().x, 0, 1e-3);
    ASSERT_FALSE(told.empty());
    EXPECT_NEAR(told.back().y, 0.85f, 1e-4) << "the view has moved a little down the column";
    // A second finger on the view meanwhile scrolls nothing.
    events().press(1, middle + Vec2(0, -40));
    events().move(1, middle + Vec2(0, 100));
    EXPECT_NEAR(content.anchoredPosition().y, -170, 1e-3);
    events().release(1, middle);
    // Far past the end, the column stops with its lower end at the view's.
    events().move(0, middle + Vec2(0, 1000));
    EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4);
    events().release(0, middle + Vec2(0, 1000));
    events().move(0, middle);
    EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-3) << "the lifted finger scrolls no more";

    // The wheel turned up over it climbs back toward the top, a step a notch; over nothing it
    // reaches no view.
    EXPECT_EQ(events().scroll(middle, {0, 1}), &view);
    EXPECT_NEAR(content.anchoredPosition().y, -30, 1e-3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.15f, 1e-4);
    EXPECT_EQ(events().scroll(middle, {0, 100}), &view);
    EXPECT_NEAR(content.anchoredPosition().y, -200, 1e-3) << "and stops at the top";
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4);
    EXPECT_EQ(events().scroll({1200, 700}, {0, 1}), nullptr);
}

TEST_F(PointerWidgets, ATappedTextFieldTakesTyping) {
    GameObject& o = widget("Nickname", {100, 300}, {300, 50});
    auto* field = o.addComponent<InputField>();
    EXPECT_FALSE(field->isFocused());
    events().tap({150, 320});
    EXPECT_TRUE(field->isFocused());
    field->type("Ayşe");
    field->backspace();
    EXPECT_EQ(field->text(), "Ayş") << "one whole character goes";
}

TEST_F(PointerWidgets, AMaskKeepsHitsInsideIt) {
    GameObject& view = widget("View", {100, 100}, {200, 200});
    view.addComponent<RectMask>();
    GameObject& content = widget("Content", {0, 0}, {600, 600}, &view.transform());
    EXPECT_EQ(events().raycastTop({150, 150}), &content);
    EXPECT_EQ(events().raycastTop({500, 500}), nullptr) << "the content outside the view is hidden";
}

TEST_F(PointerWidgets, TheCanvasScalerKeepsTheLayoutOnAnyScreen) {
    auto* scaler = canvas->addComponent<CanvasScaler>();
    GameObject& button = widget("Button", {1080, 620}, {200, 100});
    struct Case {
        int w, h;
        float scale;
    };
    for (Case c : {Case{1280, 720, 1}, Case{1920, 1080, 1.5f}, Case{640, 360, 0.5f}}) {
        Screen::setSize(c.w, c.h);
        tw.frame();
        EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->scaleFactor(), c.scale) << c.w;
        const Rect r = button.getComponent<RectTransform>()->worldRect();
        EXPECT_NEAR(r.xMax(), static_cast<float>(c.w), 0.01f) << "the corner stays in the corner at " << c.w;
        EXPECT_NEAR(r.yMax(), static_cast<float>(c.h), 0.01f);
    }
    // A screen of another shape meets both sides half way.
    EXPECT_NEAR(scaler->scaleFor(2560, 720), 1.41421f, 1e-4f);
}

// What the game code would read of one button name after a frame.
std::string readButton(const char* name) {
    std::string out;
    out += OnScreenInput::getButtonDown(name) ? "d" : "-";
    out += OnScreenInput::getButton(name) ? "h" : "-";
    out += OnScreenInput::getButtonUp(name) ? "u" : "-";
    return out;
}

TEST_F(PointerWidgets, AnOnScreenControlHoldsItsInputsWhileAPointerHoldsIt) {
    GameObject& drive = widget("Drive", {100, 100}, {100, 100});
    // The caption on top takes the hit; the control above it takes the press.
    widget("Caption", {0, 0}, {100, 100}, &drive.transform()).addComponent<Text>()->text = "Drive";
    auto* control = drive.addComponent<OnScreenButton>();
    control->buttons = {Name("Drive"), Name("EnterCar")};
    control->axes = {{Name("Vertical"), 0.5f}};
    GameObject* hit = events().raycastTop({150, 150});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Caption");
    EXPECT_EQ(events().pointerDown(*hit, {150, 150}), &drive);
    tw.frame();
    EXPECT_EQ(readButton("Drive"), "dh-");
    EXPECT_EQ(readButton("EnterCar"), "dh-");
    EXPECT_FLOAT_EQ(OnScreenInput::getAxis("Vertical"), 0.5f);
    tw.frame();
    EXPECT_EQ(readButton("Drive"), "-h-") << "held, as a key held down";
    events().pointerUp(*hit, {150, 150});
    tw.frame();
    EXPECT_EQ(readButton("Drive"), "--u");
    EXPECT_FLOAT_EQ(OnScreenInput::getAxis("Vertical"), 0);
    // A tap between two frames is one press.
    events().tap({150, 150});
    tw.frame();
    EXPECT_EQ(readButton("Drive"), "dh-");
    tw.frame();
    EXPECT_EQ(readButton("Drive"), "--u");
    // A secondary button does nothing.
    PointerEventData right;
    right.button = 1;
    control->onPointerDown(right);
    tw.frame();
    EXPECT_EQ(readButton("Drive"), "---");
}

TEST_F(PointerWidgets, AControlHiddenOrRemovedUnderTheFingerLetsGo) {
    GameObject& fire = widget("Fire", {100, 100}, {100, 100});
    fire.addComponent<OnScreenButton>()->buttons = {Name("Fire1")};
    GameObject& fire2 = widget("Gun Fire", {300, 100}, {100, 100});
    fire2.addComponent<OnScreenButton>()->buttons = {Name("Fire1")};
    // Two controls on one name: letting one go keeps it held.
    events().pointerDown(fire, {150, 150});
    events().pointerDown(fire2, {350, 150});
    tw.frame();
    events().pointerUp(fire, {150, 150});
    tw.frame();
    EXPECT_EQ(readButton("Fire1"), "-h-");
    // Hidden while held (a panel switched away under the finger): let go, and its late
    // release changes nothing.
    fire2.setActive(false);
    tw.frame();
    EXPECT_EQ(readButton("Fire1"), "--u");
    events().pointerUp(fire2, {350, 150});
    fire2.setActive(true);
    events().pointerDown(fire2, {350, 150});
    tw.frame();
    EXPECT_EQ(readButton("Fire1"), "dh-");
    tw.scene().destroy(&fire2);
    tw.frames(2);
    EXPECT_FALSE(OnScreenInput::getButton("Fire1")) << "a removed control lets go";
}

TEST_F(PointerWidgets, AStickFollowsThePointerFromItsCentre) {
    GameObject& pad = widget("Joystick", {100, 100}, {200, 200}); // centre (200, 200)
    auto* stick = pad.addComponent<OnScreenStick>();
    stick->horizontal = {Name("Horizontal"), Name("horizontal")};
    stick->vertical = {Name("Vertical")};
    auto axes = [&] {
        tw.frame();
        return Vec3(OnScreenInput::getAxis("Horizontal"), OnScreenInput::getAxis("Vertical"),
                    OnScreenInput::getAxis("horizontal"));
    };
    events().pointerDown(pad, {250, 200});
    Vec3 v = axes();
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, 0);
    EXPECT_FLOAT_EQ(v.z, 0.5f);
    events().beginDrag(pad, {250, 200});
    events().drag(pad, {-50, 400}); // to (200, 600): far above, full travel straight up
    v = axes();
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(v.y, 1);
    events().drag(pad, {-400, -400}); // (-200, 200): full left
    v = axes();
    EXPECT_FLOAT_EQ(v.x, -1);
    EXPECT_NEAR(v.y, 0, 1e-6);
    events().endDrag(pad);
    events().pointerUp(pad, {-200, 200});
    v = axes();
    EXPECT_EQ(v, Vec3(0, 0, 0));
    // A radius of its own, and hidden while held.
    stick->radius = 200;
    events().pointerDown(pad, {200, 100});
    EXPECT_FLOAT_EQ(axes().y, -0.5f);
    pad.setActive(false);
    EXPECT_EQ(axes(), Vec3(0, 0, 0));
}

TEST_F(PointerWidgets, ALookPadTurnsFingerDragsIntoOneFrameOfLookAndLetsTheMouseThrough) {
    GameObject& under = widget("Under", {0, 0}, {1280, 720});
    GameObject& pad = widget("Look Pad", {600, 200}, {400, 400});
    pad.getComponent<Image>()->touchOnly = true;
    auto* look = pad.addComponent<OnScreenLookPad>();
    look->horizontal = {Name("Mouse x")};
    look->vertical = {Name("Mouse y")};
    look->scale = 0.5f;
    EXPECT_EQ(events().raycastTop({800, 400}), &pad) << "a finger lands on the pad";
    EXPECT_EQ(events().raycastTop({800, 400}, false), &under) << "the mouse goes through it";
    auto axes = [&] {
        tw.frame();
        return Vec2(OnScreenInput::getAxis("Mouse x"), OnScreenInput::getAxis("Mouse y"));
    };
    EXPECT_EQ(events().beginDrag(pad, {800, 400}), &pad);
    events().drag(pad, {10, -4});
    events().drag(pad, {6, 2}); // before the same frame: they add up
    EXPECT_EQ(axes(), Vec2(8, -1));
    EXPECT_EQ(axes(), Vec2(0, 0)) << "a still finger does not look";
    events().drag(pad, {-2, 0});
    EXPECT_EQ(axes(), Vec2(-1, 0)) << "a new frame starts a new sum";
    events().endDrag(pad);
    EXPECT_EQ(axes(), Vec2(0, 0));
}

} // namespace
} // namespace kv
