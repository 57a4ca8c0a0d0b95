#pragma once
// Caps the frame rate at 60 when its object wakes.

#include "engine/core/Component.h"

namespace kv {

class ApplicationSet : public Component {
public:
    static constexpr int kFrameRate = 60;
    void awake() override;
};

} // namespace kv
