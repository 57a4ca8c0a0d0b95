#pragma once
// The healing point of the ambulance's bed (the stretcher).

#include "combat/HealingVolume.h"

namespace kv {

class Srair_health_helal : public HealingVolume {};

} // namespace kv
