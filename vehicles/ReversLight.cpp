/*
 * Compares the car's dotProduct with A each frame; a value equal to A keeps the renderer off.
 */
#include "vehicles/ReversLight.h"

#include "engine/render/Renderer.h"
#include "engine/vehicle/CarController.h"

namespace kv {

void ReversLight::update() {
    CarController* c = car.get();
    Renderer* r = m_Renderer.get();
    if (c && r) r->setEnabled(c->dotProduct() < A);
}

} // namespace kv
