// Collecting the contacts of a step: every touching point between two of our colliders, sorted
// into pairs in collider order.

#include <algorithm>

#include "engine/physics/internal/BulletWorld.h"

namespace kv::detail {

namespace {
constexpr float kContactSlop = 0.01f; // a solid pair closer than this is touching
} // namespace

ColliderProxy* WorldImpl::resolve(const btCollisionObject* obj, int childIndex) const {
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (tag->body && tag->solid) {
        auto& s = tag->body->solids;
        if (childIndex >= 0 && childIndex < static_cast<int>(s.size())) return s[static_cast<std::size_t>(childIndex)];
        if (s.size() == 1) return s[0];
    }
    return nullptr;
}

void WorldImpl::collectContacts() {
    found.clear();
    runs.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int nc = m->getNumContacts();
        if (nc == 0) continue;
        auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
        if (!t0 || !t1) continue;
        if (!t0->hasBody && !t1->hasBody) continue;
        bool openRun = false;
        for (int j = 0; j < nc; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderProxy* c0 = resolve(m->getBody0(), pt.m_index0);
            ColliderProxy* c1 = resolve(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trig = c0->trigger || c1->trigger;
            float d = pt.getDistance();
            if (trig ? d > 0.0f : d > kContactSlop) continue;
            if (!trig && !t0->dynamic && !t1->dynamic) continue;
            if ((t0->mixedLayers || t1->mixedLayers) && !layersCollide(1u << c0->layer, 1u << c1->layer)) continue;
            btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            btVector3 normal = pt.m_normalWorldOnB; // from body1 towards body0
            if (c0->id < c1->id) found.push_back({{c0->id, c1->id, trig}, c0, c1, point, normal, d});
            else found.push_back({{c1->id, c0->id, trig}, c1, c0, point, -normal, d});
            const PairKey& key = found.back().key;
            if (openRun && runs.back().key == key) ++runs.back().count;
            else runs.push_back({key, static_cast<std::uint32_t>(found.size() - 1), 1});
            openRun = true;
        }
    }
    // The contacts by pair, each pair's in Bullet's order: a stable sort of the few runs rather
    // than of every contact.
    std::sort(runs.begin(), runs.end(), [](const ContactRun& x, const ContactRun& y) {
        return x.key < y.key || (x.key == y.key && x.first < y.first);
    });

    contacts.clear();
    pairKeys.clear();
    pairs.clear();
    for (std::size_t r = 0; r < runs.size();) {
        const PairKey key = runs[r].key;
        const std::size_t first = contacts.size();
        for (; r < runs.size() && runs[r].key == key; ++r)
            contacts.insert(contacts.end(), found.begin() + runs[r].first, found.begin() + runs[r].first + runs[r].count);
        const FoundContact& c = contacts[first];
        pairKeys.push_back(key);
        c.pa->pairedStep = c.pb->pairedStep = steps;
        pairs.push_back({nullptr, nullptr, first, contacts.size() - first});
    }
}

void WorldImpl::purgePairs(std::uint32_t id) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < lastKeys.size(); ++i) {
        if (lastKeys[i].a == id || lastKeys[i].b == id) continue;
        if (out != i) {
            lastKeys[out] = lastKeys[i];
            lastPairs[out] = std::move(lastPairs[i]);
        }
        ++out;
    }
    lastKeys.resize(out);
    lastPairs.resize(out);
}

} // namespace kv::detail
