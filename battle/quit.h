#pragma once
// The quit button: ends the game.

#include "engine/core/Component.h"

namespace kv {

class quit : public Component {
    KV_OPERATIONS(quit)
public:
    void QuitGame();
};

} // namespace kv
