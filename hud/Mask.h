#pragma once
// Draws its mesh after everything of a lower render queue (a see-through cut-out over the map).

#include "engine/core/Component.h"

namespace kv {

class Mask : public Component {
public:
    static constexpr int kRenderQueue = 3002;
    void start() override;
};

} // namespace kv
