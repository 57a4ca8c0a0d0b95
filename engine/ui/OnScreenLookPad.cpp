/*
 * Turns one finger's drag deltas into axis pulses. The handlers share the owner flag and pointer
 * id, so another pointer's deltas are dropped while the pad is owned.
 */
#include "engine/ui/OnScreenLookPad.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace kv {

void OnScreenLookPad::onBeginDrag(PointerEventData& e) {
    if (owned_) return;
    owned_ = true;
    pointer_ = e.pointerId;
    pending_ = {};
}

void OnScreenLookPad::onDrag(PointerEventData& e) {
    // A drag that arrives with no owner claims the pad here, as after onDisable cleared it
    // mid-drag.
    if (!owned_) onBeginDrag(e);
    if (e.pointerId != pointer_) return;
    if (!std::isfinite(e.delta.x) || !std::isfinite(e.delta.y) || !std::isfinite(scale)) return;
    // Movements before the same sample add up; the pulse then lasts that one sample.
    if (Time::frameCount() != frame_) pending_ = {};
    frame_ = Time::frameCount();
    pending_ += e.delta * scale;
    InputChannel& in = world().system<InputSystem>().channel(source);
    // The running sum is sent: at scale 0.15, deltas of 10 and 20 pixels in one frame pulse 1.5,
    // then 4.5.
    for (Name n : horizontal) in.pulseAxis(n, pending_.x);
    for (Name n : vertical) in.pulseAxis(n, pending_.y);
}

void OnScreenLookPad::onEndDrag(PointerEventData& e) {
    if (!owned_ || e.pointerId != pointer_) return;
    owned_ = false;
    pending_ = {};
}

void OnScreenLookPad::onDisable() {
    owned_ = false;
    pending_ = {};
}

} // namespace kv
