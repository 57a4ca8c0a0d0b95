#pragma once
// Dresses a soldier model (in battle, or wherever the player's soldier is shown) from the
// choices the garage stored: the chosen items stay, the others are removed.

#include "engine/core/Component.h"
#include "garage/SoldierLook.h"

namespace kv {

class Customization : public Component, public SoldierLook {
    KV_OPERATIONS(Customization)
public:
    void start() override;
};

} // namespace kv
