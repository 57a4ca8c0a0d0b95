#pragma once
// The healing point of a first-aid desk.

#include "combat/HealingVolume.h"

namespace kv {

class desk_health_helal : public HealingVolume {};

} // namespace kv
