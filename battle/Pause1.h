#pragma once
// Developer's keys: N stops game time, R starts it again.

#include "engine/core/Component.h"

namespace kv {

class Pause1 : public Component {
public:
    void update() override;
};

} // namespace kv
