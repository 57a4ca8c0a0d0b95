#include "soldier/RotationPlayerMainMenu.h"

#include "battle/names.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

void RotationPlayerMainMenu::update() {
    if (axes != RotationAxis::Mouse_x) return;
    // Dragging right turns the model to the left, as a turntable under the finger.
    const float deg = -(OnScreenInput::getAxis(names::input::MouseXLower) * sensHorizontal * Time::deltaTime());
    transform().rotate(Vec3(0, deg, 0));
}

} // namespace kv
