/*
 * Checks the key once per frame and reacts to the press, not to holding it.
 */
#include "battle/Pause.h"

#include "engine/core/Time.h"
#include "engine/input/DeviceInput.h"

namespace kv {

void Pause::update() {
    if (DeviceInput::getKeyDown(KeyCode::N)) Time::setTimeScale(0);
}

} // namespace kv
