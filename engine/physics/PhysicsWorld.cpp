#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <typeinfo>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv {

namespace detail {

namespace {

constexpr float kContactSlop = 0.01f; // a solid pair closer than this is touching
constexpr float kPlaceholderRadius = 0.01f;

const Collider* colliderAt(const btCollisionObjectWrapper* w, int index) {
    auto* tag = static_cast<const ObjectTag*>(w->getCollisionObject()->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider->collider;
    if (tag->body && index >= 0 && index < static_cast<int>(tag->body->solids.size()))
        return tag->body->solids[static_cast<std::size_t>(index)]->collider;
    return nullptr;
}

// Surface values per contact, from the materials of the two colliders involved.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    const Collider* a = colliderAt(w0, index0);
    const Collider* b = colliderAt(w1, index1);
    cp.m_combinedFriction = combinedFriction(a, b);
    cp.m_combinedRestitution = combinedBounce(a, b);
    return true;
}

float combine(float a, float b, PhysicsMaterialCombine ma, PhysicsMaterialCombine mb) {
    // The larger mode wins when the two differ (Average < Minimum < Multiply < Maximum).
    PhysicsMaterialCombine m = static_cast<int>(ma) > static_cast<int>(mb) ? ma : mb;
    switch (m) {
    case PhysicsMaterialCombine::Minimum: return std::min(a, b);
    case PhysicsMaterialCombine::Multiply: return a * b;
    case PhysicsMaterialCombine::Maximum: return std::max(a, b);
    default: return 0.5f * (a + b);
    }
}

std::uint64_t relativeVersion(const Transform& t, const Transform& ancestor) {
    std::uint64_t v = 0;
    for (const Transform* p = &t; p && p != &ancestor; p = p->parent()) v = std::max(v, p->version());
    return v;
}

bool isAncestorOrSelf(const Transform& ancestor, const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

template <class F>
void guardedCall(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        Log::error(std::string(what) + " of '" + c.gameObject().name() + "' failed: " + ex.what());
    }
}

} // namespace

float combinedFriction(const Collider* a, const Collider* b) {
    const PhysicsMaterial* ma = a ? a->material().get() : nullptr;
    const PhysicsMaterial* mb = b ? b->material().get() : nullptr;
    PhysicsMaterial def;
    if (!ma) ma = &def;
    if (!mb) mb = &def;
    return combine(ma->dynamicFriction, mb->dynamicFriction, ma->frictionCombine, mb->frictionCombine);
}

float combinedBounce(const Collider* a, const Collider* b) {
    const PhysicsMaterial* ma = a ? a->material().get() : nullptr;
    const PhysicsMaterial* mb = b ? b->material().get() : nullptr;
    PhysicsMaterial def;
    if (!ma) ma = &def;
    if (!mb) mb = &def;
    return combine(ma->bounciness, mb->bounciness, ma->bounceCombine, mb->bounceCombine);
}

Vec3 BodyProxy::bodyPos() const {
    const btTransform& t = rb->getWorldTransform();
    return toKv(t * toBt(-com));
}

Quat BodyProxy::bodyRot() const { return toKv(rb->getWorldTransform().getRotation()); }

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* b = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!a || !b || !a->solid || !b->solid) return false;
    if (!a->hasBody && !b->hasBody) return false;
    if (a->ownerBody && a->ownerBody == b->ownerBody) return false;
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
    return w_->layersCollide(a->layers, b->layers);
}

bool QueryFilter::accepts(const btCollisionObject* obj) const {
    if (obj == exclude) return false;
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    if (!tag || !tag->solid) return false;
    if (tag->trigger && !hitTriggers) return false;
    if (excludeBody && tag->ownerBody == excludeBody) return false;
    if (solidOnly && !obj->hasContactResponse()) return false;
    return true;
}

WorldImpl::WorldImpl(PhysicsWorld& o, Scene& s)
    : owner(&o), scene(&s), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), filter(*this) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    gContactAddedCallback = &contactAdded;
    for (auto& r : matrix) r = 0xffffffffu;
}

WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        if (j->constraint) world.removeConstraint(j->constraint.get());
        j->constraint.reset();
        if (j->joint) j->joint->state_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        if (c->collider) c->collider->proxy_ = nullptr;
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
    for (int i = 0; i < objs.size(); ++i) {
        btCollisionObject* obj = objs[i];
        btBroadphaseProxy* h = obj->getBroadphaseHandle();
        if (!h) continue;
        int group = h->m_collisionFilterGroup, mask = h->m_collisionFilterMask;
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
        broadphase.destroyProxy(h, &dispatcher);
        btVector3 mn, mx;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
        obj->setBroadphaseHandle(broadphase.createProxy(mn, mx, obj->getCollisionShape()->getShapeType(), obj, group,
                                                        mask, &dispatcher));
    }
}

BodyProxy* WorldImpl::findOwner(Collider& c) const {
    for (GameObject* o = &c.gameObject(); o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->proxy_) return rb->proxy_;
    }
    return nullptr;
}

namespace {
// Half extent (m) above which a static box is built from triangles.
constexpr float kLargeStaticBoxHalf = 25.0f;
} // namespace

namespace {
// Whether a component is one of the physics ones, which take no callbacks. Asked for every
// component of every touching pair each step, so the answer is kept per class.
bool isPhysicsComponent(const Component& c) {
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(c);
    for (const auto& [t, physics] : known)
        if (t == type) return physics;
    bool physics = dynamic_cast<const Collider*>(&c) || dynamic_cast<const Rigidbody*>(&c) ||
                   dynamic_cast<const WheelCollider*>(&c) || dynamic_cast<const Joint*>(&c);
    known.emplace_back(type, physics);
    return physics;
}
} // namespace

void WorldImpl::buildShape(ColliderProxy& p) {
    ShapeDesc d = p.collider->shapeDesc();
    Transform& t = p.collider->transform();
    Vec3 scale = p.isController ? Vec3::one() : t.lossyScale();
    Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    p.builtScale = scale;
    p.centerOffset = btTransform(btQuaternion::getIdentity(), toBt(Vec3::scale(scale, d.center)));
    p.meshArray.reset();
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        btVector3 half(std::max(1e-4f, std::fabs(d.size.x) * s.x * 0.5f), std::max(1e-4f, std::fabs(d.size.y) * s.y * 0.5f),
                       std::max(1e-4f, std::fabs(d.size.z) * s.z * 0.5f));
        // Bullet's convex ray and contact tests lose precision on very large boxes (a 400 m
        // ground answers rays centimetres off, a 2 km one misses them, and wheels bounce on
        // it). A large box without a body is static, so it can be its twelve triangles, which
        // rays and contacts meet exactly.
        if (!findOwner(*p.collider) && !p.isController &&
            std::max({half.x(), half.y(), half.z()}) > kLargeStaticBoxHalf) {
            p.meshVertices.clear();
            p.meshIndices.clear();
            for (int i = 0; i < 8; ++i)
                p.meshVertices.emplace_back((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(),
                                            (i & 4) ? half.z() : -half.z());
            static const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                             {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
            for (const auto& f : faces) p.meshIndices.insert(p.meshIndices.end(), f, f + 3);
            p.volume = 8.0f * half.x() * half.y() * half.z();
            p.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                12, p.meshIndices.data(), 3 * static_cast<int>(sizeof(int)), 8, const_cast<btScalar*>(&p.meshVertices[0].x()),
                static_cast<int>(sizeof(btVector3)));
            shape = std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true);
            break;
        }
        auto box = std::make_unique<btBoxShape>(half);
        float minHalf = std::min({half.x(), half.y(), half.z()});
        box->setMargin(std::min(0.04f, minHalf * 0.5f));
        p.volume = 8.0f * half.x() * half.y() * half.z();
        shape = std::move(box);
        break;
    }
    case ShapeDesc::Kind::Sphere: {
        float r = std::max(1e-4f, std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
        shape = std::make_unique<btSphereShape>(r);
        p.volume = 4.18879f * r * r * r;
        break;
    }
    case ShapeDesc::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float other = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        float r = std::max(1e-4f, std::fabs(d.radius) * other);
        float h = std::fabs(d.height) * s[axis];
        float cyl = std::max(0.0f, h - 2.0f * r);
        if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
        else shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        p.volume = 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        p.meshVertices.clear();
        p.meshIndices.clear();
        if (d.vertices)
            for (const Vec3& v : *d.vertices) p.meshVertices.push_back(toBt(Vec3::scale(scale, v)));
        if (d.triangles) p.meshIndices = *d.triangles;
        bool dynamicBody = false;
        if (BodyProxy* o = findOwner(*p.collider)) dynamicBody = !o->body->isKinematic();
        btVector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
        for (const btVector3& v : p.meshVertices) {
            mn.setMin(v);
            mx.setMax(v);
        }
        p.volume = p.meshVertices.empty() ? 0.0f : (mx - mn).x() * (mx - mn).y() * (mx - mn).z();
        if (p.meshVertices.empty() || p.meshIndices.size() < 3) {
            shape = std::make_unique<btBoxShape>(btVector3(1e-3f, 1e-3f, 1e-3f));
        } else if (d.convex || dynamicBody) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const btVector3& v : p.meshVertices) hull->addPoint(v, false);
            hull->recalcLocalAabb();
            shape = std::move(hull);
        } else {
            p.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(p.meshIndices.size() / 3), p.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(p.meshVertices.size()), const_cast<btScalar*>(&p.meshVertices[0].x()),
                static_cast<int>(sizeof(btVector3)));
            shape = std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true);
        }
        break;
    }
    }
    p.shape = std::move(shape);
}

void WorldImpl::refreshTag(ColliderProxy& p) {
    ObjectTag& t = p.tag;
    t.collider = &p;
    t.body = nullptr;
    t.ownerBody = p.owner;
    t.layers = 1u << (p.layer & 31);
    t.trigger = p.trigger;
    t.controller = p.isController;
    t.hasBody = p.owner != nullptr || p.isController;
    t.dynamic = false;
    t.solid = true;
    t.mixedLayers = false;
}

void WorldImpl::placeStandalone(ColliderProxy& p) {
    if (!p.object) return;
    Transform& t = p.collider->transform();
    if (!t.position().isFinite() || !t.rotation().isFinite()) {
        Log::once(LogLevel::Error, "physics-nan-collider:" + p.collider->gameObject().name(),
                  "physics: '" + p.collider->gameObject().name() + "' has a non-finite pose; its collider stays put");
        return;
    }
    btTransform tr = p.isController ? btTransform(btQuaternion::getIdentity(), toBt(t.position())) * p.centerOffset
                                    : toBt(t.position(), t.rotation()) * p.centerOffset;
    p.object->setWorldTransform(tr);
    p.object->setInterpolationWorldTransform(tr);
    if (p.object->getBroadphaseHandle()) world.updateSingleAabb(p.object.get());
}

void WorldImpl::makeStandalone(ColliderProxy& p) {
    if (!p.object) p.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *p.object;
    o.setCollisionShape(p.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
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
    world.updateSingleAabb(&o);
}

void WorldImpl::bind(ColliderProxy& p) {
    BodyProxy* o = p.isController ? nullptr : findOwner(*p.collider);
    p.owner = o;
    p.child = -1;
    p.seenRelVersion = ~0ull;
    if (o && !p.trigger) {
        auto pos = std::upper_bound(o->solids.begin(), o->solids.end(), p.id,
                                    [](std::uint32_t id, const ColliderProxy* x) { return id < x->id; });
        o->solids.insert(pos, &p);
        if (p.object) {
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

void WorldImpl::unbind(ColliderProxy& p) {
    if (p.object) {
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
        if (bp.tag.solid && bp.compound->getNumChildShapes() > 0) bp.compound->calculateLocalInertia(b.mass_, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * b.mass_);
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
    float minExtent = std::max(0.01f, std::min({mx.x() - mn.x(), mx.y() - mn.y(), mx.z() - mn.z()}));
    rb.setCcdMotionThreshold(b.isKinematic_ ? 0.0f : minExtent * 0.5f);
    rb.setCcdSweptSphereRadius(minExtent * 0.4f);
    bp.tag.dynamic = !b.isKinematic_;
}

void WorldImpl::rebuildBody(BodyProxy& bp) {
    Rigidbody& b = *bp.body;
    Transform& t = b.transform();
    bool inWorld = bp.rb->isInWorld();
    if (inWorld) world.removeRigidBody(bp.rb.get());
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
        btTransform wt = toBt(ct.position(), ct.rotation()) * c->centerOffset;
        btTransform local = toBt(invRot * (toKv(wt.getOrigin()) - bodyPos), invRot * toKv(wt.getRotation()));
        kids.push_back({local, c});
        float v = std::max(c->volume, 1e-9f);
        totalVolume += v;
        centroid += toKv(local.getOrigin()) * v;
        layers |= 1u << (c->layer & 31);
        c->seenRelVersion = relativeVersion(ct, t);
    }
    bp.com = b.comExplicit_ ? b.com_ : (totalVolume > 0 ? centroid / totalVolume : Vec3{});
    for (std::size_t i = 0; i < kids.size(); ++i) {
        btTransform local = kids[i].local;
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
    bp.tag.layers = layers;
    bp.tag.mixedLayers = (layers & (layers - 1)) != 0;
    bp.tag.hasBody = true;
    bp.tag.trigger = false;
    bp.rb->setCollisionShape(&cs);
    applyBodyFlags(bp);
    btTransform pose = toBt(bodyPos, bodyRot) * btTransform(btQuaternion::getIdentity(), toBt(bp.com));
    bp.rb->setWorldTransform(pose);
    bp.rb->setInterpolationWorldTransform(pose);
    world.addRigidBody(bp.rb.get(), static_cast<int>(layers), -1);
    if (b.isKinematic_) bp.rb->forceActivationState(DISABLE_DEACTIVATION);
    else {
        if (bp.rb->getActivationState() == DISABLE_DEACTIVATION || bp.rb->getActivationState() == ISLAND_SLEEPING)
            bp.rb->forceActivationState(ACTIVE_TAG);
        bp.rb->activate(true);
    }
    bool gravityOn = b.useGravity_ && !b.isKinematic_;
    bp.rb->setFlags(gravityOn ? 0 : BT_DISABLE_WORLD_GRAVITY);
    bp.rb->setGravity(gravityOn ? world.getGravity() : btVector3(0, 0, 0));
    world.updateSingleAabb(bp.rb.get());
    bp.writtenVersion = t.worldVersion();
    bp.dirty = false;
    for (auto& j : joints)
        if (j->a == &bp || j->b == &bp) j->dirty = true;
}

void WorldImpl::bodySettingsChanged(BodyProxy& bp) { rebuildBody(bp); }

void WorldImpl::rebindSubtree(Transform& root) {
    for (auto& up : colliders) {
        ColliderProxy& p = *up;
        if (p.isController || !p.collider->transform().isChildOf(root)) continue;
        BodyProxy* want = findOwner(*p.collider);
        if (want == p.owner) continue;
        unbind(p);
        bind(p);
    }
}

void WorldImpl::addCollider(Collider& c) {
    if (c.proxy_) return;
    auto up = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *up;
    p.collider = &c;
    p.id = nextColliderId++;
    p.isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    p.layer = c.gameObject().layer() & 31;
    p.trigger = c.isTrigger();
    c.proxy_ = &p;
    colliders.push_back(std::move(up));
    buildShape(p);
    bind(p);
    p.seenVersion = c.transform().worldVersion();
}

void WorldImpl::removeCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    unbind(*p);
    purgePairs(p->id);
    c.proxy_ = nullptr;
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [&](auto& x) { return x.get() == p; }));
}

void WorldImpl::colliderChanged(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    unbind(*p);
    p->trigger = c.isTrigger();
    p->layer = c.gameObject().layer() & 31;
    buildShape(*p);
    bind(*p);
}

void WorldImpl::addBody(Rigidbody& b) {
    if (b.proxy_) return;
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

void WorldImpl::removeBody(Rigidbody& b) {
    BodyProxy* bp = b.proxy_;
    if (!bp) return;
    detachJoints(*bp);
    b.velocity_ = toKv(bp->rb->getLinearVelocity());
    b.angularVelocity_ = toKv(bp->rb->getAngularVelocity());
    std::vector<ColliderProxy*> members = bp->solids;
    members.insert(members.end(), bp->triggers.begin(), bp->triggers.end());
    for (ColliderProxy* p : members) unbind(*p);
    world.removeRigidBody(bp->rb.get());
    b.proxy_ = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](auto& x) { return x.get() == bp; }));
    for (ColliderProxy* p : members) bind(*p);
}

void WorldImpl::purgePairs(std::uint32_t id) {
    prevPairs.erase(std::remove_if(prevPairs.begin(), prevPairs.end(),
                                   [&](const PrevPair& pp) { return pp.a == id || pp.b == id; }),
                    prevPairs.end());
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

void WorldImpl::flush() { refreshMatrix(); }

void WorldImpl::syncFromTransforms(float dt) {
    for (auto& up : bodies) {
        BodyProxy& bp = *up;
        Rigidbody& b = *bp.body;
        Transform& t = b.transform();
        if (bp.dirty) rebuildBody(bp);
        std::uint64_t v = t.worldVersion();
        btRigidBody& rb = *bp.rb;
        if (v != bp.writtenVersion && !(t.position().isFinite() && t.rotation().isFinite())) {
            // A broken pose from game code never reaches the solver: the body stays where it was.
            Log::once(LogLevel::Error, "physics-nan-body:" + b.gameObject().name(), "physics: '" + b.gameObject().name() +
                                                               "' was given a non-finite pose; the body keeps its last one");
            t.setPositionAndRotation(bp.bodyPos(), bp.bodyRot());
            v = t.worldVersion();
            bp.writtenVersion = v;
        }
        if (v != bp.writtenVersion) {
            btTransform pose = toBt(t.position(), t.rotation()) * btTransform(btQuaternion::getIdentity(), toBt(bp.com));
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            if (!b.isKinematic_) rb.activate(true);
            world.updateSingleAabb(&rb);
            bp.writtenVersion = v;
        }
        if (b.isKinematic_) {
            if (bp.hasTargetPos || bp.hasTargetRot) {
                Vec3 p = bp.hasTargetPos ? bp.targetPos : t.position();
                Quat q = bp.hasTargetRot ? bp.targetRot : t.rotation();
                // The interpolation pose stays behind, so the step gives the body the velocity
                // of this move and it pushes what is in its way.
                rb.setWorldTransform(toBt(p, q) * btTransform(btQuaternion::getIdentity(), toBt(bp.com)));
                world.updateSingleAabb(&rb);
            } else {
                rb.setInterpolationWorldTransform(rb.getWorldTransform());
            }
        } else if (rb.isActive()) {
            float lf = std::max(0.0f, 1.0f - b.drag_ * dt);
            float af = std::max(0.0f, 1.0f - b.angularDrag_ * dt);
            if (lf != 1.0f) rb.setLinearVelocity(rb.getLinearVelocity() * lf);
            if (af != 1.0f) rb.setAngularVelocity(rb.getAngularVelocity() * af);
        }
        bp.preStepVelocity = toKv(rb.getLinearVelocity());
    }
    for (auto& up : colliders) {
        ColliderProxy& p = *up;
        Transform& t = p.collider->transform();
        std::uint64_t v = t.worldVersion();
        int layer = p.collider->gameObject().layer() & 31;
        if (v == p.seenVersion && layer == p.layer) continue;
        p.seenVersion = v;
        if (layer != p.layer) {
            colliderChanged(*p.collider);
            continue;
        }
        if (!p.isController) {
            BodyProxy* want = p.owner && isAncestorOrSelf(p.owner->body->transform(), t) ? p.owner : findOwner(*p.collider);
            if (want != p.owner) {
                unbind(p);
                bind(p);
                continue;
            }
            Vec3 s = t.lossyScale();
            if (s != p.builtScale) {
                colliderChanged(*p.collider);
                continue;
            }
        }
        if (p.object) placeStandalone(p);
        else if (p.owner && relativeVersion(t, p.owner->body->transform()) != p.seenRelVersion) p.owner->dirty = true;
    }
    for (auto& up : bodies)
        if (up->dirty) rebuildBody(*up);
    for (auto& j : joints)
        if (j->dirty) buildJoint(*j);
}

void WorldImpl::writeBack() {
    for (auto& up : bodies) {
        BodyProxy& bp = *up;
        Rigidbody& b = *bp.body;
        Transform& t = b.transform();
        btRigidBody& rb = *bp.rb;
        if (b.isKinematic_) {
            if (bp.hasTargetPos || bp.hasTargetRot) {
                t.setPositionAndRotation(bp.bodyPos(), bp.bodyRot());
                bp.hasTargetPos = bp.hasTargetRot = false;
                bp.writtenVersion = t.worldVersion();
            }
        } else if (rb.isActive()) {
            btVector3 w = rb.getAngularVelocity();
            float wl = w.length();
            if (wl > b.maxAngularVelocity_ && wl > 0) rb.setAngularVelocity(w * (b.maxAngularVelocity_ / wl));
            t.setPositionAndRotation(bp.bodyPos(), bp.bodyRot());
            bp.writtenVersion = t.worldVersion();
        }
        for (ColliderProxy* trig : bp.triggers) {
            placeStandalone(*trig);
            trig->seenVersion = trig->collider->transform().worldVersion();
        }
    }
    // Queries between steps see the new poses.
    world.updateAabbs();
}

void WorldImpl::step(float dt) {
    if (!(dt > 0.0f)) return;
    flush();
    syncFromTransforms(dt);
    stepWheels(dt);
    world.stepSimulation(dt, 0, dt);
    ++steps;
    writeBack();
    collectAndDispatch();
}

namespace {

struct FoundContact {
    std::uint32_t a, b;
    bool trigger;
    ColliderProxy* pa;
    ColliderProxy* pb;
    btVector3 point;
    btVector3 normal; // from b towards a
    float distance;
};

struct PairEvent {
    enum Kind { Enter, Stay, Exit } kind;
    bool trigger;
    Ref<Collider> a, b;
    std::size_t first = 0, count = 0; // contacts in the step's list
};

} // namespace

void WorldImpl::collectAndDispatch() {
    static thread_local std::vector<FoundContact> found;
    found.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int nc = m->getNumContacts();
        if (nc == 0) continue;
        auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
        if (!t0 || !t1) continue;
        if (!t0->hasBody && !t1->hasBody) continue;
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
            if (c0->id < c1->id) found.push_back({c0->id, c1->id, trig, c0, c1, point, normal, d});
            else found.push_back({c1->id, c0->id, trig, c1, c0, point, -normal, d});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const FoundContact& x, const FoundContact& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.trigger < y.trigger;
    });

    std::vector<PrevPair> current;
    std::vector<PairEvent> events;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < found.size();) {
        std::size_t j = i;
        while (j < found.size() && found[j].a == found[i].a && found[j].b == found[i].b &&
               found[j].trigger == found[i].trigger)
            ++j;
        current.push_back({found[i].a, found[i].b, found[i].trigger, Ref<Collider>(found[i].pa->collider),
                           Ref<Collider>(found[i].pb->collider)});
        ranges.emplace_back(i, j - i);
        i = j;
    }
    auto key = [](const PrevPair& p) { return std::make_tuple(p.a, p.b, p.trigger); };
    std::size_t pi = 0, ci = 0;
    while (pi < prevPairs.size() || ci < current.size()) {
        if (ci < current.size() && (pi >= prevPairs.size() || key(current[ci]) < key(prevPairs[pi]))) {
            events.push_back({PairEvent::Enter, current[ci].trigger, current[ci].ca, current[ci].cb, ranges[ci].first,
                              ranges[ci].second});
            ++ci;
        } else if (pi < prevPairs.size() && (ci >= current.size() || key(prevPairs[pi]) < key(current[ci]))) {
            events.push_back({PairEvent::Exit, prevPairs[pi].trigger, prevPairs[pi].ca, prevPairs[pi].cb, 0, 0});
            ++pi;
        } else {
            events.push_back({PairEvent::Stay, current[ci].trigger, current[ci].ca, current[ci].cb, ranges[ci].first,
                              ranges[ci].second});
            ++pi;
            ++ci;
        }
    }
    prevPairs = std::move(current);
    if (events.empty()) return;

    // Pre-step velocities, for the relative velocity of collisions.
    auto velocityOf = [](Collider& c) {
        Rigidbody* rb = c.attachedRigidbody();
        return rb && rb->proxy_ ? rb->proxy_->preStepVelocity : Vec3{};
    };
    // Callbacks go to every component of the collider's object and of its body's object. The
    // physics components themselves have none, and a side with no one else to tell costs nothing.
    auto receivers = [](Collider& self, std::vector<Ref<Component>>& out) {
        out.clear();
        GameObject* objs[2] = {&self.gameObject(), nullptr};
        if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objs[0]) objs[1] = &rb->gameObject();
        for (GameObject* o : objs) {
            if (!o || !o->activeInHierarchy() || o->isDestroyed()) continue;
            for (const auto& c : o->components()) {
                Component* comp = c.get();
                if (isPhysicsComponent(*comp)) continue;
                out.emplace_back(comp);
            }
        }
    };
    std::vector<Ref<Component>> listeners;
    auto deliver = [&](Collider& self, const auto& fn) {
        receivers(self, listeners);
        for (auto& r : listeners)
            if (Component* c = r.get()) guardedCall("physics callback", *c, [&] { fn(*c); });
    };
    auto buildCollision = [&](Collider& self, Collider& other, const PairEvent& e, bool selfIsA) {
        Collision col;
        col.collider = &other;
        col.rigidbody = other.attachedRigidbody();
        col.gameObject = &other.gameObject();
        col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
        col.relativeVelocity = velocityOf(other) - velocityOf(self);
        for (std::size_t k = e.first; k < e.first + e.count; ++k) {
            const FoundContact& fc = found[k];
            Vec3 nrm = toKv(fc.normal); // from b towards a
            col.contacts.push_back({toKv(fc.point), selfIsA ? nrm : -nrm, fc.distance, &self, &other});
        }
        return col;
    };
    // A collision callback for one side, with its Collision built only when someone listens.
    auto deliverCollision = [&](Collider& self, Collider& other, const PairEvent& e, bool selfIsA, int kind) {
        receivers(self, listeners);
        if (listeners.empty()) return;
        Collision col = buildCollision(self, other, e, selfIsA);
        std::vector<Ref<Component>> now = listeners;
        for (auto& r : now)
            if (Component* c = r.get())
                guardedCall("physics callback", *c, [&] {
                    if (kind == PairEvent::Enter) c->onCollisionEnter(col);
                    else if (kind == PairEvent::Stay) c->onCollisionStay(col);
                    else c->onCollisionExit(col);
                });
    };
    for (int pass = 0; pass < 2; ++pass) {
        bool triggers = pass == 0;
        for (const PairEvent& e : events) {
            if (e.trigger != triggers) continue;
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b || !a->registered() || !b->registered()) continue;
            // Marked for removal this frame: already gone as far as the game can tell.
            if (a->isDestroyed() || b->isDestroyed()) continue;
            if (triggers) {
                switch (e.kind) {
                case PairEvent::Enter:
                    deliver(*a, [&](Component& c) { c.onTriggerEnter(*b); });
                    if (a->registered() && b->registered()) deliver(*b, [&](Component& c) { c.onTriggerEnter(*a); });
                    break;
                case PairEvent::Stay:
                    deliver(*a, [&](Component& c) { c.onTriggerStay(*b); });
                    if (a->registered() && b->registered()) deliver(*b, [&](Component& c) { c.onTriggerStay(*a); });
                    break;
                case PairEvent::Exit:
                    deliver(*a, [&](Component& c) { c.onTriggerExit(*b); });
                    if (a->registered() && b->registered()) deliver(*b, [&](Component& c) { c.onTriggerExit(*a); });
                    break;
                }
            } else {
                deliverCollision(*a, *b, e, true, e.kind);
                if (a->registered() && b->registered()) deliverCollision(*b, *a, e, false, e.kind);
            }
        }
    }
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
        if (c->isController && c->object) mixV(c->object->getWorldTransform().getOrigin());
    return h;
}

WorldImpl* implOf(Scene& scene) {
    PhysicsWorld* w = scene.findSystem<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}

WorldImpl& ensureImpl(Scene& scene) { return scene.system<PhysicsWorld>().impl(); }

WorldImpl* currentImpl() {
    WorldImpl* w = implOf(World::current()->scene());
    if (w) w->flush();
    return w;
}

} // namespace detail

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene), impl_(std::make_unique<detail::WorldImpl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) { impl_->step(dt); }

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
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::uint64_t PhysicsWorld::stateHash() const { return impl_->stateHash(); }

} // namespace kv
