#pragma once
// A marker on weapon objects; it carries no behaviour.

#include "engine/core/Component.h"

namespace kv {

class Weapon_PickUp : public Component {};

} // namespace kv
