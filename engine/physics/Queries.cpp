/*
 * Answers rays, sphere sweeps and sphere overlaps against the Bullet world, and holds the layer
 * names and the layer collision settings. A static Physics call finds the current scene's
 * PhysicsWorld and passes the query on; without one, it reports no hit. The world checks the
 * input, flushes pending changes, then runs a Bullet test with a callback whose filter first
 * rejects whole objects and then single colliders by layer. Hits are turned into RaycastHit values
 * in a fixed order, by distance and then collider id. Layer names and the layer matrix are shared
 * state outside any one PhysicsWorld.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv {

namespace {

// Stands in for an endless ray: far beyond any map.
constexpr float kFar = 100000.0f;

// Holds the collision rows, their version and the default for hitting triggers. Code outside this
// file reaches it through detail::layerMatrix().
ClassWide<detail::LayerMatrix> g_matrix;

// The table is built on the first call and handed out by reference, so setLayerName changes it for
// all later lookups. Slots without a default name, such as 3, hold an empty string.
std::array<std::string, 32>& layerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

using detail::ColliderProxy;
using detail::ObjectTag;
using detail::QueryFilter;
using detail::toBt;
using detail::toKv;

// The collider a shape hit belongs to (a child of a body's compound, or a standalone object).
inline ColliderProxy* hitCollider(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) {
    // The tag is read without a null check because QueryFilter::accepts has already turned
    // untagged objects away.
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    if (tag->collider) return tag->collider;
    auto& s = tag->body->solids;
    // For a compound, Bullet reports the child's index here, and solids is expected in the same
    // order as the children. An index outside the list falls back to the first collider, and an
    // empty list gives null, which callers must check.
    int i = info ? info->m_triangleIndex : 0;
    if (i >= 0 && i < static_cast<int>(s.size())) return s[static_cast<std::size_t>(i)];
    return s.empty() ? nullptr : s[0];
}

// The group test in needsCollision judges a whole object, which is enough unless its colliders lie
// on different layers. In that case the hit collider's own layer decides: mask 16 accepts layer 4
// (16 >> 4 is 1) but not layer 3 (16 >> 3 is 2, whose lowest bit is 0).
inline bool layerOk(const btCollisionObject* obj, const ColliderProxy* p, std::uint32_t mask) {
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    return !tag->mixedLayers || (mask >> p->layer & 1u);
}

// A Bullet query callback that meets only colliders the query's mask and trigger choice accept.
template <class Callback>
struct Filtered : Callback {
    // Each query sets mask and hitTriggers before its test; the queries here leave the other
    // filter fields at their defaults.
    QueryFilter filter;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & filter.mask) &&
               filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// Keeps one hit and shortens the ray to it as it goes. Returning m_closestHitFraction unchanged
// turns a hit down without affecting the rest of the search.
struct ClosestRay : Filtered<btCollisionWorld::RayResultCallback> {
    ColliderProxy* best = nullptr;
    btVector3 normal;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A ray that starts inside a collider does not hit it.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        ColliderProxy* p = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (!p || !layerOk(r.m_collisionObject, p, filter.mask)) return m_closestHitFraction;
        // When a second hit arrives at exactly the same fraction, the lower id wins, so the answer
        // does not hang on the order Bullet visits the objects.
        if (best && r.m_hitFraction == m_closestHitFraction && p->id > best->id) return m_closestHitFraction;
        best = p;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Some shapes report the normal in the object's space; rotating it by the object's basis
        // brings it into world space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// One accepted hit before conversion. The fraction runs from 0 at the start of the ray or sweep to
// 1 at its end, and becomes a distance only when multiplied by the length.
struct RawHit {
    ColliderProxy* p;
    float fraction;
    btVector3 point;
    btVector3 normal;
};

// Gathers hits without shortening the ray. The same collider may appear more than once, for
// instance through several triangles of a mesh; finishAll sorts that out.
struct AllRay : Filtered<btCollisionWorld::RayResultCallback> {
    std::vector<RawHit> hits;
    btVector3 from, to;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        ColliderProxy* p = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (!p || !layerOk(r.m_collisionObject, p, filter.mask)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet's ray result carries no point, so it is worked out from the two ends, which must
        // be set before the test.
        hits.push_back({p, r.m_hitFraction, from.lerp(to, r.m_hitFraction), n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction; // keep going: every hit counts
    }
};

// Serves both sphere casts. With closestOnly, hits holds at most one entry and the sweep shrinks
// to it; otherwise all accepted hits are kept and the full length is swept.
struct SweepAll : Filtered<btCollisionWorld::ConvexResultCallback> {
    std::vector<RawHit> hits;
    bool keepStartOverlaps = false;
    bool closestOnly = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Fraction 0 means the sphere already touched the collider at its start. Such hits are
        // dropped unless keepStartOverlaps is set.
        if (r.m_hitFraction <= 0.0f && !keepStartOverlaps) return m_closestHitFraction;
        ColliderProxy* p = hitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!p || !layerOk(r.m_hitCollisionObject, p, filter.mask)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (closestOnly) {
            // A farther hit, or one equally far with a higher id, does not replace the entry
            // already held.
            if (!hits.empty() && (r.m_hitFraction > hits[0].fraction ||
                                  (r.m_hitFraction == hits[0].fraction && p->id > hits[0].p->id)))
                return m_closestHitFraction;
            hits.assign(1, {p, r.m_hitFraction, r.m_hitPointLocal, n});
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
        hits.push_back({p, r.m_hitFraction, r.m_hitPointLocal, n});
        return m_closestHitFraction;
    }
};

// Collects the colliders touching the probe object in self. A collider is added once per contact
// point, so the caller has to remove repeats.
struct OverlapCollect : Filtered<btCollisionWorld::ContactResultCallback> {
    const btCollisionObject* self = nullptr;
    std::vector<ColliderProxy*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports pairs that are close but still apart; a distance of exactly 0 counts
        // as touching.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the probe as either the first or the second object, so the other one and
        // its child index are picked by comparison.
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsSelf ? index1 : index0;
        auto* tag = static_cast<const ObjectTag*>(other->getUserPointer());
        if (!tag) return 0;
        ColliderProxy* p = tag->collider;
        if (!p && tag->body) {
            auto& s = tag->body->solids;
            // Without a usable child index, only a body with a single collider can be resolved;
            // otherwise the contact is left out.
            if (index >= 0 && index < static_cast<int>(s.size())) p = s[static_cast<std::size_t>(index)];
            else if (s.size() == 1) p = s[0];
        }
        if (p && layerOk(other, p, filter.mask)) found.push_back(p);
        return 0;
    }
};

// Equal distances are ordered by collider id, which keeps the list the same from run to run.
void sortHits(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->id() < b.collider->id();
    });
}

// Nearest hit per collider, then by distance and collider id.
std::vector<RaycastHit> finishAll(detail::WorldImpl& w, std::vector<RawHit>& raw, float length) {
    // Sorting by id and then fraction puts each collider's nearest hit first in its group, so the
    // loop can skip the rest. For hits 7 at 0.5, 3 at 0.8 and 7 at 0.2 over length 10, it keeps 3
    // at distance 8 and 7 at distance 2; sortHits then puts 7 first.
    std::sort(raw.begin(), raw.end(), [](const RawHit& a, const RawHit& b) {
        if (a.p->id != b.p->id) return a.p->id < b.p->id;
        return a.fraction < b.fraction;
    });
    std::vector<RaycastHit> out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i > 0 && raw[i].p == raw[i - 1].p) continue;
        RaycastHit h;
        w.fillHit(h, raw[i].p, raw[i].point, raw[i].normal, raw[i].fraction * length);
        out.push_back(std::move(h));
    }
    sortHits(out);
    return out;
}

// Returns false for input that cannot form a ray, leaving dir and length unset. The direction need
// not be normalized: (0,0,5) with maxDistance 10 gives dir (0,0,1) and length 10.
bool prepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir, float& length) {
    // NaN needs its own test because it is not less than 0. Infinity is allowed and is cut to kFar
    // below.
    if (!origin.isFinite() || !direction.isFinite() || std::isnan(maxDistance) || maxDistance < 0.0f) return false;
    float m = direction.magnitude();
    // A near-zero direction has no usable heading, and dividing by its length would blow up the
    // result.
    if (m < 1e-6f) return false;
    dir = direction / m;
    length = std::min(maxDistance, kFar);
    return true;
}

} // namespace

namespace detail {

LayerMatrix& layerMatrix() { return g_matrix.get(); }

// The object-level half of filtering, run before any shape is tested. It needs a tag marked solid,
// then applies the trigger choice and the optional exclusions.
bool QueryFilter::accepts(const btCollisionObject* obj) const {
    if (obj == exclude) return false;
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    if (!tag || !tag->solid) return false;
    if (tag->trigger && !hitTriggers) return false;
    if (excludeBody && tag->ownerBody == excludeBody) return false;
    if (solidOnly && !obj->hasContactResponse()) return false;
    return true;
}

// An explicit Ignore or Collide wins; any other value follows the global setting at the time of
// the query.
bool WorldImpl::queryHitTriggers(QueryTriggerInteraction q) const {
    if (q == QueryTriggerInteraction::Ignore) return false;
    if (q == QueryTriggerInteraction::Collide) return true;
    return layerMatrix().queriesHitTriggers;
}

void WorldImpl::fillHit(RaycastHit& hit, ColliderProxy* p, const btVector3& point, const btVector3& normal,
                        float distance) const {
    hit.point = toKv(point);
    // A normal of almost zero length is passed through, since normalizing it would divide by zero.
    hit.normal = toKv(normal.fuzzyZero() ? normal : normal.normalized());
    hit.distance = distance;
    hit.collider = p->collider;
}

} // namespace detail

// ---- PhysicsWorld queries ----

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float len;
    if (!prepareRay(origin, direction, maxDistance, dir, len)) return false;
    btVector3 from = toBt(origin), to = toBt(origin + dir * len);
    ClosestRay cb;
    cb.filter.mask = mask.value;
    impl_->flush();
    cb.filter.hitTriggers = impl_->queryHitTriggers(triggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.best) return false;
    // The fraction gives both point and distance: 0.25 of a 10 long ray is a distance of 2.5.
    if (hit) impl_->fillHit(*hit, cb.best, from.lerp(to, cb.m_closestHitFraction), cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float len;
    if (!prepareRay(origin, direction, maxDistance, dir, len)) return {};
    AllRay cb;
    cb.from = toBt(origin);
    cb.to = toBt(origin + dir * len);
    cb.filter.mask = mask.value;
    impl_->flush();
    cb.filter.hitTriggers = impl_->queryHitTriggers(triggers);
    impl_->world.rayTest(cb.from, cb.to, cb);
    return finishAll(*impl_, cb.hits, len);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 dir;
    float len;
    // Written as !(radius > 0) so that NaN is refused along with zero and negative values;
    // infinity needs the second test.
    if (!prepareRay(origin, direction, maxDistance, dir, len) || !(radius > 0.0f) || !std::isfinite(radius)) return false;
    btSphereShape sphere(radius);
    SweepAll cb;
    cb.closestOnly = true;
    cb.filter.mask = mask.value;
    impl_->flush();
    cb.filter.hitTriggers = impl_->queryHitTriggers(triggers);
    btTransform from(btQuaternion::getIdentity(), toBt(origin)), to(btQuaternion::getIdentity(), toBt(origin + dir * len));
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (cb.hits.empty()) return false;
    // The distance is how far the sphere's centre travelled, not how far the contact point lies
    // from origin.
    if (hit) impl_->fillHit(*hit, cb.hits[0].p, cb.hits[0].point, cb.hits[0].normal, cb.hits[0].fraction * len);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, LayerMask mask,
                                                    QueryTriggerInteraction triggers) {
    Vec3 dir;
    float len;
    if (!prepareRay(origin, direction, maxDistance, dir, len) || !(radius > 0.0f) || !std::isfinite(radius)) return {};
    btSphereShape sphere(radius);
    SweepAll cb;
    cb.filter.mask = mask.value;
    impl_->flush();
    cb.filter.hitTriggers = impl_->queryHitTriggers(triggers);
    btTransform from(btQuaternion::getIdentity(), toBt(origin)), to(btQuaternion::getIdentity(), toBt(origin + dir * len));
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    // One sweep can touch a collider in several places; only the earliest is returned.
    return finishAll(*impl_, cb.hits, len);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    if (!center.isFinite() || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    // A radius of 0 is allowed and acts as a point query, with a tiny sphere so that Bullet has a
    // shape to test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world; it and its shape only have to outlive contactTest.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollect cb;
    cb.self = &probe;
    cb.filter.mask = mask.value;
    impl_->flush();
    cb.filter.hitTriggers = impl_->queryHitTriggers(triggers);
    impl_->world.contactTest(&probe, cb);
    // Sorting by id brings repeats next to each other, which std::unique relies on, and also fixes
    // the order of the result.
    std::sort(cb.found.begin(), cb.found.end(), [](const ColliderProxy* a, const ColliderProxy* b) { return a->id < b->id; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (ColliderProxy* p : cb.found) out.push_back(p->collider);
    return out;
}

// ---- Physics ----

namespace {
// Does not create a physics world: the result is null if the scene has none, and callers must
// handle that. World::current() must be valid.
PhysicsWorld* currentWorld() {
    PhysicsWorld* w = World::current()->scene().findSystem<PhysicsWorld>();
    if (w) detail::implOf(*w).flush();
    return w;
}
} // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = currentWorld();
    return w && w->raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = currentWorld();
    return w && w->raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = currentWorld();
    return w ? w->raycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

// The unnormalized difference serves as direction and its length as the limit, so the ray ends at
// end. If both points coincide, prepareRay refuses it and the result is false.
bool Physics::linecast(const Vec3& start, const Vec3& end, LayerMask mask, QueryTriggerInteraction triggers) {
    Vec3 d = end - start;
    return raycast(start, d, d.magnitude(), mask, triggers);
}

bool Physics::linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, LayerMask mask,
                       QueryTriggerInteraction triggers) {
    Vec3 d = end - start;
    return raycast(start, d, hit, d.magnitude(), mask, triggers);
}

bool Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = currentWorld();
    return w && w->sphereCast(origin, radius, direction, &hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::sphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = currentWorld();
    return w ? w->sphereCastAll(origin, radius, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = currentWorld();
    return w ? w->overlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

// Builds the full overlap list just to see whether it is empty, so it costs as much as
// overlapSphere.
bool Physics::checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
    return !overlapSphere(center, radius, mask, triggers).empty();
}

// A set bit b in row a means the two layers collide. Both rows are changed together to keep the
// matrix symmetric: ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5. Layers outside 0 to
// 31 are ignored, as shifting by them would be undefined.
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    detail::LayerMatrix& m = detail::layerMatrix();
    if (ignore) {
        m.rows[a] &= ~(1u << b);
        m.rows[b] &= ~(1u << a);
    } else {
        m.rows[a] |= 1u << b;
        m.rows[b] |= 1u << a;
    }
    // Raised on every accepted call, even if no bit changed, so a holder of an older version can
    // tell that the rows may differ.
    ++m.version;
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !(detail::layerMatrix().rows[a] >> b & 1u);
}

bool Physics::queriesHitTriggers() { return detail::layerMatrix().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool on) { detail::layerMatrix().queriesHitTriggers = on; }

// Reading gravity does not create a physics world; without one the default is returned.
// setGravity, in contrast, creates the world if needed so that the value has somewhere to live.
Vec3 Physics::gravity() {
    PhysicsWorld* w = World::current()->scene().findSystem<PhysicsWorld>();
    return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(const Vec3& g) { World::current()->scene().system<PhysicsWorld>().setGravity(g); }

// ---- RaycastHit ----

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// Prefers the transform of the attached body, so for a collider on a child object this can differ
// from gameObject(), which names the collider's own object.
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
    return &collider->transform();
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

std::string RaycastHit::materialName() const { return collider ? collider->materialName() : std::string(); }

// ---- LayerMask ----

LayerMask LayerMask::of(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers) m = m | of(l);
    return m;
}

LayerMask LayerMask::allBut(std::initializer_list<int> layers) { return ~of(layers); }

LayerMask LayerMask::getMask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (std::string_view n : names) m = m | of(nameToLayer(n));
    return m;
}

int LayerMask::nameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& names = layerNames();
    // If two layers share a name, the lower number is returned.
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// An empty result means either an unnamed layer or a number out of range.
std::string LayerMask::layerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return layerNames()[static_cast<std::size_t>(layer)];
}

void LayerMask::setLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    layerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

} // namespace kv
