#pragma once
// A marker on inventory items; it carries no behaviour.

#include "engine/core/Component.h"

namespace kv {

class interactable : public Component {};

} // namespace kv
