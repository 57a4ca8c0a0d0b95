#pragma once
// Removes its own object `lifeTime` seconds after it starts (impact effects, marks, shells).
// A networked copy is removed room-wide by the client that created it; the other clients drop
// their copy at the same time, so a copy whose creator left does not stay for good.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace kv {

class DecalDestroyer : public Component {
public:
    float lifeTime = 5.0f;

    void start() override;

private:
    Coroutine removeLater();
};

} // namespace kv
