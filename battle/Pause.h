#pragma once
// A developer's key: N stops game time.

#include "engine/core/Component.h"

namespace kv {

class Pause : public Component {
public:
    void update() override;
};

} // namespace kv
