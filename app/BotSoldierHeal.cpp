// The bot's healing: hurt below a threshold, it walks to the nearest healing point it can reach
// (a first-aid desk), stands in its volume until its health is up again,
// then fights on. It counts the hit points the point gave it.
#include <limits>

#include "app/BotSoldier.h"
#include "combat/HealingVolume.h"
#include "combat/desk_health_helal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputChannel.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv::app {

namespace {
Vec3 level(const Vec3& v) { return {v.x, 0, v.z}; }
// A frame's gain above this is the downed state's refill, not healing.
constexpr float kMostHealedPerFrame = 2;
// Walking to a point that takes longer than this gives up on it, seconds.
constexpr double kWalkAtMost = 40;
} // namespace

GameObject* BotSoldier::nearestHealingPoint(Scene& s, const Vec3& from) const {
    GameObject* best = nullptr;
    float bestDistance = healWithin;
    // The desks: a soldier stands in front of one (an ambulance's beds lie inside the vehicle).
    for (desk_health_helal* v : s.findObjectsOfType<desk_health_helal>()) {
        GameObject& o = v->gameObject();
        if (!o.activeInHierarchy() || o.isDestroyed() || !v->enabled()) continue;
        const float d = Vec3::distance(level(o.transform().position()), level(from));
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    }
    return best;
}

void BotSoldier::countHealing(float health) {
    GameObject* point = healPoint_.get();
    HealingVolume* v = point ? point->getComponent<HealingVolume>() : nullptr;
    const bool inside = v && v->can_incrase_health && v->user.get() == control_.get();
    if (inside && lastHealth_ >= 0) {
        const float gain = health - lastHealth_;
        if (gain > 0 && gain <= kMostHealedPerFrame) healed_ += gain;
    }
    lastHealth_ = health;
}

bool BotSoldier::heal(Scene& s, InputChannel& pad, float health, double now) {
    Transform& me = soldier_->transform();
    if (!healing_) {
        if (health <= 0 || health >= healBelowHealth || now < healAgainAt_) return false;
        GameObject* point = nearestHealingPoint(s, me.position());
        if (!point) {
            healAgainAt_ = now + healAgainAfter;
            return false;
        }
        healing_ = true;
        healPoint_ = point;
        healSince_ = now;
        holdFire(pad, false);
        engaged_ = false;
        covering_ = false;
    }
    activity_ = Activity::Healing;
    GameObject* point = healPoint_.get();
    HealingVolume* v = point ? point->getComponent<HealingVolume>() : nullptr;
    const bool inside = v && v->can_incrase_health && v->user.get() == control_.get();
    const bool done = !point || health >= healedAt || health >= static_cast<float>(control_->maxHealth);
    if (done || now - healSince_ > kWalkAtMost + healFor) {
        healing_ = false;
        healAgainAt_ = now + healAgainAfter;
        stand(pad);
        return false;
    }
    if (!inside) {
        walk(pad, point->transform().position(), point, 0.3f, now);
        return true;
    }
    stand(pad);
    return true;
}

} // namespace kv::app
