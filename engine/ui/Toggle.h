#pragma once
// An on/off switch. Setting a new state notifies onValueChanged; setIsOnWithoutNotify does not.

#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class GameObject;

class Toggle : public Selectable, public PointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    // The check mark: shown while the toggle is on.
    Ref<GameObject> graphic;

    bool isOn() const { return isOn_; }
    // Notifies only when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    // Flips the switch as a player would; false when it cannot be operated.
    bool click();
    void onPointerClick(PointerEventData& e) override;

private:
    void showState();
    bool isOn_ = true;
};

} // namespace kv
