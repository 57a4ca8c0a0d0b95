/*
 * Flies a rocket or guided missile from launch to explosion: start finds targets and launches it,
 * update steers it, and a contact or a drop below the height limit ends the flight through
 * Explode. Online, each client flies its own copy, but only the one that acts for the room steers
 * a Kornet, creates the explosion and removes the object. Warm-up multipliers reach other clients'
 * copies through the creation data. exploded_ makes everything after the first explosion a no-op
 * until the object is reused.
 */
#include "combat/Projectile.h"

#include <cmath>

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/ProjectileFlight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Slider.h"

namespace kv {

namespace {
constexpr float AimReach = 1000.0f;
constexpr float KornetLockRate = 20.0f;
} // namespace

void Projectile::describe(Operations<Projectile>& ops) {
    ops.message(names::msg::MultiplyDamage, &Projectile::MultiplyDamage);
    ops.message(names::msg::MultiplyInitialForce, &Projectile::MultiplyInitialForce);
    ops.message("active_ai_rocket", &Projectile::active_ai_rocket);
    ops.message("deactive_ai_rocket", &Projectile::deactive_ai_rocket);
}

void Projectile::awake() {
    // These copies must be taken before takeCreationData multiplies the values; otherwise a reused
    // round would start from numbers that are already scaled.
    builtDamage_ = damage;
    builtInitialForce_ = initialForce;
    builtSeeTarget_ = SeeTarget;
    combat::poolSpawns(scene(), {explosion, clusterBomb});
    names::readOffline(Offline);
    takeCreationData();
}

// Restores first and multiplies afterwards. With damage 100 and a multiplier of 1.5, each use
// gives 150 rather than 225 on the second.
void Projectile::onReuse() {
    damage = builtDamage_;
    initialForce = builtInitialForce_;
    SeeTarget = builtSeeTarget_;
    lifeTimer = 0;
    targetListUpdateTimer = 0;
    enemyList.clear();
    exploded_ = false;
    names::readOffline(Offline);
    takeCreationData();
}

void Projectile::takeCreationData() {
    // Another player's round: its launcher's warm-up multipliers came with its creation (the
    // launcher's own copy gets them as messages). Two finite numbers, or nothing is changed.
    NetworkView* v = getComponent<NetworkView>();
    if (!v || v->isMine() || v->instantiationData.size() != 2) return;
    // These locals are the multipliers and hide the member damage, which MultiplyDamage changes
    // below. Both are checked before either is applied, so bad data cannot scale only one value.
    const auto damage = v->instantiationData[0].as<float>();
    const auto force = v->instantiationData[1].as<float>();
    if (!damage || !force || !std::isfinite(*damage) || !std::isfinite(*force)) return;
    MultiplyDamage(*damage);
    MultiplyInitialForce(*force);
}

void Projectile::start() {
    enemyList = combat::findTargets(seekTag);
    targetListUpdateTimer = 0;
    combat::launch(*this, initialForce);
    if (canJumpOut)
        if (Transform* cam = Camera.get(); cam && Rocket) cam->setParent(Rocket->parent(), true);
}

void Projectile::MultiplyDamage(float amount) { damage *= amount; }
void Projectile::MultiplyInitialForce(float amount) { initialForce *= amount; }
void Projectile::active_ai_rocket() { SeeTarget = true; }
void Projectile::deactive_ai_rocket() { SeeTarget = false; }

void Projectile::refreshTargets() { enemyList = combat::findTargets(seekTag); }

void Projectile::update() {
    if (exploded_) return;
    Transform& t = transform();
    const float dt = Time::deltaTime();

    // Only the launching client steers its guided missile; the other copies follow its stream.
    const bool steered = Kornet && combat::actsForRoom(gameObject());
    if (steered) {
        // Without a sensitivity slider the axes steer at full strength.
        float sensitivity = Sen ? Sen->value() : 1.0f;
        float h = OnScreenInput::getAxis(names::input::HorizontalKornet) * sensitivity;
        float v = OnScreenInput::getAxis(names::input::VerticalKornet) * sensitivity;
        if (v != 0.0f) t.rotate(Vec3{-v, h, 0});
    }

    const combat::SeekFrame frame = combat::fly(*this, dt, projectileType == ProjectileType::Seeker);
    if (!frame.seek) return;
    if (frame.refreshTargets) refreshTargets();
    if (Kornet) {
        // Each live target in the list turns the missile in list order, so with several targets
        // the later turns start from the result of the earlier ones. The rate is scaled by frame
        // time: 20 at 0.02 s gives 0.4 per turn.
        for (const auto& ref : enemyList) {
            GameObject* target = ref.get();
            if (target && SeeTarget && steered) combat::turnToward(t, target->transform().position(), KornetLockRate * dt);
        }
        // This check is outside the steered condition, so each client's copy ends here on its own,
        // and Explode decides what that copy may do. The return keeps a Kornet out of the general
        // seeking below.
        if (t.position().y < heightLimit) Explode(t.position());
        return;
    }
    combat::turnToward(t, combat::seekAim(t.position(), t.forward(), enemyList, AimReach), seekRate * dt);
}

// exploded_ is set before anything else, so a second call during the same explosion returns at
// once. Removal comes last because the spawns still need this object's pose and its ownership.
void Projectile::Explode(const Vec3& position) {
    if (exploded_) return;
    exploded_ = true;
    GameObject& self = gameObject();
    if (!combat::actsForRoom(self)) {
        // Another client launched it: its explosion and its removal come from there. This
        // copy stops where it is.
        self.setActive(false);
        return;
    }
    if (explosion) combat::spawnShared(explosion, position, Quat::identity(), self, Offline);
    // The loop includes its upper bound: clusterBombNum 3 makes four bombs, 0 makes one, and a
    // negative number makes none. They start at the rocket's own pose, not at the contact point
    // given to the explosion.
    if (projectileType == ProjectileType::ClusterBomb && clusterBomb && clusterBombNum >= 0) {
        const Vec3 at = transform().position();
        const Quat rot = transform().rotation();
        for (int i = 0; i <= clusterBombNum; ++i) combat::spawnShared(clusterBomb, at, rot, self, Offline);
    }
    combat::removeShared(self, Offline);
}

void Projectile::onCollisionEnter(const Collision& collision) {
    // Several contacts in one step (or in one frame) still make one explosion.
    if (exploded_) return;
    Explode(collision.getContact(0).point);
    GameObject* hit = collision.gameObject;
    // Explode returns normally on copies that do not act for the room, so their direct hits still
    // send damage to the local copy of the target. The hit object gets both messages, and the
    // amount is negative because receivers add it.
    if (damageType != DamageType::Direct || !hit) return;
    sendMessageUpwards(*hit, names::msg::ChangeHealthCarEnemy, -damage);
    sendMessageUpwards(*hit, names::msg::ChangeHealth, -damage);
    // After striking anything not tagged as water or ground, the camera drops its local rotation
    // and turns to face the object that was hit.
    if (Kornet && !hit->compareTag(names::tag::water) && !hit->compareTag(names::tag::Ground))
        if (Transform* cam = Camera.get()) {
            cam->setLocalEulerAngles(Vec3{});
            cam->lookAt(hit->transform());
        }
}

} // namespace kv
