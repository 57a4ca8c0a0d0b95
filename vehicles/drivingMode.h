#pragma once
// The driving-mode menu: a dropdown of the car controller's six behaviour presets. The stored
// "CarMode" ("0" to "5") chooses the preset when the menu wakes; choosing another stores it.
// InitBehavior and SetControll are bound to scene controls.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Dropdown;

class drivingMode : public Component {
public:
    Ref<Dropdown> DropDwon;

    void awake() override;
    void start() override;

    // The dropdown's value changed to `val`: apply that preset and store it ("0" to "5").
    void HandleInputData(int val);
    // Scene controls: the behaviour preset, or the controller type, of that index. An index out
    // of range changes nothing.
    void InitBehavior(int index);
    void SetControll(int index);

private:
    int listener_ = 0;
};

} // namespace kv
