#pragma once
// An on-screen button's marker; it carries no behaviour.

#include "engine/core/Component.h"

namespace kv {

class FixedButton : public Component {};

} // namespace kv
