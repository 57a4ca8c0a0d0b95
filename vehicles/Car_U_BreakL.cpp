/*
 * Copies the controller's brake state to the renderer each frame; an empty reference leaves it
 * unchanged.
 */
#include "vehicles/Car_U_BreakL.h"

#include "engine/render/Renderer.h"
#include "engine/vehicle/CarController.h"

namespace kv {

void Car_U_BreakL::update() {
    CarController* c = car.get();
    Renderer* r = m_Renderer.get();
    if (c && r) r->setEnabled(c->BrakeInput() > 0);
}

} // namespace kv
