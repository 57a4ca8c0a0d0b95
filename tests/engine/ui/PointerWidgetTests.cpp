// Widgets a finger or the mouse operates through the event system: a slider follows the
// pointer along it, a text field takes typing once tapped, a mask keeps hits inside it, and the
// canvas scaler keeps a layout's proportions on any screen.
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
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
    slider->interactable = false;
    events().tap({100, 120});
    EXPECT_FLOAT_EQ(slider->value(), 10) << "a slider that cannot be operated keeps its value";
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
    view.addComponent<Mask>();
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

} // namespace
} // namespace kv
