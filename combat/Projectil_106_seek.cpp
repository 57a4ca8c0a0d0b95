/*
 * Launches a shell by force, or holds it at a fixed speed, until a collision or its age makes it
 * explode. Explode is the single way out, and exploded_ stops both update and further contacts
 * after it. Shells are pooled, so awake records the template's values and onReuse puts them back.
 */
#include "combat/Projectil_106_seek.h"

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

void Projectil_106_seek::describe(Operations<Projectil_106_seek>& ops) {
    ops.message(names::msg::MultiplyDamage, &Projectil_106_seek::MultiplyDamage);
    ops.message(names::msg::MultiplyInitialForce, &Projectil_106_seek::MultiplyInitialForce);
}

void Projectil_106_seek::MultiplyDamage(float amount) { damage *= amount; }
void Projectil_106_seek::MultiplyInitialForce(float amount) { initialForce *= amount; }

void Projectil_106_seek::awake() {
    // Multipliers change damage in place: 100 times 1.5 leaves 150, and without this copy the next
    // use would start from 150.
    builtDamage_ = damage;
    builtInitialForce_ = initialForce;
    combat::poolSpawns(scene(), {explosion});
}

void Projectil_106_seek::onReuse() {
    damage = builtDamage_;
    initialForce = builtInitialForce_;
    lifeTimer = 0;
    exploded_ = false;
}

void Projectil_106_seek::start() {
    if (Rigidbody* rb = getComponent<Rigidbody>()) rb->addForce(transform().forward() * initialForce, ForceMode::Force);
}

void Projectil_106_seek::update() {
    if (exploded_) return;
    lifeTimer += Time::deltaTime();
    if (lifeTimer >= lifetime) {
        Explode(transform().position());
        return;
    }
    // With no launch force, the velocity is set again every frame, so the shell keeps to its
    // forward axis at constant speed.
    if (initialForce == 0.0f)
        if (Rigidbody* rb = getComponent<Rigidbody>()) rb->setVelocity(transform().forward() * speed);
}

void Projectil_106_seek::Explode(const Vec3& position) {
    if (exploded_) return;
    exploded_ = true;
    combat::spawnLocal(explosion, position, Quat::identity());
    scene().destroy(&gameObject());
}

void Projectil_106_seek::onCollisionEnter(const Collision& collision) {
    if (exploded_) return;
    // Only a collision sends damage; a shell that runs out of lifetime just explodes. The amount
    // is negated because ChangeHealth adds what it receives.
    Explode(collision.getContact(0).point);
    if (GameObject* hit = collision.gameObject) {
        sendMessageUpwards(*hit, names::msg::ChangeHealthCarEnemy, -damage);
        sendMessageUpwards(*hit, names::msg::ChangeHealth, -damage);
    }
}

} // namespace kv
