#pragma once
// A driver figure's steering animation: every frame the on-screen "horizontal" axis goes to the
// figure's animation float "Horizan_R".

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Animator;

class carDriver : public Component {
public:
    Ref<Animator> animator; // unset: the one on this object
    float Horizan_R = 0;

    void update() override;
};

} // namespace kv
