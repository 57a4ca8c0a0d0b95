/*
 * Launches a rocket with one push and then ages it each frame, turning a seeker toward a target.
 * The two target lists are filled in start and refilled when the shared flight step says so; a
 * frame steers by one list, the kornet list first. Both a collision and the end of the lifetime
 * lead to Explode, and its exploded_ flag stops later frames and hits until onReuse clears it.
 */
#include "combat/ProjectileAi.h"

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/ProjectileFlight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace kv {

namespace {
constexpr float KornetAimReach = 5000.0f;
constexpr float KornetTurnRate = 5.0f;
constexpr float AimReach = 1000.0f;
} // namespace

void ProjectileAi::awake() {
    names::readOffline(Offline);
    combat::poolSpawns(scene(), {explosion});
}

void ProjectileAi::onReuse() {
    lifeTimer = 0;
    targetListUpdateTimer = 0;
    enemyList.clear();
    kornetList.clear();
    exploded_ = false;
    names::readOffline(Offline);
}

void ProjectileAi::start() {
    kornetList = combat::findTargets(seekTag_kornet);
    enemyList = combat::findTargets(seekTag);
    targetListUpdateTimer = 0;
    combat::launch(*this, initialForce);
}

void ProjectileAi::update() {
    if (exploded_) return;
    Transform& t = transform();
    const float dt = Time::deltaTime();
    const combat::SeekFrame frame = combat::fly(*this, dt, projectileType == ProjectileTypes::Seeker);
    // An expired rocket has already exploded inside fly and gets seek = false, so it leaves here
    // before any homing.
    if (!frame.seek) return;
    if (frame.refreshTargets) {
        kornetList = combat::findTargets(seekTag_kornet);
        enemyList = combat::findTargets(seekTag);
    }
    // The choice goes by the list's size: handles whose objects are gone still count until the
    // next refresh, and seekAim then gives the point straight ahead.
    if (!kornetList.empty())
        combat::turnToward(t, combat::seekAim(t.position(), t.forward(), kornetList, KornetAimReach), KornetTurnRate * dt);
    else if (!enemyList.empty())
        combat::turnToward(t, combat::seekAim(t.position(), t.forward(), enemyList, AimReach), seekRate * dt);
}

void ProjectileAi::Explode(const Vec3& position) {
    if (exploded_) return;
    // Set before the spawn and the destroy, so that a second call finds the rocket spent.
    exploded_ = true;
    // Every client flies its own copy of this rocket, so a networked explosion from each copy
    // would show the blast once per client on every screen: each copy makes its own, locally.
    combat::spawnShared(explosion, position, Quat::identity(), gameObject(), Offline);
    scene().destroy(&gameObject());
}

void ProjectileAi::onCollisionEnter(const Collision& collision) {
    if (exploded_) return;
    // The blast comes first, so it appears whatever was hit; the tests below only decide whether
    // the direct damage is sent.
    Explode(collision.getContact(0).point);
    if (damageType != DamageTypes::Direct || !collision.collider) return;
    // Enemy rockets never hurt enemy soldiers.
    if (collision.collider->compareTag(names::tag::EnemyAIChaser)) return;
    // Damage travels as a negative health change: damage 100 sends -100.
    sendMessageUpwards(collision.collider->gameObject(), names::msg::ChangeHealth, -damage);
}

} // namespace kv
