#pragma once
// A marker some soldier objects carry; it has no fields and no behaviour.

#include "engine/core/Component.h"

namespace kv {

class Jump : public Component {};

} // namespace kv
