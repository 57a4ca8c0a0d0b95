#pragma once
// A button or event that removes this component's own object at once.

#include "engine/core/Component.h"

namespace kv {

class destroy0 : public Component {
    KV_OPERATIONS(destroy0)
public:
    void destroy();
};

} // namespace kv
