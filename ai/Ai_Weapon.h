#pragma once
// The gun of a computer-driven enemy vehicle. For now it holds what the match start and the
// game-over sequence switch: the class-wide instance and the permission to fire.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class Ai_Weapon : public Component {
public:
    // The gunner that woke last.
    static inline ClassWide<Ref<Ai_Weapon>> Instance_Ai_Weapon;

    // The gun may fire. Taken from the match start manager's release flag at start.
    bool canFire = true;
    bool Offline = true;

    void awake() override;
    void start() override;
};

} // namespace kv
