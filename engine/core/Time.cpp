/*
 * Reads and writes the TimeState of World::current() and keeps nothing itself, so a current world
 * must exist before any call here.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace kv {

TimeState& Time::state() { return World::current()->time(); }
float Time::deltaTime() {
    const TimeState& t = state();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::setFixedDeltaTime(float dt) {
    // A rejected step leaves the previous one in force.
    if (std::isfinite(dt) && dt >= 0.0001f) state().fixedDeltaTime = dt;
}
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float s) {
    // Checked before the clamp because NaN would pass through std::clamp unchanged.
    if (!std::isfinite(s)) return;
    state().timeScale = std::clamp(s, 0.0f, 100.0f);
}
float Time::time() {
    const TimeState& t = state();
    // The clocks are kept as doubles; only the returned value is narrowed.
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
std::uint64_t Time::frameCount() { return state().frameCount; }

} // namespace kv
