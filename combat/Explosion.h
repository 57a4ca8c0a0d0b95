#pragma once
// The area damage and push of an explosion object. One frame after it appears, every collider
// within `explosionRadius` takes damage falling off as 1 / distance, cameras below them shake,
// and their bodies are pushed away. It acts once and leaves its object to its template.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace kv {

class Explosion : public Component {
public:
    bool shooterAISupport = false;
    bool bloodyMessSupport = false; // no effect
    int weaponType = 0;             // not read
    float explosionForce = 5;
    float explosionRadius = 10;
    bool shakeCamera = true;
    float cameraShakeViolence = 0.5f;
    bool causeDamage = true;
    float damage = 10;

    void start() override;
    // Back from a pool it acts again, once, as a new one would.
    void onReuse() override { done_ = false; }

    // Whether it has acted.
    bool done() const { return done_; }

private:
    Coroutine explode();
    bool done_ = false;
};

} // namespace kv
