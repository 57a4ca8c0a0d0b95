// The bot's healing: hurt below a threshold, it walks to the nearest healing point it can reach
// (a first-aid desk, or the ambulance's stretcher or bed, whichever is nearer), stands in its
// volume (on the stretcher it lies down with the "HelalSet" button, on the bed by itself) until
// its health is up again, gets up and fights on. It counts the hit points the point gave it.
#include <limits>

#include "app/BotSoldier.h"
#include "app/BotControls.h"
#include "combat/HealingVolume.h"
#include "combat/Srair_health_helal.h"
#include "combat/desk_health_helal.h"
#include "vehicles/Player_Embalnce.h"
#include "vehicles/SrairCode.h"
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
// The ambulance's volumes reach out behind its tailgate: the bot walks to this far behind their
// middle, metres.
constexpr float kBehindTheTailgate = 1.0f;
// Presses of "HelalSet" that fail to stand the soldier up before the bot gives up on it.
constexpr int kMostGetUpTries = 20;

// The stretcher of an ambulance healing point, or null for a desk.
Player_Embalnce* stretcherOf(GameObject* point) { return point ? point->getComponent<Player_Embalnce>() : nullptr; }

// Where the bot walks to reach `point`.
Vec3 approachOf(GameObject& point) {
    if (!stretcherOf(&point)) return point.transform().position();
    const Transform& vehicle = point.transform().root();
    return point.transform().position() - vehicle.forward() * kBehindTheTailgate;
}
} // namespace

GameObject* BotSoldier::nearestHealingPoint(Scene& s, const Vec3& from) const {
    GameObject* best = nullptr;
    float bestDistance = healWithin;
    auto consider = [&](HealingVolume& v) {
        GameObject& o = v.gameObject();
        if (!o.activeInHierarchy() || o.isDestroyed() || !v.enabled()) return;
        const float d = Vec3::distance(level(approachOf(o)), level(from));
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    };
    // The desks, and the ambulances' stretchers and beds that lie free.
    for (desk_health_helal* v : s.findObjectsOfType<desk_health_helal>()) consider(*v);
    for (Srair_health_helal* v : s.findObjectsOfType<Srair_health_helal>())
        if (const Player_Embalnce* p = stretcherOf(&v->gameObject()); p && !p->InTheCar) consider(*v);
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
        getUpTries_ = 0;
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
    Player_Embalnce* stretcher = stretcherOf(point);
    const bool lying = stretcher && stretcher->InTheCar && inside;
    const bool done = !point || health >= healedAt || health >= static_cast<float>(control_->maxHealth);
    if (done || now - healSince_ > kWalkAtMost + healFor) {
        // Up from the stretcher first: its button stands the soldier beside the ambulance.
        if (lying && getUpTries_ < kMostGetUpTries) {
            ++getUpTries_;
            stand(pad);
            pad.tap(Name(names::input::HelalSet));
            return true;
        }
        healing_ = false;
        getUpTries_ = 0;
        healAgainAt_ = now + healAgainAfter;
        stand(pad);
        return false;
    }
    if (!inside) {
        walk(pad, approachOf(*point), point, 0.3f, now);
        return true;
    }
    stand(pad);
    // On the stretcher the bot lies down with its button; the bed lays it down by itself.
    if (stretcher && !stretcher->InTheCar && !point->getComponent<SrairCode>() && stretcher->trigger) {
        pad.tap(Name(names::input::HelalSet));
    }
    return true;
}

} // namespace kv::app
