#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void Canvas::setScaleFactor(float s) {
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
    transform().setLocalScale({scaleFactor_, scaleFactor_, 1});
    rt->setAnchors({0, 0}, {0, 0});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({static_cast<float>(w) / scaleFactor_, static_cast<float>(h) / scaleFactor_});
    transform().setPosition({static_cast<float>(w) / 2, static_cast<float>(h) / 2, 0});
    laidOutWidth_ = w;
    laidOutHeight_ = h;
    laidOutScale_ = scaleFactor_;
}

void Canvas::awake() { refresh(); }

void Canvas::lateUpdate() {
    if (Screen::width() != laidOutWidth_ || Screen::height() != laidOutHeight_ || scaleFactor_ != laidOutScale_) refresh();
}

} // namespace kv
