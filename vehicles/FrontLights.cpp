#include "vehicles/FrontLights.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

void FrontLights::describe(Operations<FrontLights>& ops) { ops.message("On", &FrontLights::On); }

void FrontLights::start() {
    frontlight = false;
    if (GameObject* l = frontLights.get()) l->setActive(false);
}

void FrontLights::update() {
    if (OnScreenInput::getButtonDown(names::input::frontLighton)) On();
}

void FrontLights::On() {
    frontlight = !frontlight;
    if (GameObject* l = frontLights.get()) l->setActive(frontlight);
}

} // namespace kv
