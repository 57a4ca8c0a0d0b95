/*
 * Holds named inputs while at least one pointer is down, with pointers_ listing the holders: the
 * first one in sets the buttons and axes, and the last one out releases them. The lists and source
 * are read again on release, so they must stay unchanged during a hold.
 */
#include "engine/ui/OnScreenButton.h"

#include <algorithm>

#include "engine/core/World.h"

namespace kv {

void OnScreenButton::onPointerDown(PointerEventData& e) {
    if (e.button != 0 || std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (pointers_.size() > 1) return;
    InputChannel& in = world().system<InputSystem>().channel(source);
    for (Name b : buttons) in.hold(b);
    for (const Axis& a : axes) in.setAxis(a.name, a.value);
}

void OnScreenButton::onPointerUp(PointerEventData& e) {
    if (e.button != 0 || std::erase(pointers_, e.pointerId) == 0) return;
    if (pointers_.empty()) release();
}

void OnScreenButton::onDisable() { letGo(); }

void OnScreenButton::onDestroy() { letGo(); }

void OnScreenButton::letGo() {
    // With no holders left this does nothing, so onDestroy after onDisable does not release twice.
    if (pointers_.empty()) return;
    pointers_.clear();
    release();
}

void OnScreenButton::release() {
    InputChannel& in = world().system<InputSystem>().channel(source);
    for (Name b : buttons) in.letGo(b);
    for (const Axis& a : axes) in.setAxis(a.name, 0);
}

} // namespace kv
