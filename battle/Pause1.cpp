/*
 * Checks both keys each frame; R comes last, so pressing both in one frame leaves time running.
 */
#include "battle/Pause1.h"

#include "engine/core/Time.h"
#include "engine/input/DeviceInput.h"

namespace kv {

void Pause1::update() {
    if (DeviceInput::getKeyDown(KeyCode::N)) Time::setTimeScale(0);
    if (DeviceInput::getKeyDown(KeyCode::R)) Time::setTimeScale(1);
}

} // namespace kv
