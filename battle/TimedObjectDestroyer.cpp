/*
 * Hands the removal and its delay to the engine once, at start, with no timer of its own.
 */
#include "battle/TimedObjectDestroyer.h"

#include "engine/core/World.h"

namespace kv {

void TimedObjectDestroyer::start() { destroy(&gameObject(), lifeTime); }

} // namespace kv
