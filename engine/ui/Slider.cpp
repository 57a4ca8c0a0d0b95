/*
 * Maps a pointer's horizontal place or a caller's number to a stored value. Changes from the
 * pointer, a setter or new bounds end in set, which clamps, rounds, stores, updates the fill and
 * then notifies if asked. Press, drag and release share the held pointer id.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace kv {

float Slider::clampRound(float v) const {
    // The setters accept a minimum above the maximum, so the bounds are put in order before
    // clamping.
    float lo = std::fmin(min_, max_), hi = std::fmax(min_, max_);
    v = Mathf::clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = clampRound(v);
    // Compares the stored form: in whole-number mode, 3.2 over a stored 3 counts as no change.
    const bool changed = v != value_;
    value_ = v;
    showFill(); // the bounds may have moved under an unchanged value
    // Listeners run last, so one that reads the slider finds the new value and fill.
    if (changed && notify) onValueChanged.invoke(v);
}

void Slider::showFill() {
    Image* f = fill.get();
    if (!f) return;
    f->type = Image::Type::Filled;
    f->setFillAmount(normalizedValue());
}

void Slider::onPointerDown(PointerEventData& e) {
    if (held_ && e.pointerId != pointer_) return;
    held_ = true;
    pointer_ = e.pointerId;
    moveTo(e.position);
}

void Slider::onPointerUp(PointerEventData& e) {
    if (held_ && e.pointerId == pointer_) held_ = false;
}

void Slider::onDrag(PointerEventData& e) {
    // A drag begun without a press (a bot's) moves it too, unless another pointer holds it.
    if (held_ && e.pointerId != pointer_) return;
    moveTo(e.position);
}

void Slider::setMinValue(float v) {
    if (!std::isfinite(v) || v == min_) return;
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v) || v == max_) return;
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    if (on == whole_) return;
    whole_ = on;
    set(value_, true);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    return Mathf::inverseLerp(min_, max_, value_);
}

void Slider::setNormalizedValue(float t) {
    if (std::isfinite(t)) setValue(Mathf::lerp(min_, max_, t));
}

bool Slider::moveTo(Vec2 p) {
    if (!canBeOperated()) return false;
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return false;
    const Rect r = rt->worldRect();
    if (!(r.width > 0) || !std::isfinite(p.x)) return false;
    // With the left edge at 100 and a width of 200, a pointer at 150 gives 0.25; one past either
    // end gives 0 or 1.
    setNormalizedValue(Mathf::clamp01((p.x - r.x) / r.width));
    return true;
}

} // namespace kv
