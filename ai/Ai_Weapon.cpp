/*
 * Aims and fires the gun of an enemy vehicle and places its on-screen marker. On the copy that
 * runs the enemy, update() picks targets and calls engage(), which turns the gun and lets
 * CheckForUserInput() decide on a shot; Fire() or Launch() then carries it out once countShot()
 * has granted a round. The shared clock is fireTimer: it grows with frame time, a shot sets it to
 * 0 and a reload sets it below 0. Other copies skip this and show what onSerialize() received.
 */
#include "ai/Ai_Weapon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/EnemyAuthority.h"
#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "combat/Hitscan.h"
#include "combat/Magazine.h"
#include "battle/networkleaveRoom.h"
#include "combat/ImpactTable.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/AICarController.h"

namespace kv {

namespace {
const Name kChangeHealth(names::msg::ChangeHealth);
constexpr const char* kNoProjectile =
    "Projectile to be instantiated is null.  Make sure to set the Projectile field in the inspector.";
// Heavy guns fire five shots a second until the battle has seen this many kills.
constexpr int kFastFireFromKill = 50;
constexpr float kHeavyGunInterval = 0.2f;
// A target this far below the gun (vertical metres) leaves the barrel's elevation alone.
constexpr float kLowestElevation = -1.2f;
constexpr float kWheelTilt = 0.1f;
constexpr std::size_t kPodRockets = 12;
// Nearer than this along the camera's view (or behind it), the marker is faint.
constexpr float kFaintMarkerDepth = 200;
} // namespace

void Ai_Weapon::awake() {
    Instance_Ai_Weapon = this;
    names::readOffline(Offline);
}

void Ai_Weapon::start() {
    if (Camera* cam = Camera::main()) target = &cam->transform();
    if (Transform* barrel = PartToRotateUpAndDown.get()) Sbatana = barrel->localRotation();

    GameManager* gm = GameManager::Instance.get().get();
    GameManagerOffline* single = GameManagerOffline::Instance.get().get();
    const int kills = gm ? gm->aliveEnemy : 0;
    // The count is read once, so a gun keeps its rate for life. Without a GameManager it is 0 and
    // a heavy gun takes the short interval; at 50 or more the gun keeps the actualROF it was set
    // up with.
    if (kills < kFastFireFromKill && (Ammo14_1 || Ammo14_2 || Ammo23)) actualROF = kHeavyGunInterval;
    fireTimer = 0;
    currentAmmo = ammoCapacity;
    // playOnce() looks for an audio source on this object and stays silent without one.
    if (!getComponent<AudioSource>()) gameObject().addComponent<AudioSource>()->playOnAwake = false;
    // The three spots fall back to the gun's own transform, so a gun with none assigned still
    // fires from its own position.
    if (!raycastStartSpot) raycastStartSpot = &transform();
    if (!projectileSpawnSpot) projectileSpawnSpot = &transform();
    if (!muzzleEffectsPosition) muzzleEffectsPosition = &transform();
    if (Image* marker = img.get()) marker->alphaHitTestMinimumThreshold = 0.001f;

    // The enemy's view streams this gun too (it woke after the view, so the view did not find it).
    if (NetworkView* view = gameObject().getComponentInParent<NetworkView>()) {
        // The check keeps the gun from being observed twice when the view already lists it.
        bool listed = false;
        for (const Ref<Component>& c : view->observed) listed = listed || c.get() == this;
        if (!listed) view->observed.emplace_back(this);
    }

    auto* match = scene().findObjectOfType<StartGameManager>();
    // Enemies hold their fire until the match start has released the battle; a gunner that
    // arrives after the death camera came up stays silent as the others did.
    if (match) canFire = match->carFireAi && !scene().findObjectOfType<networkleaveRoom>();

    // Either battle manager will do. Only the first missing part is named, so a gun without a
    // match start manager and a driver reports just the former.
    const char* missing = !gm && !single ? "battle manager"
                          : !match       ? "match start manager"
                          : !AiCarController ? "vehicle driver"
                                             : nullptr;
    if (missing) {
        // update() returns at once from now on, so an idle gun does not move its marker either.
        idle_ = true;
        Log::warning("enemy gunner '" + gameObject().name() + "' has no " + missing + "; it stays idle");
    }
}

void Ai_Weapon::update() {
    if (idle_) return;
    if (!ai::runsEnemy(*this)) {
        showRockets();
        updateMarker();
        return;
    }
    const float dt = Time::deltaTime();

    // UpdateEnemyList() sets the timer back to 0. The engine is tried at the same pace, and only
    // once the gun may fire, so the vehicle does not set off before the battle is released.
    if (targetListUpdateTimer >= targetListUpdateRate) {
        UpdateEnemyList();
        if (AICarController* car = AiCarController.get())
            if (canFire && car->EnemyAiCar && !car->engineRunning()) car->StartEngine();
    }
    targetListUpdateTimer += dt;

    // A Semi trigger is let go for the whole frame after its shot.
    if (triggerHeld_ && Time::frameCount() > shotFrame_ + 1) triggerHeld_ = false;

    bool engagedMissile = false;
    for (const Ref<GameObject>& missile : kornetList)
        if (GameObject* m = missile.get(); m && !m->isDestroyed()) {
            // Each live missile gets its own turning step and shot decision within the frame, and
            // the last one stays as the target. The list can be older than this frame, hence the
            // test for destroyed objects.
            target = &m->transform();
            engage(m->transform());
            engagedMissile = true;
        }
    if (!engagedMissile) {
        Camera* cam = Camera::main();
        target = cam ? &cam->transform() : nullptr;
        if (Transform* t = target.get()) engage(*t);
    }

    // Eases the accuracy back by a share of the remaining gap: from 70 toward 80 at a rate of 0.1
    // and a frame of 0.02 s, the share is 0.002 and the result 70.02.
    currentAccuracy = Mathf::lerp(currentAccuracy, accuracy, accuracyRecoverRate * dt);

    showRockets();

    // Advanced after the engagement, so a shot is judged by the time gathered up to the previous
    // frame.
    fireTimer += dt;
    // An empty store leaves the gun dry, since no reload is begun.
    if (reloadAutomatically && currentAmmo < 1 && AmmunitionStore != 0) Reload();

    updateMarker();
}

void Ai_Weapon::showRockets() {
    if (type != WeaponTypeS::Rajema) return;
    // Rocket k shows while at least k rounds are left: with 5 rounds, rockets 1 to 5 are on and
    // the others off. The smaller bound protects a shorter list.
    for (std::size_t k = 1; k <= std::min(kPodRockets, EmpetyBullett1.size()); ++k)
        if (GameObject* rocket = EmpetyBullett1[k - 1].get()) rocket->setActive(static_cast<int>(k) <= currentAmmo);
}

void Ai_Weapon::onSerialize(NetStream& stream, bool writing) {
    Transform* turret = partToRotateLeftAndRight.get();
    Transform* barrel = PartToRotateUpAndDown.get();
    if (writing) {
        // Writer and reader must keep the same order: turret in world space, barrel in local
        // space, then rounds. A missing part still sends an identity rotation so that the later
        // values keep their places.
        stream.send(turret ? turret->rotation() : Quat::identity());
        stream.send(barrel ? barrel->localRotation() : Quat::identity());
        stream.send(currentAmmo);
        return;
    }
    // All three values are taken before any is tested, so the state changes completely or not at
    // all.
    const auto t = stream.receive().as<Quat>();
    const auto b = stream.receive().as<Quat>();
    const auto rounds = stream.receive().as<int>();
    // A short or broken stream changes nothing.
    if (!t || !b || !rounds || !t->isFinite() || !b->isFinite()) return;
    if (turret) turret->setRotation(t->normalized());
    if (barrel) barrel->setLocalRotation(b->normalized());
    currentAmmo = *rounds;
}

void Ai_Weapon::onDestroy() {
    // A gun removed before its start() leaves the marker image in place.
    if (!started()) return;
    if (Image* marker = img.get()) scene().destroy(&marker->gameObject());
}

void Ai_Weapon::UpdateEnemyList() {
    // Rebuilt from nothing each time, so missiles that are gone drop out and none is listed twice.
    kornetList.clear();
    for (GameObject* o : scene().findAllWithTag(seekTag_kornet)) kornetList.emplace_back(o);
    Camera* cam = Camera::main();
    enemyList = cam ? &cam->transform() : nullptr;
    targetListUpdateTimer = 0;
}

void Ai_Weapon::engage(Transform& aim) {
    const float dt = Time::deltaTime();
    const Vec3 d = aim.position() - transform().position();
    // Out of range the gun neither turns nor fires, and a burst pause does not advance, because it
    // is counted inside this call.
    if (d.magnitude() >= range) return;

    float heading = transform().eulerAngles().y;
    // A target at the gun itself gives no direction to turn to.
    if (d.sqrMagnitude() > 1e-8f) {
        const Quat q = Quat::lookRotation(d);
        if (Transform* turret = partToRotateLeftAndRight.get()) {
            // Covers a share of the remaining angle: a turnSpeed of 10 and a frame of 0.02 s give
            // 0.2 of the way. Only the yaw of the result is kept, so the turret stays level.
            const Quat r = Quat::slerp(turret->rotation(), q, turnSpeed * dt);
            heading = r.eulerAngles().y;
            turret->setRotation(Quat::euler(0, heading, 0));
        }
        if (Transform* barrel = PartToRotateUpAndDown.get()) {
            // Only the pitch of this blend is used, as the sideways aim belongs to the turret.
            const Quat e = Quat::slerp(barrel->localRotation(), q, turnSpeed * dt);
            if (d.y > kLowestElevation) barrel->setLocalRotation(Quat::euler(e.eulerAngles().x, Sbatana.y, Sbatana.z));
        }
    }

    CheckForUserInput();

    // In the frame of a shot the timer has just been set to 0, so the wheels drop back to rest; in
    // the next frame it is positive and they tilt again. This makes the vehicle rock with each
    // shot. During a reload the timer is negative and the wheels rest.
    if (currentAmmo > 0 && canFire && fireTimer > 0) {
        tiltWheels(heading);
    } else {
        for (Ref<Transform>& w : wheels)
            if (Transform* t = w.get()) t->setLocalPosition(Vec3::zero());
    }
}

bool Ai_Weapon::ready() const {
    // A reload needs no flag of its own: it makes the timer negative, which stays below any
    // actualROF of 0 or more.
    return fireTimer >= actualROF && burstCounter < burstRate && canFire && !triggerHeld_;
}

void Ai_Weapon::CheckForUserInput() {
    if (ready()) {
        if (type == WeaponTypeS::Raycast) Fire();
        else Launch();
    }
    // Runs right after the shot that fills the burst. With a burstPause of 0 the counter is
    // cleared in that same call, so bursts follow without a gap. A longer pause runs alongside
    // fireTimer, and the longer of the two waits decides.
    if (burstCounter >= burstRate) {
        burstTimer += Time::deltaTime();
        if (burstTimer >= burstPause) {
            burstCounter = 0;
            burstTimer = 0;
        }
    }
}

void Ai_Weapon::tiltWheels(float h) {
    struct Row {
        float from, to;
        float y[4];
    };
    // Each row holds a heading sector and the height of wheels 0 to 3. The side rows set even
    // wheels against odd ones, the back row the first pair against the second.
    const Row rows[3] = {
        {A_Left, b_Left, {kWheelTilt, -kWheelTilt, kWheelTilt, -kWheelTilt}},
        {A_Right, b_Right, {-kWheelTilt, kWheelTilt, -kWheelTilt, kWheelTilt}},
        {A_back, b_back, {-kWheelTilt, -kWheelTilt, kWheelTilt, kWheelTilt}},
    };
    for (const Row& row : rows) {
        // Both bounds are excluded, so equal ones, like the default 10 and 10, switch a row off.
        // If sectors overlap, the later row overwrites the earlier; a heading in none of them
        // leaves the wheels as they are.
        if (!(row.from < h && h < row.to)) continue;
        for (std::size_t i = 0; i < wheels.size(); ++i)
            if (Transform* t = wheels[i].get()) t->setLocalPosition({0, row.y[i], 0});
    }
}

bool Ai_Weapon::countShot() {
    // Timer and burst advance even when the magazine turns out empty, so a dry gun also waits for
    // actualROF before it tries again.
    fireTimer = 0;
    ++burstCounter;
    if (auto_ == FIRING::Semi) {
        triggerHeld_ = true;
        // For a shot in frame 100, update() still finds the trigger held in frame 101 and lets it
        // go in frame 102, before that frame's shot decision.
        shotFrame_ = Time::frameCount();
    }
    // An empty magazine fires nothing; the reload brings the next one.
    if (magazineEmpty()) return false;
    // One round pays for the whole shot, however many rays or projectiles shotPerRound asks for.
    if (!infiniteAmmo) --currentAmmo;
    return true;
}

void Ai_Weapon::Fire() {
    // The round is spent before any ray is cast, so a miss costs as much as a hit. Each ray gets
    // its own spread direction and can strike a different object.
    if (!countShot()) return;
    Transform& spot = raycastStartSpot ? *raycastStartSpot : transform();
    for (int i = 0; i < shotPerRound; ++i) {
        const Vec3 direction = combat::spreadRound(spot.forward(), currentAccuracy, accuracyDropPerShot);
        RaycastHit hit;
        GameObject* hitObject = combat::castRound(spot.position(), direction, range, hit);
        if (!hitObject) continue;
        // The enemy's own soldiers are never hurt by its guns.
        if (!hitObject->compareTag(names::tag::EnemyAIChaser)) sendMessageUpwards(*hitObject, kChangeHealth, -power);
        // The damage message may have destroyed the object, and a decal must not be attached to it
        // then.
        if (hitObject->isDestroyed()) continue;
        HandleHit(hit);
        if (makeHitEffects)
            for (const Template* t : hitEffects)
                if (t) scene().instantiatePooled(*t, hit.point, combat::onSurface(hit.normal));
    }
    muzzleAndShell();
    playOnce(fireSound);
}

void Ai_Weapon::HandleHit(const RaycastHit& hit) {
    const Collider* collider = hit.collider.get();
    // A collider without a material gets no surface decal; the general hit effects in Fire() do
    // not depend on this.
    if (!collider || !collider->material()) return;
    // Water-filled surfaces count whether or not they are trigger volumes.
    switch (ImpactTable::offline(collider->materialName(), true)) {
    case ImpactSurface::Metal: SpawnDecal(hit, metalHitEffect); break;
    case ImpactSurface::Sand: SpawnDecal(hit, sandHitEffect); break;
    case ImpactSurface::Stone: SpawnDecal(hit, stoneHitEffect); break;
    case ImpactSurface::Water: SpawnDecal(hit, waterHitEffect); break;
    case ImpactSurface::Glass: SpawnDecal(hit, GlassHitEffect); break;
    case ImpactSurface::Iron: SpawnDecal(hit, IronHitEffect); break;
    case ImpactSurface::None: break;
    }
}

void Ai_Weapon::SpawnDecal(const RaycastHit& hit, const Template* decal) {
    GameObject* on = hit.gameObject();
    if (!decal || !on) return;
    GameObject* made = scene().instantiatePooled(*decal, hit.point, Quat::lookRotation(hit.normal));
    // Parented with its world placement kept, so the mark stays at the hit point and travels along
    // with a moving object.
    if (made) made->transform().setParent(&on->transform(), true);
}

void Ai_Weapon::Launch() {
    if (!countShot()) return;
    Transform& at = projectileSpawnSpot ? *projectileSpawnSpot : transform();
    for (int i = 0; i < shotPerRound; ++i) {
        // A missing projectile does not call off the shot: the round is already spent, and flash,
        // shell and sound still follow. The warning is logged once, not for every shot.
        if (!projectile) {
            Log::once(LogLevel::Warning, "ai-weapon-noprojectile", kNoProjectile);
            continue;
        }
        scene().instantiatePooled(*projectile, at.position(), at.rotation());
    }
    muzzleAndShell();
    playOnce(fireSound);
}

void Ai_Weapon::Reload() {
    combat::reload(currentAmmo, AmmunitionStore, ammoCapacity);
    // The wait lies in the timer alone: with a reloadTime of 2 and an actualROF of 0.2, the next
    // shot is possible about 2.2 seconds later.
    fireTimer = -reloadTime;
    playOnce(reloadSound);
}

void Ai_Weapon::muzzleAndShell() {
    if (makeMuzzleEffects && !muzzleEffects.empty()) {
        const auto n = static_cast<int>(muzzleEffects.size());
        // The upper bound is exclusive, which keeps the index inside the list. A null entry, like
        // the single one in the default list, gives no flash.
        if (const Template* flash = muzzleEffects[static_cast<std::size_t>(Random::range(0, n))]) {
            Transform& at = muzzleEffectsPosition ? *muzzleEffectsPosition : transform();
            scene().instantiatePooled(*flash, at.position(), at.rotation());
        }
    }
    if (!spitShells || !shell) return;
    Transform* at = shellSpitPosition.get();
    if (!at) return;
    GameObject* made = scene().instantiatePooled(*shell, at->position(), at->rotation());
    const float r = shellTorqueRandom;
    // The push runs along the shell's own x axis. With a force of 1 and a random part of 0.5 it
    // lies between 1 and 1.5, while the torques vary to both sides of their base value.
    const Vec3 push(shellSpitForce + Random::range(0.0f, shellForceRandom), 0, 0);
    const float tx = shellSpitTorqueX + Random::range(-r, r);
    const float ty = shellSpitTorqueY + Random::range(-r, r);
    if (Rigidbody* body = made ? made->getComponent<Rigidbody>() : nullptr) {
        // A case from the pool leaves the port at rest, as a new one does.
        body->setVelocity(Vec3::zero());
        body->setAngularVelocity(Vec3::zero());
        body->addRelativeForce(push, ForceMode::Impulse);
        body->addRelativeTorque(Vec3(tx, ty, 0), ForceMode::Impulse);
    }
}

void Ai_Weapon::playOnce(const std::string& clip) {
    if (clip.empty()) return;
    if (AudioSource* a = getComponent<AudioSource>()) a->playOneShot(clip);
}

void Ai_Weapon::updateMarker() {
    Image* marker = img.get();
    Camera* cam = Camera::main();
    if (!marker || !cam) return;
    float h = 0, v = 0;
    if (RectTransform* r = marker->rectTransform()) {
        h = r->rect().width / 2;
        v = r->rect().height / 2;
    }
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Screen::height());
    const Vec3 enemy = transform().position();
    const Vec3 p = cam->worldToScreenPoint(enemy + offset);
    const Transform& camera = cam->transform();
    // Depth is measured along the view direction, not as straight distance, so it is negative for
    // an enemy behind the camera.
    const float depth = Vec3::dot(enemy - camera.position(), camera.forward());
    float x = p.x;
    // Behind the camera the projection is mirrored, so the marker goes to the opposite edge. On a
    // screen 1920 wide with h at 50, a p.x of 600 gives 1870 and a p.x of 1200 gives 50.
    if (depth < 0) x = p.x < static_cast<float>(Screen::width() / 2) ? W - h : h;
    // Clamping keeps the marker whole on a screen smaller than itself, too.
    const float px = std::max(h, std::min(x, W - h));
    // The lower bound is applied last and wins: with H at 60 and v at 40, the inner step gives at
    // most 20 and the outer one raises it to 40.
    const float py = std::max(v, std::min(p.y, H - v));
    marker->transform().setPosition({px, py, 0});
    // The distance is cut, not rounded: 49.9 reads as 49m.
    if (Text* read = meter.get())
        read->text = std::to_string(static_cast<long long>(std::trunc(Vec3::distance(enemy, camera.position())))) + "m";
    marker->color.a = depth < kFaintMarkerDepth ? 0.1f : 1.0f;
}

} // namespace kv
