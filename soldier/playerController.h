#pragma once
// A marker carried beside a character controller; it has no fields and no behaviour.

#include "engine/core/Component.h"

namespace kv {

class playerController : public Component {};

} // namespace kv
