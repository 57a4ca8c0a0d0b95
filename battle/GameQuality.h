#pragma once
// The graphics-quality dropdown: "Low", "Medium" or "High", stored under "GameQuality" and
// applied when the battle wakes as well as when the player chooses.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Dropdown;

class GameQuality : public Component {
    KV_OPERATIONS(GameQuality)
public:
    Ref<Dropdown> DropDwonQuality;

    void awake() override;
    void start() override;
    void HandleInputData(int val);
};

} // namespace kv
