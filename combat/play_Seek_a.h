#pragma once
// The launch sounds of the guided missile: the firing sound, then the rocket motor, each once.

#include <string>

#include "engine/core/Component.h"

namespace kv {

class play_Seek_a : public Component {
public:
    std::string fireSound;
    std::string RocketSound;

    void start() override;
};

} // namespace kv
