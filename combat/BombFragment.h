#pragma once
// A fragment of a cluster bomb: it starts turned at random, flies straight along its own
// forward axis, and on its first collision with anything but another fragment leaves a local
// explosion and is removed. Every client flies its own fragments.

#include "engine/core/Component.h"

namespace kv {

struct Template;

class BombFragment : public Component {
public:
    float speed = 5;
    const Template* explosion = nullptr;

    void awake() override;
    void onReuse() override { exploded_ = false; }
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    bool exploded_ = false;
};

} // namespace kv
