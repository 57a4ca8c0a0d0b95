/*
 * Feeds the on-screen steering axis to an animator float.
 */
#include "vehicles/carDriver.h"

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

void carDriver::update() {
    // Retried each frame while unset, so an Animator that appears later is still picked up.
    if (!animator) animator = getComponent<Animator>();
    Horizan_R = OnScreenInput::getAxis(names::input::horizontal);
    if (Animator* a = animator.get()) a->setFloat(names::anim::Horizan_R, Horizan_R);
}

} // namespace kv
