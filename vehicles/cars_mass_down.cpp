/*
 * Reacts to colliders entering and leaving a trigger volume, and does its continuous work in
 * update(). The trigger handlers keep two counted lists, one of vehicle bodies and one of heads.
 * Gravity changes only when a body's count starts or ends, while update() sends damage for each
 * listed head. Enemies are not listed: they are moved away on entry.
 */
#include "vehicles/cars_mass_down.h"

#include <algorithm>
#include <string_view>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv {

namespace {

constexpr std::string_view kFloatingTags[] = {"Toyota16", "Serlion", "TF", "Toyota27"};

bool floats(const GameObject& o) {
    return std::any_of(std::begin(kFloatingTags), std::end(kFloatingTags),
                       [&](std::string_view t) { return o.compareTag(t); });
}

// Adds one collider of `what`; true when it is the first.
template <class H, class T>
bool enter(std::vector<H>& held, T* what) {
    // An object with several colliders enters once per collider. With two, the first call adds it
    // with count 1 and returns true, the second makes it 2 and returns false.
    for (H& h : held)
        if (h.what.get() == what) return ++h.colliders, false;
    held.push_back(H{what, 1});
    return true;
}

// Removes one collider of `what`; true when it was the last.
template <class H, class T>
bool leave(std::vector<H>& held, T* what) {
    for (auto it = held.begin(); it != held.end(); ++it)
        if (it->what.get() == what) {
            // With a count of 2, the first exit leaves 1 and returns false; the second reaches 0,
            // erases the entry and returns true.
            if (--it->colliders > 0) return false;
            held.erase(it);
            return true;
        }
    // Something never counted in is reported as not the last, so the caller changes nothing for
    // it.
    return false;
}

// The tagged collider sits on a child object, so the body is looked for on its direct parent only;
// a collider without a parent gives null.
Rigidbody* bodyOfParent(Collider& c) {
    Transform* parent = c.transform().parent();
    return parent ? parent->gameObject().getComponent<Rigidbody>() : nullptr;
}

} // namespace

void cars_mass_down::start() {
    // Fog starts off with its colour and density already set, so update() only has to switch it.
    RenderSettings::setFog(false);
    RenderSettings::setFogColor(Color(0.2f, 0.4f, 0.8f, 0.5f));
    RenderSettings::setFogDensity(0.1f);
}

void cars_mass_down::update() {
    Camera* cam = Camera::main();
    player = cam ? &cam->transform() : nullptr;
    if (Transform* p = player.get()) {
        const float h = p->position().y;
        // The gap between the two heights stops flicker at the surface: with the defaults, a
        // camera at 15.005 changes nothing.
        if (h <= fogOnAtOrBelow) RenderSettings::setFog(true);
        else if (h >= fogOffAtOrAbove) RenderSettings::setFog(false);
    }
    // Removed heads (a soldier gone) drop out of the set.
    std::erase_if(heads_, [](const Held<GameObject>& h) { return !h.what; });
    // The default damage of 1 gives -0.002 for each head in each frame.
    const Value amount(damage / -500.0f);
    for (const Held<GameObject>& h : heads_) sendMessageUpwards(*h.what, names::msg::ChangeHealth, amount);
}

void cars_mass_down::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag(names::tag::EnemyAIChaser)) {
        // Both handles must be set before the call, because EnemyOutOfWater() works on them and
        // takes no arguments.
        EnemyPrefab = &o;
        enemyRigidBody = o.getComponent<Rigidbody>();
        EnemyOutOfWater();
    } else if (floats(o)) {
        if (Rigidbody* rb = bodyOfParent(other)) {
            if (enter(bodies_, rb)) rb->setUseGravity(false);
            car_rigidbody = rb;
        }
    } else if (o.compareTag(names::tag::PlayerHead)) {
        enter(heads_, &o);
        _player = &o;
        // The control script is looked for on the topmost object of the soldier, so the climb goes
        // on until there is no parent.
        Transform* root = &o.transform();
        while (root->parent()) root = root->parent();
        _playerHealthScript = root->gameObject().getComponent<ThirdPersonUserControl>();
    }
}

void cars_mass_down::onTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    if (floats(o)) {
        if (Rigidbody* rb = bodyOfParent(other); rb && leave(bodies_, rb)) rb->setUseGravity(true);
    } else if (o.compareTag(names::tag::PlayerHead)) {
        leave(heads_, &o);
        // If another head has come in since, that one stays recorded.
        if (_player.get() == &o) _player = nullptr;
    }
}

void cars_mass_down::EnemyOutOfWater() {
    // Stops the body first, so the enemy does not arrive at the spawn point with its old speed.
    if (Rigidbody* rb = enemyRigidBody.get()) rb->setVelocity(Vec3{});
    GameObject* enemy = EnemyPrefab.get();
    if (!enemy || EnemySpawnPoints.empty()) return;
    const int i = Random::range(0, static_cast<int>(EnemySpawnPoints.size()));
    if (Transform* at = EnemySpawnPoints[static_cast<std::size_t>(i)].get())
        enemy->transform().setPositionAndRotation(at->position(), Quat::identity());
}

} // namespace kv
