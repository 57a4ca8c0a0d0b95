// The bot's cover: hurt below a threshold, it runs to the far side of the nearest building or
// vehicle, seen from the enemy, waits there a while (reloading if it needs to), then fights on.
#include <cmath>
#include <limits>

#include "app/BotSoldier.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputChannel.h"
#include "engine/physics/Collider.h"

namespace kv::app {

namespace {
// Metres kept between the soldier and the side of its cover.
constexpr float kBehindBy = 1.5f;
// Cover farther than this is no cover: the bot fights on instead.
constexpr float kCoverWithin = 40;

Vec3 level(const Vec3& v) { return {v.x, 0, v.z}; }
} // namespace

bool BotSoldier::coverPoint(Scene& s, const Vec3& from, const Vec3& threat, Vec3& point) const {
    float best = std::numeric_limits<float>::max();
    bool found = false;
    auto consider = [&](GameObject& o) {
        if (o.isDestroyed() || !o.activeInHierarchy()) return;
        const Collider* c = o.getComponent<Collider>();
        if (!c || c->isTrigger()) return;
        const Bounds b = c->bounds();
        Vec3 away = level(b.center - threat);
        away = away.sqrMagnitude() > 1e-4f ? away.normalized() : Vec3::back();
        // Far enough behind the box along the line from the enemy to clear its widest side.
        const float reach = std::max(b.extents.x, b.extents.z) + kBehindBy;
        const Vec3 p = level(b.center) + away * reach;
        const float d = Vec3::distance(p, level(from));
        if (d < best && d < kCoverWithin) {
            best = d;
            point = p;
            found = true;
        }
    };
    for (GameObject* o : s.findAllWithTag(names::tag::Building_collidor)) consider(*o);
    for (GameObject* o : s.findAllWithTag(names::tag::Car)) consider(*o);
    return found;
}

bool BotSoldier::takeCover(Scene& s, InputChannel& pad, float health, double now) {
    Transform& me = soldier_->transform();
    if (!covering_) {
        if (health <= 0 || health >= coverBelowHealth || now < coverAgainAt_) return false;
        GameObject* enemy = enemy_.get();
        if (!enemy || enemy->isDestroyed()) enemy = nearestEnemy(s, me.position());
        if (!enemy || !coverPoint(s, me.position(), enemy->transform().position(), coverAt_)) {
            coverAgainAt_ = now + coverAgainAfter;
            return false;
        }
        covering_ = true;
        coverSince_ = -1;
        holdFire(pad, false);
        engaged_ = false;
    }
    activity_ = Activity::TakingCover;
    if (coverSince_ < 0) {
        if (!walk(pad, coverAt_, nullptr, 1.0f, now)) return true;
        coverSince_ = now;
    }
    stand(pad);
    if (now - coverSince_ < coverFor) return true;
    covering_ = false;
    coverAgainAt_ = now + coverAgainAfter;
    return false;
}

} // namespace kv::app
