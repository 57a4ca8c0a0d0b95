/*
 * Keeps the switch and its mark in step. A click with button 0 goes through click to setIsOn,
 * which notifies after the mark is updated.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace kv {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    showState();
    onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    // Runs even for an unchanged state, which reapplies the mark.
    showState();
}

void Toggle::showState() {
    if (GameObject* mark = graphic.get()) mark->setActive(isOn_);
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
