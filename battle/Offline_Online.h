#pragma once
// A marker component with no behaviour; scene objects carry it.

#include "engine/core/Component.h"

namespace kv {

class Offline_Online : public Component {};

} // namespace kv
