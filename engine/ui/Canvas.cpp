/*
 * Fits a root canvas to the screen by setting its rotation, scale, size and position in refresh().
 * The size and factor last used are remembered, and lateUpdate() compares them and the actual
 * placement with the present state to decide whether to lay out again. World-space and nested
 * canvases are left alone.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void Canvas::setScaleFactor(float s) {
    // refresh() divides by the factor, so zero must never be stored.
    if (!std::isfinite(s) || s <= 0) return;
    scaleFactor_ = s;
    refresh();
}

void Canvas::refresh() {
    if (renderMode == RenderMode::WorldSpace) return;
    Transform* parent = transform().parent();
    if (parent && parent->gameObject().getComponentInParent<Canvas>()) return; // nested canvases follow their root
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) rt = gameObject().addComponent<RectTransform>();
    int w = Screen::width(), h = Screen::height();
    // Unturned, and scaled by the factor on the screen whatever its parents' scale.
    transform().setRotation(Quat::identity());
    const Vec3 carried = parent ? parent->lossyScale() : Vec3(1, 1, 1);
    // A parent scale of zero or a non-finite one cannot be divided out; the plain factor is used
    // then.
    const bool even = std::isfinite(carried.x) && std::isfinite(carried.y) && carried.x != 0 && carried.y != 0;
    // Under a parent scaled by 2, a factor of 3 gives a local scale of 1.5, which multiplies back
    // to 3.
    transform().setLocalScale(even ? Vec3{scaleFactor_ / carried.x, scaleFactor_ / carried.y, 1} : Vec3{scaleFactor_, scaleFactor_, 1});
    rt->setAnchors({0, 0}, {0, 0});
    rt->setPivot({0.5f, 0.5f});
    // A 1920 pixel wide screen at factor 1.5 is 1280 units wide.
    rt->setSizeDelta({static_cast<float>(w) / scaleFactor_, static_cast<float>(h) / scaleFactor_});
    transform().setPosition({static_cast<float>(w) / 2, static_cast<float>(h) / 2, 0});
    laidOutWidth_ = w;
    laidOutHeight_ = h;
    laidOutScale_ = scaleFactor_;
}

void Canvas::awake() { refresh(); }

bool Canvas::laidOut() const {
    const Transform& t = transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // Tolerances keep float rounding from causing a new layout every frame.
    constexpr float kSlack = 1e-3f;
    return std::fabs(p.x - static_cast<float>(laidOutWidth_) / 2) < kSlack &&
           std::fabs(p.y - static_cast<float>(laidOutHeight_) / 2) < kSlack && std::fabs(p.z) < kSlack &&
           std::fabs(q.x) < 1e-5f && std::fabs(q.y) < 1e-5f && std::fabs(q.z) < 1e-5f;
}

void Canvas::lateUpdate() {
    if (Screen::width() != laidOutWidth_ || Screen::height() != laidOutHeight_ || scaleFactor_ != laidOutScale_ || !laidOut())
        refresh();
}

} // namespace kv
