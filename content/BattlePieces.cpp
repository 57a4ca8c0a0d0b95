// Pieces the battle scenes are built from: solid boxes, markers and interface widgets.
#include "content/BattleContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kv::content {

// An existing template wins and the placeholder is then dropped unused, so a second call with the
// same name neither replaces nor duplicates anything.
const Template* templateNamed(std::string_view name, const std::function<void(GameObject&)>& placeholder) {
    if (const Template* t = Templates::find(name)) return t;
    return Templates::add(std::string(name), placeholder);
}

// The position is the box's centre, not its foot: a box 10 high has to be placed at height 5 to
// stand on ground at height 0.
GameObject& solidBox(Scene& s, const std::string& name, const Vec3& at, const Vec3& size, Transform* parent) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>(size);
    return o;
}

std::vector<Ref<Transform>> markers(Scene& s, const std::string& prefix, const std::vector<Vec3>& at, float headingStep) {
    std::vector<Ref<Transform>> out;
    for (std::size_t i = 0; i < at.size(); ++i) {
        GameObject& m = s.createObject(prefix + " " + std::to_string(i));
        m.transform().setPosition(at[i]);
        // Each marker is turned further about the vertical by its index. With a step of 90, four
        // markers face 0, 90, 180 and 270 degrees.
        m.transform().setRotation(Quat::euler({0, headingStep * static_cast<float>(i), 0}));
        out.emplace_back(&m.transform());
    }
    return out;
}

GameObject& canvas(Scene& s, const std::string& name) {
    GameObject& c = s.createObject(name);
    c.addComponent<RectTransform>();
    c.addComponent<Canvas>();
    // Widgets are placed on a 1280 x 720 screen; the scaler keeps that layout on any window.
    c.addComponent<CanvasScaler>();
    return c;
}

GameObject& widget(GameObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject& w = parent.scene().createObject(name, &parent.transform());
    auto* r = w.addComponent<RectTransform>();
    // Both anchors sit on the parent's lower left corner, so positions count from there and the
    // size delta is the widget's whole size, whatever the parent measures.
    r->setAnchors({0, 0}, {0, 0});
    r->setSizeDelta(size);
    r->setAnchoredPosition(at);
    return w;
}

Text& label(GameObject& parent, const std::string& name, const std::string& text, Vec2 at) {
    auto* t = widget(parent, name, at, {160, 40}).addComponent<Text>();
    t->text = text;
    t->fontSize = 24;
    t->alignment = TextAnchor::MiddleCenter;
    return *t;
}

Button& button(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at, Component* target,
               const char* operation, Value argument) {
    GameObject& w = widget(parent, name, at, {200, 60});
    w.addComponent<Image>()->color = Color(0.13f, 0.17f, 0.22f, 0.88f);
    auto* b = w.addComponent<Button>();
    // Half of the button's 200 x 60, which puts the caption in its middle; change both together.
    label(w, "Text", caption, {100, 30});
    // The operation is bound by its name as text, so it must match the name the target answers to.
    // Without a target or an operation the button gets no listener here.
    if (target && operation) b->onClick.addPersistentListener(*target, Name(operation), std::move(argument));
    return *b;
}

GameObject& picture(GameObject& parent, const std::string& name, Vec2 at) {
    GameObject& w = widget(parent, name, at, {256, 256});
    // The object's name doubles as the sprite's name, so renaming the object also changes which
    // picture is drawn.
    w.addComponent<Image>()->sprite = name;
    return w;
}

} // namespace kv::content
