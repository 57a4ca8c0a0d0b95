/*
 * Climbs from each collider through its parents, gathers the objects that listen for one of the
 * messages, and merges repeated finds into one entry.
 */
#include "combat/AreaDamage.h"

#include "combat/HealthMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace kv::combat {

std::vector<AreaHit> areaHits(std::span<const Ref<Collider>> colliders, const Vec3& centre, float damage,
                              std::span<const Name> messages) {
    std::vector<AreaHit> hits;
    for (const Ref<Collider>& ref : colliders) {
        // The handle reads null once its collider is gone, and that collider is skipped.
        const Collider* c = ref.get();
        if (!c) continue;
        const float amount = damage / falloffDistance(Vec3::distance(centre, c->transform().position()));
        for (Transform* t = &c->gameObject().transform(); t; t = t->parent()) {
            GameObject& o = t->gameObject();
            bool receives = false;
            for (Name m : messages) receives = receives || !o.messageReceivers(m).empty();
            if (!receives) continue;
            // Points into hits, so it must not be used after the push_back below, which may move
            // the elements.
            AreaHit* seen = nullptr;
            for (AreaHit& h : hits)
                if (h.receiver.get() == &o) seen = &h;
            // Colliders giving 10 and then 25 leave one entry of 25 in its original place.
            if (!seen) hits.push_back({&o, amount});
            else if (amount > seen->amount) seen->amount = amount;
        }
    }
    return hits;
}

} // namespace kv::combat
