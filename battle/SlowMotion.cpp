#include "battle/SlowMotion.h"

#include "engine/core/Time.h"
#include "engine/input/DeviceInput.h"

namespace kv {

void SlowMotion::update() {
    if (!enableSloMo) return;
    Time::setTimeScale(DeviceInput::getKey(KeyCode::Q) ? kSlowScale : 1.0f);
    // At time scale 0 the step would be 0; the engine keeps its own minimum then.
    const float step = kFixedStep * Time::timeScale();
    if (step > 0) Time::setFixedDeltaTime(step);
}

} // namespace kv
