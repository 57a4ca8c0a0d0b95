#pragma once
// Sits on an animation state; it carries no behaviour.

#include "engine/core/Component.h"

namespace kv {

class R : public Component {};

} // namespace kv
