#pragma once
// Removes its own object `lifeTime` seconds after it starts.

#include "engine/core/Component.h"

namespace kv {

class TimedObjectDestroyer : public Component {
public:
    float lifeTime = 10;
    void start() override;
};

} // namespace kv
