/*
 * Switches one referenced object off at start, if one is set.
 */
#include "pickup/activate.h"

#include "engine/core/GameObject.h"

namespace kv {

void activate::start() {
    if (sr) sr->setActive(false);
}

} // namespace kv
