// Collecting the contacts of a step: every touching point between two of our colliders, sorted
// into pairs in collider order.

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/PairRules.h"

namespace kv::detail {

namespace {
constexpr float kContactSlop = 0.01f; // a solid pair closer than this is touching

// A convex shape where it stands.
struct Placed {
    const btConvexShape* shape;
    const btTransform& pose;
};

// A sphere and a box, margins included, overlap.
bool sphereMeetsBox(const Placed& sphere, const Placed& box) {
    const float r = static_cast<const btSphereShape*>(sphere.shape)->getRadius();
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithMargin();
    const btVector3 c = box.pose.invXform(sphere.pose.getOrigin());
    btVector3 nearest = c;
    nearest.setMax(-half);
    nearest.setMin(half);
    return (c - nearest).length2() <= r * r;
}

// Whether two convex shapes overlap, margins included: what a trigger asks, without the
// penetration depth and contact points of Bullet's contact algorithms (which are most of the
// cost of a trigger deep inside another volume).
bool convexOverlap(const Placed& a, const Placed& b) {
    const int ta = a.shape->getShapeType(), tb = b.shape->getShapeType();
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
        const float r = static_cast<const btSphereShape*>(a.shape)->getRadius() +
                        static_cast<const btSphereShape*>(b.shape)->getRadius();
        return (a.pose.getOrigin() - b.pose.getOrigin()).length2() <= r * r;
    }
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) return sphereMeetsBox(a, b);
    if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) return sphereMeetsBox(b, a);
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    // Distance works on the shapes without their margins and fails when those already overlap.
    if (!btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, r))
        return r.status == btGjkEpaSolver2::sResults::Penetrating;
    return r.distance <= a.shape->getMargin() + b.shape->getMargin();
}

// A standalone object with a convex shape.
bool convexStandalone(const ObjectTag* t, const btCollisionObject* o) {
    return t->collider && o->getCollisionShape()->isConvex();
}

// A body whose every piece is convex.
bool convexBody(const ObjectTag* t, const btCollisionObject* o) {
    if (!t->body || !t->solid) return false;
    const auto* cs = static_cast<const btCompoundShape*>(o->getCollisionShape());
    for (int i = 0; i < cs->getNumChildShapes(); ++i)
        if (!cs->getChildShape(i)->isConvex()) return false;
    return true;
}

// The pieces of `body` that a standalone trigger-side object overlaps.
void touchPieces(WorldImpl& w, ColliderProxy& single, const btCollisionObject& one, const btBroadphaseProxy& oneBox,
                 const ObjectTag& bodyTag, const btCollisionObject& body) {
    const auto* cs = static_cast<const btCompoundShape*>(body.getCollisionShape());
    const auto& solids = bodyTag.body->solids;
    const Placed p{static_cast<const btConvexShape*>(one.getCollisionShape()), one.getWorldTransform()};
    for (int i = 0; i < cs->getNumChildShapes() && i < static_cast<int>(solids.size()); ++i) {
        ColliderProxy* piece = solids[static_cast<std::size_t>(i)];
        if (bodyTag.mixedLayers && !w.layersCollide(1u << single.layer, 1u << piece->layer)) continue;
        const btTransform pose = body.getWorldTransform() * cs->getChildTransform(i);
        const auto* shape = static_cast<const btConvexShape*>(cs->getChildShape(i));
        btVector3 mn, mx;
        shape->getAabb(pose, mn, mx);
        if (!TestAabbAgainstAabb2(mn, mx, oneBox.m_aabbMin, oneBox.m_aabbMax)) continue;
        if (convexOverlap(p, {shape, pose})) w.triggerTouches.push_back({&single, piece});
    }
}
} // namespace

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    // Which fast case, if any: two convex standalone objects, or a standalone trigger and a body.
    int fast = 0;
    if (t0 && t1 && (t0->trigger || t1->trigger) && !oldTriggerPath()) {
        const bool s0 = convexStandalone(t0, o0), s1 = convexStandalone(t1, o1);
        if (s0 && s1) fast = 1;
        else if (s0 && t0->trigger && convexBody(t1, o1)) fast = 2;
        else if (s1 && t1->trigger && convexBody(t0, o0)) fast = 3;
    }
    if (!fast) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (pair.m_algorithm) { // met before under the other rule
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    if (!dispatcher.needsCollision(o0, o1)) return;
    if (fast == 1) {
        if (convexOverlap({static_cast<const btConvexShape*>(o0->getCollisionShape()), o0->getWorldTransform()},
                          {static_cast<const btConvexShape*>(o1->getCollisionShape()), o1->getWorldTransform()}))
            t0->collider->world->triggerTouches.push_back({t0->collider, t1->collider});
    } else if (fast == 2) {
        touchPieces(*t0->collider->world, *t0->collider, *o0, *pair.m_pProxy0, *t1, *o1);
    } else {
        touchPieces(*t1->collider->world, *t1->collider, *o1, *pair.m_pProxy1, *t0, *o0);
    }
}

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

// Both objects were in a touching pair of this step (what removing a collider asks).
void WorldImpl::markPaired(const ObjectTag* a, const ObjectTag* b) {
    const_cast<ObjectTag*>(a)->pairedStep = steps;
    const_cast<ObjectTag*>(b)->pairedStep = steps;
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
        // A standalone object, or a body of one piece, is the same collider at every point:
        // the pair is worked out once for the manifold, from the two tags alone.
        ColliderProxy* f0 = t0->whole;
        ColliderProxy* f1 = t1->whole;
        if (f0 && f1) {
            if (f0 == f1) continue;
            const bool trig = t0->trigger || t1->trigger;
            if (!trig && !t0->dynamic && !t1->dynamic) continue;
            const bool flip = t1->wholeId < t0->wholeId;
            const PairKey key = flip ? PairKey{t1->wholeId, t0->wholeId, trig} : PairKey{t0->wholeId, t1->wholeId, trig};
            const float limit = trig ? 0.0f : kContactSlop;
            const auto first = static_cast<std::uint32_t>(found.size());
            for (int j = 0; j < nc; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                const float d = pt.getDistance();
                if (d > limit) continue;
                const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                if (flip) found.push_back({key, f1, f0, point, -pt.m_normalWorldOnB, d});
                else found.push_back({key, f0, f1, point, pt.m_normalWorldOnB, d});
            }
            if (found.size() == first) continue;
            runs.push_back({key, first, static_cast<std::uint32_t>(found.size() - first)});
            markPaired(t0, t1);
            continue;
        }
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
            markPaired(t0, t1);
            const PairKey& key = found.back().key;
            if (openRun && runs.back().key == key) ++runs.back().count;
            else runs.push_back({key, static_cast<std::uint32_t>(found.size() - 1), 1});
            openRun = true;
        }
    }
    // The trigger pairs the overlap test found: no contact points of their own (trigger
    // callbacks take none), the trigger's centre stands for them.
    for (const TriggerTouch& t : triggerTouches) {
        markPaired(&t.a->tag, t.b->object || !t.b->owner ? &t.b->tag : &t.b->owner->tag);
        const btVector3 point = t.a->object->getWorldTransform().getOrigin();
        if (t.a->id < t.b->id) found.push_back({{t.a->id, t.b->id, true}, t.a, t.b, point, btVector3(0, 1, 0), 0.0f});
        else found.push_back({{t.b->id, t.a->id, true}, t.b, t.a, point, btVector3(0, 1, 0), 0.0f});
        runs.push_back({found.back().key, static_cast<std::uint32_t>(found.size() - 1), 1});
    }
    triggerTouches.clear();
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
        pairKeys.push_back(key);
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
