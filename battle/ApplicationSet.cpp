/*
 * Passes its fixed rate to the application's frame-rate target on waking.
 */
#include "battle/ApplicationSet.h"

#include "engine/render/Application.h"

namespace kv {

void ApplicationSet::awake() { Application::setTargetFrameRate(kFrameRate); }

} // namespace kv
