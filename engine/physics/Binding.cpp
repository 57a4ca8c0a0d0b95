// Colliders and bodies joining and leaving the world: which body a collider belongs to, the
// compound shape of each body, and the standalone objects of static colliders, triggers and
// character controllers.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv::detail {

namespace {
constexpr float kPlaceholderRadius = 0.01f;
} // namespace

// Walks from the collider's own object towards the root and takes the first Rigidbody that has a
// proxy. One without a proxy is passed over until addBody registers it and rebinds the subtree.
BodyProxy* WorldImpl::findOwner(Collider& c) const {
    for (GameObject* o = &c.gameObject(); o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->proxy_) return rb->proxy_;
    }
    return nullptr;
}

void WorldImpl::refreshTag(ColliderProxy& p) {
    ObjectTag& t = p.tag;
    t.collider = &p;
    t.whole = &p;
    t.wholeId = p.id;
    t.body = nullptr;
    t.ownerBody = p.owner;
    t.layers = 1u << (p.layer & 31);
    t.trigger = p.trigger;
    t.controller = p.isController;
    t.hasBody = p.owner != nullptr || p.isController;
    t.dynamic = false;
    t.solid = true;
    t.mixedLayers = false;
    t.staticSolid = !p.trigger && !p.isController && !p.owner;
    // sideListens reads tag.staticSolid, so this has to follow the line that sets it.
    t.listensTriggers = sideListens(p);
    t.ignoresScenery = p.trigger && p.collider->ignoresScenery();
}

bool sideListens(const ColliderProxy& p) {
    if (!p.tag.staticSolid && !p.trigger) return false;
    if (listensForTriggers(p.collider->gameObject())) return true;
    return p.owner && &p.owner->body->gameObject() != &p.collider->gameObject() &&
           listensForTriggers(p.owner->body->gameObject());
}

bool listensForTriggers(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->handles(kTriggerCallbacks)) return true;
    return false;
}

void WorldImpl::makeStandalone(ColliderProxy& p) {
    if (!p.object) p.object.emplace();
    btCollisionObject& o = *p.object;
    o.setCollisionShape(p.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger owned by a body is kinematic rather than static, because it moves with that body.
    if (p.isController || p.owner) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    refreshTag(p);
    o.setUserPointer(&p.tag);
    o.setFriction(combinedFriction(p.collider, nullptr));
    o.setRestitution(combinedBounce(p.collider, nullptr));
    placeStandalone(p);
    world.addCollisionObject(&o, static_cast<int>(p.tag.layers), -1);
    bool staticSolid = !p.trigger && !p.isController && !p.owner;
    o.forceActivationState(staticSolid ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    if (!staticSolid) trackMobile(o);
    world.updateSingleAabb(&o);
}

// A solid collider under a body becomes a child of that body's compound and has no Bullet object
// of its own; otherwise it gets a standalone object. A trigger under a body is standalone but also
// listed with the body, so that removeBody finds it.
void WorldImpl::bind(ColliderProxy& p) {
    BodyProxy* o = p.isController ? nullptr : findOwner(*p.collider);
    p.owner = o;
    p.child = -1;
    p.seenRelVersion = ~0ull;
    if (o && !p.trigger) {
        // Sorting by id gives the same child order whatever order the colliders were bound in: 7
        // goes into 2, 5, 9 before the 9.
        auto pos = std::upper_bound(o->solids.begin(), o->solids.end(), p.id,
                                    [](std::uint32_t id, const ColliderProxy* x) { return id < x->id; });
        o->solids.insert(pos, &p);
        if (p.object) {
            untrackMobile(*p.object);
            world.removeCollisionObject(p.object.get());
            p.object.reset();
        }
        rebuildBody(*o);
    } else {
        if (o) {
            auto pos = std::upper_bound(o->triggers.begin(), o->triggers.end(), p.id,
                                        [](std::uint32_t id, const ColliderProxy* x) { return id < x->id; });
            o->triggers.insert(pos, &p);
        }
        makeStandalone(p);
    }
}

// Leaves the collider in no body and with no Bullet object, but keeps its shape and proxy so that
// bind can place it again.
void WorldImpl::unbind(ColliderProxy& p) {
    if (p.object) {
        untrackMobile(*p.object);
        world.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    BodyProxy* o = p.owner;
    p.owner = nullptr;
    p.child = -1;
    if (!o) return;
    auto& list = p.trigger ? o->triggers : o->solids;
    auto it = std::find(list.begin(), list.end(), &p);
    bool wasSolid = false;
    if (it != list.end()) {
        list.erase(it);
        wasSolid = !p.trigger;
    } else {
        // The trigger flag may have changed since binding: look in both lists.
        for (auto* l : {&o->solids, &o->triggers}) {
            auto j = std::find(l->begin(), l->end(), &p);
            if (j != l->end()) {
                wasSolid = l == &o->solids;
                l->erase(j);
            }
        }
    }
    // The compound must let go of the shape before it can change or die.
    if (wasSolid) rebuildBody(*o);
}

// Needs the compound's children and tag.solid in their final state, since inertia and sweep size
// are worked out from them; rebuildBody calls it at that point, with the body out of the world.
void WorldImpl::applyBodyFlags(BodyProxy& bp) {
    Rigidbody& b = *bp.body;
    btRigidBody& rb = *bp.rb;
    int flags = (rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT)) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (b.isKinematic_) {
        rb.setMassProps(0, inertia);
    } else {
        // A body without solids gets an inertia made from its mass, 1 per axis at mass 10, rather
        // than the near-zero one of the placeholder sphere.
        if (bp.tag.solid && bp.compound->getNumChildShapes() > 0) bp.compound->calculateLocalInertia(b.mass_, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * b.mass_);
        // Bullet takes zero inertia as an axis that cannot turn, so each is held at 1e-9 or above;
        // the negated test also catches NaN.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-9f)) inertia[i] = 1e-9f;
        rb.setMassProps(b.mass_, inertia);
    }
    rb.updateInertiaTensor();
    rb.setDamping(0, 0);
    rb.setSleepingThresholds(0.05f, 0.05f);
    btVector3 lin(hasFlag(b.constraints_, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                  hasFlag(b.constraints_, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                  hasFlag(b.constraints_, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
    btVector3 ang(hasFlag(b.constraints_, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                  hasFlag(b.constraints_, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                  hasFlag(b.constraints_, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
    rb.setLinearFactor(lin);
    rb.setAngularFactor(ang);
    // Fast small bodies (projectiles) sweep instead of jumping through thin walls.
    btVector3 mn, mx;
    bp.compound->getAabb(btTransform::getIdentity(), mn, mx);
    // The thinnest side sets the sweep: 0.2 gives a motion threshold of 0.1 and a sphere radius of
    // 0.08. A threshold of 0 turns sweeping off for kinematic bodies.
    float minExtent = std::max(0.01f, std::min({mx.x() - mn.x(), mx.y() - mn.y(), mx.z() - mn.z()}));
    rb.setCcdMotionThreshold(b.isKinematic_ ? 0.0f : minExtent * 0.5f);
    rb.setCcdSweptSphereRadius(minExtent * 0.4f);
    bp.tag.dynamic = !b.isKinematic_;
}

// Takes the body out of the world, refills its compound from solids, sets mass and pose, and puts
// it back. The Transform's pose replaces the one Bullet held, while velocities are left as they
// are.
void WorldImpl::rebuildBody(BodyProxy& bp) {
    Rigidbody& b = *bp.body;
    Transform& t = b.transform();
    bool inWorld = bp.rb->isInWorld();
    if (inWorld) {
        untrackMobile(*bp.rb);
        world.removeRigidBody(bp.rb.get());
    }
    btCompoundShape& cs = *bp.compound;
    while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);

    Vec3 bodyPos = t.position();
    Quat bodyRot = t.rotation();
    Quat invRot = Quat::inverse(bodyRot);
    struct Child {
        btTransform local;
        ColliderProxy* p;
    };
    std::vector<Child> kids;
    float totalVolume = 0;
    Vec3 centroid{};
    std::uint32_t layers = 0;
    for (ColliderProxy* c : bp.solids) {
        Transform& ct = c->collider->transform();
        // Collider centre in the world, then in the body's frame: a body at (5,0,0) and a centre
        // at (7,0,0), both unturned, give (2,0,0).
        btTransform wt = toBt(ct.position(), ct.rotation()) * c->centerOffset;
        btTransform local = toBt(invRot * (toKv(wt.getOrigin()) - bodyPos), invRot * toKv(wt.getRotation()));
        kids.push_back({local, c});
        // Volume is the weight in the average, and its floor keeps the total above zero. Volume 1
        // at x 0 and volume 3 at x 4 put the centre at 12 / 4 = 3.
        float v = std::max(c->volume, 1e-9f);
        totalVolume += v;
        centroid += toKv(local.getOrigin()) * v;
        layers |= 1u << (c->layer & 31);
        c->seenRelVersion = relativeVersion(ct, t);
    }
    bp.com = b.comExplicit_ ? b.com_ : (totalVolume > 0 ? centroid / totalVolume : Vec3{});
    for (std::size_t i = 0; i < kids.size(); ++i) {
        btTransform local = kids[i].local;
        // Bullet's body origin is the centre of mass, so children shift back by it: in that
        // example to -3 and 1.
        local.setOrigin(local.getOrigin() - toBt(bp.com));
        cs.addChildShape(local, kids[i].p->shape.get());
        kids[i].p->child = static_cast<int>(i);
    }
    static btSphereShape placeholder(kPlaceholderRadius);
    bp.tag.solid = !kids.empty();
    if (kids.empty()) {
        cs.addChildShape(btTransform::getIdentity(), &placeholder);
        layers = 1u << (b.gameObject().layer() & 31);
    }
    bp.tag.body = &bp;
    bp.tag.ownerBody = &bp;
    bp.tag.collider = nullptr;
    bp.tag.whole = kids.size() == 1 ? kids[0].p : nullptr;
    bp.tag.wholeId = bp.tag.whole ? bp.tag.whole->id : 0;
    bp.tag.layers = layers;
    // Clearing the lowest set bit leaves something if there were two or more: layers 2 and 5 give
    // 36 & 35 = 32, layer 2 alone 4 & 3 = 0.
    bp.tag.mixedLayers = (layers & (layers - 1)) != 0;
    bp.tag.hasBody = true;
    bp.tag.trigger = false;
    bp.rb->setCollisionShape(&cs);
    applyBodyFlags(bp);
    btTransform pose = toBt(bodyPos, bodyRot) * btTransform(btQuaternion::getIdentity(), toBt(bp.com));
    bp.rb->setWorldTransform(pose);
    bp.rb->setInterpolationWorldTransform(pose);
    world.addRigidBody(bp.rb.get(), static_cast<int>(layers), -1);
    trackMobile(*bp.rb);
    if (b.isKinematic_) bp.rb->forceActivationState(DISABLE_DEACTIVATION);
    else {
        // activate cannot lift DISABLE_DEACTIVATION, which a body keeps from its time as
        // kinematic, so the state is forced first.
        if (bp.rb->getActivationState() == DISABLE_DEACTIVATION || bp.rb->getActivationState() == ISLAND_SLEEPING)
            bp.rb->forceActivationState(ACTIVE_TAG);
        bp.rb->activate(true);
    }
    bool gravityOn = b.useGravity_ && !b.isKinematic_;
    // Gravity is set after addRigidBody, which may give the body the world's gravity according to
    // the flags it had then.
    bp.rb->setFlags(gravityOn ? 0 : BT_DISABLE_WORLD_GRAVITY);
    bp.rb->setGravity(gravityOn ? world.getGravity() : btVector3(0, 0, 0));
    world.updateSingleAabb(bp.rb.get());
    bp.writtenVersion = t.worldVersion();
    bp.dirty = false;
    // Joint frames are measured from the centre of mass, which may have moved.
    for (auto& j : joints)
        if (j->a == &bp || j->b == &bp) j->dirty = true;
}

// Queues the collider once, however often its transform changes, and keeps the index so that
// removeCollider can blank the entry.
void ColliderProxy::transformChanged() {
    if (queued) return;
    queued = true;
    queuedAt = world->moved.size();
    world->moved.push_back(this);
}

void WorldImpl::trackMobile(btCollisionObject& o) { mobile.push_back(&o); }

void WorldImpl::untrackMobile(btCollisionObject& o) {
    auto it = std::find(mobile.begin(), mobile.end(), &o);
    if (it == mobile.end()) return;
    *it = mobile.back();
    mobile.pop_back();
}

void WorldImpl::bodySettingsChanged(BodyProxy& bp) {
    if (!ended) rebuildBody(bp);
}

// Moves colliders under root whose nearest body is no longer their owner; the rest are left alone,
// which saves rebuilds. Controllers are skipped since bind never gives them an owner.
void WorldImpl::rebindSubtree(Transform& root) {
    if (ended) return;
    for (auto& up : colliders) {
        if (!up) continue;
        ColliderProxy& p = *up;
        if (p.isController || !p.collider->transform().isChildOf(root)) continue;
        BodyProxy* want = findOwner(*p.collider);
        if (want == p.owner) continue;
        unbind(p);
        bind(p);
    }
}

// The colliders list owns the proxy while the collider, body lists and transform point at it; the
// unique_ptr keeps its address fixed as the list grows. A registered collider is not added twice.
void WorldImpl::addCollider(Collider& c) {
    if (c.proxy_ || ended) return;
    auto up = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *up;
    p.world = this;
    p.collider = &c;
    p.id = nextColliderId++;
    p.isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    p.layer = c.gameObject().layer() & 31;
    p.trigger = c.isTrigger();
    c.proxy_ = &p;
    p.slot = colliders.size();
    colliders.push_back(std::move(up));
    buildShape(p);
    bind(p);
    p.seenVersion = c.transform().worldVersion();
    c.transform().addWatcher(p);
}

void WorldImpl::removeCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    if (ended) {
        // Out of Bullet already, and its object goes with the scene: the proxy is not looked
        // at again (its memory stays cold) until the world frees it.
        c.proxy_ = nullptr;
        return;
    }
    // Its object (its body's, for a piece of one) was in a touching pair of the last step.
    const bool paired = (p->object || !p->owner ? p->tag : p->owner->tag).pairedStep == steps;
    // unbind clears p->owner, so the pairing test above has to come first.
    unbind(*p);
    if (paired) purgePairs(p->id);
    c.transform().removeWatcher(*p);
    // Blanked, not erased, so that the queuedAt of later entries stays valid; the slot below is
    // emptied in the same way.
    if (p->queued) moved[p->queuedAt] = nullptr;
    c.proxy_ = nullptr;
    colliders[p->slot].reset();
    ++emptySlots;
}

// Unbinds while the old trigger flag still names the right list, and before buildShape, so that no
// compound points at a shape being replaced.
void WorldImpl::colliderChanged(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p || ended) return;
    unbind(*p);
    p->trigger = c.isTrigger();
    p->layer = c.gameObject().layer() & 31;
    buildShape(*p);
    bind(*p);
}

// The body starts with an empty compound and its colliders join through rebindSubtree, each solid
// causing a rebuild. b.proxy_ has to be set before that, as findOwner passes over bodies without
// one.
void WorldImpl::addBody(Rigidbody& b) {
    if (b.proxy_ || ended) return;
    auto up = std::make_unique<BodyProxy>();
    BodyProxy& bp = *up;
    bp.body = &b;
    bp.id = nextBodyId++;
    bp.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, bp.compound.get());
    bp.rb = std::make_unique<btRigidBody>(info);
    bp.rb->setUserPointer(&bp.tag);
    bp.tag.body = &bp;
    b.proxy_ = &bp;
    bodies.push_back(std::move(up));
    rebuildBody(bp);
    bp.rb->setLinearVelocity(toBt(b.velocity_));
    bp.rb->setAngularVelocity(toBt(b.angularVelocity_));
    // Colliders below that belonged to an outer body (or to none) move to this one.
    rebindSubtree(b.transform());
}

// Takes the body apart while it still exists, then binds its former colliders afresh, to an outer
// body or as standalone objects. The last velocities go back into the Rigidbody, where addBody
// reads them.
void WorldImpl::removeBody(Rigidbody& b) {
    BodyProxy* bp = b.proxy_;
    if (!bp) return;
    if (ended) {
        b.velocity_ = toKv(bp->rb->getLinearVelocity());
        b.angularVelocity_ = toKv(bp->rb->getAngularVelocity());
        b.proxy_ = nullptr;
        bp->body = nullptr;
        return;
    }
    detachJoints(*bp);
    b.velocity_ = toKv(bp->rb->getLinearVelocity());
    b.angularVelocity_ = toKv(bp->rb->getAngularVelocity());
    // A copy, because unbind erases from the body's own lists.
    std::vector<ColliderProxy*> members = bp->solids;
    members.insert(members.end(), bp->triggers.begin(), bp->triggers.end());
    for (ColliderProxy* p : members) unbind(*p);
    untrackMobile(*bp->rb);
    world.removeRigidBody(bp->rb.get());
    // Cleared before the bind loop, or findOwner would hand the colliders back to the destroyed
    // body.
    b.proxy_ = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](auto& x) { return x.get() == bp; }));
    for (ColliderProxy* p : members) bind(*p);
}

} // namespace kv::detail
