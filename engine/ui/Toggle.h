#pragma once
// An on/off switch. Setting a new state notifies onValueChanged; setIsOnWithoutNotify does not.

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class Toggle : public Selectable, public PointerClickHandler {
public:
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Notifies only when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    // Flips the switch as a player would; false when it cannot be operated.
    bool click();
    void onPointerClick(PointerEventData& e) override;

private:
    bool isOn_ = true;
};

} // namespace kv
