// The physics of one scene: the Bullet world, the rule for which objects may pair, and the order
// of a fixed step.

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/BulletMemory.h"
#include "engine/physics/internal/BulletWorld.h"
#include "engine/physics/internal/PairRules.h"

namespace kv {

namespace detail {

namespace {
bool g_oldTriggerPath = false;

// Before anything of Bullet's is made: whatever it allocates from here on is freed by the same
// allocator.
[[maybe_unused]] const bool g_memoryInstalled = (installBulletMemory(), true);

// `inner` belongs to a body that ignores the bodies above it, and `outer`'s body is one of them.
bool nestedBelow(const ObjectTag* inner, const ObjectTag* outer) {
    const Rigidbody* in = inner->ownerBody ? inner->ownerBody->body : nullptr;
    const Rigidbody* out = outer->ownerBody ? outer->ownerBody->body : nullptr;
    if (!in || !out || !in->ignoresBodiesAbove()) return false;
    for (const Transform* t = in->transform().parent(); t; t = t->parent())
        if (t == &out->transform()) return true;
    return false;
}
} // namespace

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* b = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!a || !b || !a->solid || !b->solid) return false;
    if (!a->hasBody && !b->hasBody) return false;
    if (a->ownerBody && a->ownerBody == b->ownerBody) return false;
    if (nestedBelow(a, b) || nestedBelow(b, a)) return false;
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
    // A trigger meets scenery only when someone would hear of it: the scenery, or the trigger's
    // side unless it ignores scenery (Collider::setIgnoresScenery).
    auto skips = [](const ObjectTag* trigger, const ObjectTag* other) {
        if (!trigger->trigger || !other->staticSolid || other->listensTriggers) return false;
        return trigger->ignoresScenery || !trigger->listensTriggers;
    };
    if (!g_oldTriggerPath && (skips(a, b) || skips(b, a))) return false;
    return w_->layersCollide(a->layers, b->layers);
}

void setOldTriggerPath(bool on) { g_oldTriggerPath = on; }
bool oldTriggerPath() { return g_oldTriggerPath; }

WorldImpl::WorldImpl(PhysicsWorld& o, Scene& s)
    : owner(&o), scene(&s), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), filter(*this) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    gContactAddedCallback = &contactAdded;
    dispatcher.setNearCallback(&nearCallback);
    for (auto& r : matrix) r = 0xffffffffu;
}

// A scene being unloaded: every pair, proxy and object leaves Bullet in one go, instead of one
// object at a time (each of which would update the broadphase trees and scan the pairs).
// From here on the world is empty and takes nothing new; queries find nothing.
void WorldImpl::endScene() {
    if (ended) return;
    ended = true;
    for (auto& j : joints)
        if (j->constraint) {
            world.removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    while (pairs.size() > 0) {
        btBroadphasePair& last = pairs[pairs.size() - 1];
        btBroadphaseProxy* p0 = last.m_pProxy0;
        btBroadphaseProxy* p1 = last.m_pProxy1;
        cache->cleanOverlappingPair(last, &dispatcher);
        cache->removeOverlappingPair(p0, p1, &dispatcher);
    }
    // The objects themselves are not visited here: their broadphase handles are freed with them
    // when the world goes (~WorldImpl), in one pass over memory instead of two.
    world.getCollisionObjectArray().clear();
    world.getNonStaticRigidBodies().clear();
    broadphase.m_sets[0].clear();
    broadphase.m_sets[1].clear();
    for (auto& root : broadphase.m_stageRoots) root = nullptr;
    mobile.clear();
    moved.clear();
    lastKeys.clear();
    lastPairs.clear();
    events.clear();
}

WorldImpl::~WorldImpl() {
    if (ended) {
        // The scene's objects are gone, each collider and body told through removeCollider and
        // removeBody; what is left is Bullet's memory. A handle is freed as the broadphase's
        // destroyProxy would, without its tree update (the trees were emptied at the end).
        auto freeHandle = [](btCollisionObject& o) {
            if (btBroadphaseProxy* h = o.getBroadphaseHandle()) {
                btAlignedFree(h);
                o.setBroadphaseHandle(nullptr);
            }
        };
        for (auto& j : joints)
            if (j->joint) j->joint->state_ = nullptr;
        for (auto it = colliders.rbegin(); it != colliders.rend(); ++it) {
            auto& c = *it;
            if (c && c->object) freeHandle(*c->object);
            c.reset(); // the proxy with its object and shape, while they are at hand
        }
        for (auto& b : bodies) {
            freeHandle(*b->rb);
            if (b->body) b->body->proxy_ = nullptr;
        }
        for (WheelCollider* w : wheels) {
            w->registered_ = false;
            w->world_ = nullptr;
        }
        return;
    }
    for (auto& j : joints) {
        if (j->constraint) world.removeConstraint(j->constraint.get());
        j->constraint.reset();
        if (j->joint) j->joint->state_ = nullptr;
    }
    for (auto& c : colliders) {
        if (!c) continue;
        if (c->object) world.removeCollisionObject(c->object.get());
        if (c->collider) {
            c->collider->transform().removeWatcher(*c);
            c->collider->proxy_ = nullptr;
        }
    }
    for (auto& b : bodies) {
        world.removeRigidBody(b->rb.get());
        if (b->body) b->body->proxy_ = nullptr;
    }
    for (WheelCollider* w : wheels) {
        w->registered_ = false;
        w->world_ = nullptr;
    }
}

bool WorldImpl::layersCollide(std::uint32_t a, std::uint32_t b) const {
    while (a) {
        int la = __builtin_ctz(a);
        if (matrix[la] & b) return true;
        a &= a - 1;
    }
    return false;
}

void WorldImpl::refreshMatrix() {
    LayerMatrix& m = layerMatrix();
    if (m.version == matrixVersion) return;
    bool first = matrixVersion == ~0ull;
    std::memcpy(matrix, m.rows, sizeof(matrix));
    matrixVersion = m.version;
    if (first) return;
    // Pairs found under the old matrix are dropped and every object looks for pairs again.
    btCollisionObjectArray& objs = world.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) refindPairs(*objs[i]);
}

void WorldImpl::refindPairs(btCollisionObject& obj) {
    btBroadphaseProxy* h = obj.getBroadphaseHandle();
    if (!h) return;
    int group = h->m_collisionFilterGroup, mask = h->m_collisionFilterMask;
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
    broadphase.destroyProxy(h, &dispatcher);
    btVector3 mn, mx;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), mn, mx);
    obj.setBroadphaseHandle(
        broadphase.createProxy(mn, mx, obj.getCollisionShape()->getShapeType(), &obj, group, mask, &dispatcher));
}

// Scenery and triggers that have begun to listen for trigger callbacks look for their pairs again.
void WorldImpl::refreshListeners() {
    std::uint64_t added = scene->triggerListenersAdded();
    if (added == seenTriggerListeners) return;
    seenTriggerListeners = added;
    for (auto& up : colliders) {
        if (!up || !up->object || !(up->tag.staticSolid || up->tag.trigger)) continue;
        bool listens = sideListens(*up);
        if (listens == up->tag.listensTriggers) continue;
        up->tag.listensTriggers = listens;
        if (listens) refindPairs(*up->object);
    }
}

void WorldImpl::closeEmptySlots() {
    if (emptySlots == 0) return;
    std::erase(colliders, nullptr);
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    emptySlots = 0;
}

void WorldImpl::flush() {
    if (ended) return;
    refreshMatrix();
    // Queries between steps see where the last step left the bodies.
    if (aabbsStale) {
        aabbsStale = false;
        updateMobileAabbs();
    }
}

// What Bullet's updateAabbs does, in its order, without a visit to every piece of scenery.
void WorldImpl::updateMobileAabbs() {
    std::sort(mobile.begin(), mobile.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    for (btCollisionObject* o : mobile)
        if (o->isActive()) world.updateSingleAabb(o);
}

void WorldImpl::step(float dt) {
    if (!(dt > 0.0f) || ended) return;
    closeEmptySlots();
    refreshMatrix();
    // The step brings the AABBs of what moved up to date itself; only the wheels' rays, cast
    // before it, need them now.
    if (aabbsStale && !wheels.empty()) {
        aabbsStale = false;
        updateMobileAabbs();
    }
    refreshListeners();
    syncFromTransforms(dt);
    stepWheels(dt);
    triggerTouches.clear();
    world.stepSimulation(dt, 0, dt);
    ++steps;
    writeBack();
    collectContacts();
    compareWithLastStep();
    dispatchEvents();
}

std::uint64_t WorldImpl::stateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    auto mixV = [&](const btVector3& v) {
        mix(v.x());
        mix(v.y());
        mix(v.z());
    };
    for (const auto& b : bodies) {
        const btTransform& t = b->rb->getWorldTransform();
        mixV(t.getOrigin());
        btQuaternion q = t.getRotation();
        mix(q.x());
        mix(q.y());
        mix(q.z());
        mix(q.w());
        mixV(b->rb->getLinearVelocity());
        mixV(b->rb->getAngularVelocity());
    }
    for (const auto& c : colliders)
        if (c && c->isController && c->object) mixV(c->object->getWorldTransform().getOrigin());
    return h;
}

WorldImpl* implOf(Scene& scene) {
    PhysicsWorld* w = scene.findSystem<PhysicsWorld>();
    return w ? &implOf(*w) : nullptr;
}

WorldImpl& ensureImpl(Scene& scene) { return implOf(scene.system<PhysicsWorld>()); }

WorldImpl* currentImpl() {
    WorldImpl* w = implOf(World::current()->scene());
    if (w) w->flush();
    return w;
}

} // namespace detail

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene), impl_(std::make_unique<detail::WorldImpl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) { impl_->step(dt); }

void PhysicsWorld::sceneEnding() { impl_->endScene(); }

Vec3 PhysicsWorld::gravity() const { return detail::toKv(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!g.isFinite()) return;
    impl_->world.setGravity(detail::toBt(g));
    for (auto& b : impl_->bodies)
        if (b->body->useGravity() && !b->body->isKinematic()) {
            b->rb->setGravity(detail::toBt(g));
            b->rb->activate(true);
        }
}

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size() - impl_->emptySlots; }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::uint64_t PhysicsWorld::stateHash() const { return impl_->stateHash(); }

} // namespace kv
