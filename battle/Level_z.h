#pragma once
// A loading screen that loads its own scene as soon as it starts (and on its button).

#include "battle/ProgressLoad.h"

namespace kv {

class Level_z : public ProgressLoad {
    KV_OPERATIONS(Level_z)
public:
    int sceneIndex = 0;

    void start() override;
    void LoadLevel();
};

} // namespace kv
