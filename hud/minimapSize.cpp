/*
 * Treats the zoom slider as the one holder of the zoom and lets the sizes follow it. The buttons
 * move the slider by one and resize at once through grow, then the next update sets the exact
 * table sizes for the new value. Opening the big map leaves the zoom alone, while closing it
 * returns the slider to 0.
 */
#include "hud/minimapSize.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace kv {

void minimapSize::describe(Operations<minimapSize>& ops) {
    ops.message("Map", &minimapSize::Map);
    ops.message("closeMap", &minimapSize::closeMap);
    ops.message("Incrase", &minimapSize::Incrase);
    ops.message("Dicriase", &minimapSize::Dicriase);
}

void minimapSize::start() { showComponents(false); }

void minimapSize::update() {
    Slider* s = slider.get();
    if (!s) return;
    const float v = s->value();
    // A value between steps, such as 2.5, leaves the sizes as they are. The range test also keeps
    // the table index within 0 to 5.
    if (v != std::floor(v) || v < 0 || v >= kSteps) return;
    const int step = static_cast<int>(v);
    if (RectTransform* f = RawImageMiniMap.get()) f->setSizeDelta({kFrame[step], kFrame[step]});
    if (RectTransform* c = Contant.get()) c->setSizeDelta({kContent[step], kContent[step]});
}

// Gives a relative change that lasts until update writes the table sizes. From step 0 to 1 the
// content goes from 120 to 320 here, then to 420.
void minimapSize::grow(float frame, float content) {
    if (RectTransform* f = RawImageMiniMap.get()) f->setSizeDelta(f->sizeDelta() + Vec2{frame, frame});
    if (RectTransform* c = Contant.get()) c->setSizeDelta(c->sizeDelta() + Vec2{content, content});
}

void minimapSize::Incrase() {
    Slider* s = slider.get();
    // With A = 0 and B = 5 a value of 4 steps up to 5, and 5 is refused.
    if (!s || !(s->value() >= static_cast<float>(A) && s->value() < static_cast<float>(B))) return;
    s->setValue(s->value() + 1);
    grow(100, 200);
}

void minimapSize::Dicriase() {
    Slider* s = slider.get();
    if (!s || !(s->value() > static_cast<float>(A) && s->value() <= static_cast<float>(B))) return;
    s->setValue(s->value() - 1);
    grow(-100, -200);
}

void minimapSize::showComponents(bool on) {
    for (const Ref<GameObject>& o : mapComponents)
        if (GameObject* g = o.get()) g->setActive(on);
}

void minimapSize::Map() {
    if (RectTransform* m = map.get()) {
        m->transform().setLocalScale({4, 4, 1});
        if (RectTransform* big = BigMiniMap.get()) m->transform().setLocalPosition(big->transform().localPosition());
    }
    // The frame stops taking pointer hits while the map is enlarged; closeMap turns them on again.
    if (RectTransform* f = RawImageMiniMap.get())
        if (Graphic* g = f->gameObject().getComponent<Graphic>()) g->raycastTarget = false;
    showComponents(true);
}

void minimapSize::closeMap() {
    if (RectTransform* m = map.get()) {
        m->transform().setLocalScale({1, 1, 1});
        if (RectTransform* small = SmallMiniMap.get()) m->transform().setLocalPosition(small->transform().localPosition());
    }
    if (RectTransform* f = RawImageMiniMap.get()) {
        if (Graphic* g = f->gameObject().getComponent<Graphic>()) g->raycastTarget = true;
        f->setSizeDelta({kFrame[0], kFrame[0]});
    }
    // Without this the next update would put back the size of the old zoom step.
    if (Slider* s = slider.get()) s->setValue(0);
    showComponents(false);
}

} // namespace kv
