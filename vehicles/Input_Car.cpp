/*
 * Copies the stick's two axes into public fields, overwriting both on each physics step.
 */
#include "vehicles/Input_Car.h"

#include "battle/names.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

void Input_Car::fixedUpdate() {
    vertcal = OnScreenInput::getAxis(names::input::Vertical);
    horizontal = OnScreenInput::getAxis(names::input::Horizantal);
}

} // namespace kv
