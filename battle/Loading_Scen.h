#pragma once
// A button that loads the first battle map by its name, at once.

#include "engine/core/Component.h"

namespace kv {

class Loading_Scen : public Component {
    KV_OPERATIONS(Loading_Scen)
public:
    void LoadCurrentScene();
};

} // namespace kv
