#include "engine/ui/Toggle.h"

namespace kv {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.invoke(on);
}

bool Toggle::click() {
    if (!canBeOperated()) return false;
    setIsOn(!isOn_);
    return true;
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (e.button == 0) click();
}

} // namespace kv
