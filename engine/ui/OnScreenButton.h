#pragma once
// An on-screen control held by a finger or the mouse. While a pointer is down on it, its named
// buttons read held in the input (down at the next sample, up at the one after it is let go),
// exactly as a key bound to them would, and its named axes read their values. It counts the
// pointers that hold it: lifting one of two fingers on it keeps it held, and other pointers'
// releases elsewhere do not touch it. Lifting the last pointer, hiding the control or removing
// it lets go, so a control hidden under the finger (the drive button once the soldier sits in
// the seat) never leaves its input held. Holds are counted per name, so two controls or a
// control and a key on one name do not release each other.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Name.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventHandlers.h"

namespace kv {

class OnScreenButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    struct Axis {
        Name name;
        float value = 1;
    };

    // The buttons it holds (one control may feed several names) and the axes it sets.
    std::vector<Name> buttons;
    std::vector<Axis> axes;
    InputSource source = InputSource::OnScreen;

    // A pointer holds it now.
    bool held() const { return !pointers_.empty(); }

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onDisable() override;
    void onDestroy() override;

private:
    void letGo();
    void release(); // lets go of the inputs
    std::vector<int> pointers_; // the pointers holding it
};

} // namespace kv
