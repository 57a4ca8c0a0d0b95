#include "engine/ui/OnScreenButton.h"

#include "engine/core/World.h"

namespace kv {

void OnScreenButton::onPointerDown(PointerEventData& e) {
    if (held_ || e.button != 0) return;
    held_ = true;
    InputChannel& in = world().system<InputSystem>().channel(source);
    for (Name b : buttons) in.hold(b);
    for (const Axis& a : axes) in.setAxis(a.name, a.value);
}

void OnScreenButton::onPointerUp(PointerEventData& e) {
    if (e.button == 0) letGo();
}

void OnScreenButton::onDisable() { letGo(); }

void OnScreenButton::onDestroy() { letGo(); }

void OnScreenButton::letGo() {
    if (!held_) return;
    held_ = false;
    InputChannel& in = world().system<InputSystem>().channel(source);
    for (Name b : buttons) in.letGo(b);
    for (const Axis& a : axes) in.setAxis(a.name, 0);
}

} // namespace kv
