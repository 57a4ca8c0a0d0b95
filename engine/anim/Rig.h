#pragma once
// An animation rig: a group of limb constraints with one overall weight.

#include "engine/core/Component.h"

namespace kv {

class Rig : public Component {
public:
    float weight = 1;
};

} // namespace kv
