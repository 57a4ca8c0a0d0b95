#pragma once
// A loading button that passes the build index of the scene to load behind the loading screen.

#include "battle/ProgressLoad.h"

namespace kv {

class LoadingBar : public ProgressLoad {
    KV_OPERATIONS(LoadingBar)
public:
    void LoadLevel(int sceneIndex);
};

} // namespace kv
