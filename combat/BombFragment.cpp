/*
 * Turns the fragment once at start, moves it through its transform each frame, and answers its
 * first foreign contact with one explosion; exploded_ then blocks movement and further contacts
 * until the object is reused.
 */
#include "combat/BombFragment.h"

#include "combat/HealthAuthority.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

void BombFragment::awake() { combat::poolSpawns(scene(), {explosion}); }

void BombFragment::start() {
    // Whole angles in -180..179, drawn x, y, z in that order.
    float x = static_cast<float>(Random::range(-180, 180));
    float y = static_cast<float>(Random::range(-180, 180));
    float z = static_cast<float>(Random::range(-180, 180));
    transform().rotate(Vec3{x, y, z}, Space::Self);
}

void BombFragment::update() {
    if (exploded_) return;
    // Self space makes the path follow the random turn from start. Speed 5 over a 0.02 s frame
    // moves it 0.1 units.
    transform().translate(Vec3::forward() * (speed * Time::deltaTime()), Space::Self);
}

void BombFragment::onCollisionEnter(const Collision& collision) {
    if (exploded_ || !collision.gameObject) return;
    // Fragments pass through each other.
    if (collision.gameObject->getComponent<BombFragment>()) return;
    // The collider hit may sit on a different object than its body, so the body's object is
    // checked as well.
    if (collision.rigidbody && collision.rigidbody->gameObject().getComponent<BombFragment>()) return;
    // Set before the spawn, so another contact reported before the removal takes effect leaves no
    // second explosion.
    exploded_ = true;
    combat::spawnLocal(explosion, collision.getContact(0).point, Quat::identity());
    scene().destroy(&gameObject());
}

} // namespace kv
