#pragma once
// The Bullet objects behind the physics components. Included only by engine/physics sources and
// the physics benchmark; public headers never see Bullet.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Transform.h"
#include "engine/core/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMemory.h"
#include "engine/physics/internal/PairChanges.h"

namespace kv {
class CharacterController;
class GameObject;
class Joint;
class PhysicsWorld;
class Rigidbody;
class Scene;
class Transform;
class WheelCollider;
} // namespace kv

namespace kv::detail {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toKv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toKv(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

struct BodyProxy;
struct ColliderProxy;

// The user pointer of every collision object we add to the world.
struct ObjectTag {
    ColliderProxy* collider = nullptr; // standalone object of one collider
    BodyProxy* body = nullptr;         // compound of a body
    BodyProxy* ownerBody = nullptr;    // body the object belongs to (standalone triggers too)
    std::uint32_t layers = 0;          // one bit per layer of the colliders in it
    bool trigger = false;
    bool hasBody = false;    // belongs to a Rigidbody (kinematic counts) or is a controller
    bool dynamic = false;    // a non-kinematic body
    bool controller = false;
    bool solid = true;       // false for a body without colliders
    bool mixedLayers = false;
    bool staticSolid = false;     // a solid collider without a body (scenery)
    bool listensTriggers = false; // scenery or a trigger with someone on its side to tell (sideListens)
    bool ignoresScenery = false;  // a trigger that meets scenery only when the scenery listens
    // The one collider behind every contact of the object (a standalone collider, or a body of
    // one piece), kept here beside what contact collection reads so that it reads no further.
    ColliderProxy* whole = nullptr;
    std::uint32_t wholeId = 0;
    std::uint64_t pairedStep = ~0ull; // last collection the object was in a touching pair
};

// A Bullet object kept inside its owner rather than in a heap block of its own: a scene has
// one for each piece of scenery, and a block each would be one more to free when it goes.
template <class T>
class InPlace {
public:
    InPlace() = default;
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
    ~InPlace() { reset(); }
    T& emplace() {
        reset();
        made_ = new (storage_) T();
        return *made_;
    }
    void reset() {
        if (!made_) return;
        made_->~T();
        made_ = nullptr;
    }
    T* get() const { return made_; }
    T& operator*() const { return *made_; }
    T* operator->() const { return made_; }
    explicit operator bool() const { return made_ != nullptr; }

private:
    T* made_ = nullptr;
    alignas(T) unsigned char storage_[sizeof(T)];
};

// A mesh collider's scaled copy of its triangles, which its Bullet shape points into.
struct MeshCopy {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderProxy final : TransformWatcher {
    // Beside the Bullet objects of the scene's other colliders (see BulletMemory.h).
    static void* operator new(std::size_t size) { return bulletAllocate(size, alignof(ColliderProxy)); }
    static void operator delete(void* p) { bulletFree(p); }

    // Puts it on the world's list of colliders to look at before the next step.
    void transformChanged() override;

    // What freeing a proxy reads comes first, in as few cache lines as it can: a scene unloading
    // frees thousands of them.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshCopy> mesh;    // mesh colliders (and large static boxes) only
    InPlace<btCollisionObject> object; // standalone (static, trigger, controller)

    struct WorldImpl* world = nullptr;
    Collider* collider = nullptr;
    std::uint32_t id = 0;
    bool isController = false;
    int layer = 0;
    bool trigger = false;

    Vec3 builtScale{1, 1, 1};
    btTransform centerOffset = btTransform::getIdentity(); // shape centre in the collider's frame
    float volume = 0;

    ObjectTag tag;
    BodyProxy* owner = nullptr;
    int child = -1; // index in the owner's compound

    std::uint64_t seenVersion = ~0ull;
    std::uint64_t seenRelVersion = ~0ull;
    std::size_t slot = 0;           // index in WorldImpl::colliders
    bool queued = false;              // on WorldImpl::moved
    std::size_t queuedAt = 0;         // its index there
};

struct BodyProxy {
    Rigidbody* body = nullptr;
    std::uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    ObjectTag tag;
    std::vector<ColliderProxy*> solids;   // compound children, in order
    std::vector<ColliderProxy*> triggers; // standalone triggers riding on this body
    Vec3 com{};                           // centre of mass, in the body transform's frame
    bool dirty = true;
    std::uint64_t writtenVersion = ~0ull;
    bool hasTargetPos = false, hasTargetRot = false;
    Vec3 targetPos{};
    Quat targetRot{};
    Vec3 preStepVelocity{};
    int wheelCount = 0;
    Vec3 bodyPos() const;  // pose of the body's transform, from the Bullet pose
    Quat bodyRot() const;
};

struct JointState {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;
    bool dirty = true;
};

struct LayerMatrix {
    std::uint32_t rows[32];
    std::uint64_t version = 0;
    bool queriesHitTriggers = true;
    LayerMatrix() {
        for (auto& r : rows) r = 0xffffffffu;
    }
};
LayerMatrix& layerMatrix(); // of the current world

class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(struct WorldImpl& w) : w_(&w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    struct WorldImpl* w_;
};

// A query's filter: layer mask, triggers, one object left out.
struct QueryFilter {
    std::uint32_t mask = 0xffffffffu;
    bool hitTriggers = true;
    const btCollisionObject* exclude = nullptr;
    const BodyProxy* excludeBody = nullptr; // every object of this body
    bool solidOnly = false;                 // leave out objects without contact response
    bool accepts(const btCollisionObject* obj) const;
};

// A contact point of a step, between two colliders in id order.
struct FoundContact {
    PairKey key;
    ColliderProxy* pa;
    ColliderProxy* pb;
    btVector3 point;
    btVector3 normal; // from b towards a
    float distance;
};

// A trigger pair found overlapping by the trigger test of a step (no manifold of its own).
struct TriggerTouch {
    ColliderProxy* a;
    ColliderProxy* b;
};

// Contacts of one pair that came one after another from Bullet.
struct ContactRun {
    PairKey key;
    std::uint32_t first, count; // in WorldImpl::found
};

// The colliders of a touching pair, and its contact points in the step's list. The handles
// are made when the pair begins to touch and kept while it stays.
struct TouchingPair {
    Ref<Collider> a, b;
    std::size_t first = 0, count = 0;
};

// A callback to deliver: what happened to a pair. The colliders outlive the step (removal
// waits for the end of the frame); whether they are still in the world is asked on delivery.
struct PairEvent {
    PairChange kind;
    bool trigger;
    Collider* a;
    Collider* b;
    std::size_t first = 0, count = 0; // contacts in the step's list
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner, Scene& scene);
    ~WorldImpl();

    // Before the Bullet members below allocate anything.
    bool memoryReady = (installBulletMemory(), true);
    PhysicsWorld* owner;
    Scene* scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    OverlapFilter filter;
    std::uint32_t matrix[32];
    std::uint64_t matrixVersion = ~0ull;

    // Registration order; a removed collider leaves an empty slot until the next step closes
    // the gaps, so that removing many (a scene unloading) costs each one the same.
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::size_t emptySlots = 0;
    std::uint64_t seenTriggerListeners = 0; // Scene::triggerListenersAdded() when last looked
    bool aabbsStale = false;                // bodies moved since the AABBs were brought up to date
    // Colliders whose transform or layer changed since the last step (removed ones leave null).
    std::vector<ColliderProxy*> moved, visiting;
    // Every object of ours in the Bullet world but the scenery, which always sleeps: the ones
    // that may need their AABB brought up to date.
    std::vector<btCollisionObject*> mobile;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<WheelCollider*> wheels;
    std::vector<std::unique_ptr<JointState>> joints;
    // Contacts of the last step and its touching pairs (sorted by key); `pairKeys` and `pairs`
    // hold the step being collected.
    std::vector<FoundContact> contacts;
    std::vector<FoundContact> found; // in Bullet's order, while collecting
    std::vector<TriggerTouch> triggerTouches; // of the step running, in Bullet's pair order
    std::vector<ContactRun> runs;
    std::vector<PairKey> lastKeys, pairKeys;
    std::vector<TouchingPair> lastPairs, pairs;
    std::vector<PairStep> changes;
    std::vector<PairEvent> events;
    std::vector<Ref<Component>> listeners;
    std::uint32_t nextColliderId = 1;
    std::uint32_t nextBodyId = 1;
    std::uint64_t steps = 0;
    bool anyDirty = false;
    bool ended = false; // the scene is being unloaded (endScene)

    // Registration.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodySettingsChanged(BodyProxy& bp);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);

    void endScene();

    // Stepping.
    void step(float dt);
    void flush(); // pending rebuilds, before a step or a query
    void updateMobileAabbs();
    void trackMobile(btCollisionObject& o);
    void untrackMobile(btCollisionObject& o);
    void syncFromTransforms(float dt);
    void stepWheels(float dt);
    void writeBack();
    void collectContacts();
    void markPaired(const ObjectTag* a, const ObjectTag* b);
    void compareWithLastStep();
    void dispatchEvents();

    // Helpers.
    bool layersCollide(std::uint32_t a, std::uint32_t b) const;
    void refreshMatrix();
    BodyProxy* findOwner(Collider& c) const;
    void bind(ColliderProxy& p);
    void unbind(ColliderProxy& p);
    void buildShape(ColliderProxy& p);
    void makeStandalone(ColliderProxy& p);
    void rebuildBody(BodyProxy& bp);
    void applyBodyFlags(BodyProxy& bp);
    void placeStandalone(ColliderProxy& p);
    void refreshTag(ColliderProxy& p);
    void rebindSubtree(Transform& root);
    void detachJoints(BodyProxy& bp);
    void buildJoint(JointState& js);
    ColliderProxy* resolve(const btCollisionObject* obj, int childIndex) const;
    void purgePairs(std::uint32_t colliderId);
    void closeEmptySlots();
    void refreshListeners();
    void refindPairs(btCollisionObject& obj);
    bool queryHitTriggers(QueryTriggerInteraction q) const;
    void fillHit(RaycastHit& hit, ColliderProxy* p, const btVector3& point, const btVector3& normal, float distance) const;
    std::uint64_t stateHash() const;
};

// The way in from the public class, which keeps its internals to itself.
struct WorldAccess {
    static WorldImpl& of(PhysicsWorld& w) { return *w.impl_; }
};
inline WorldImpl& implOf(PhysicsWorld& w) { return WorldAccess::of(w); }
WorldImpl* implOf(Scene& scene);          // null when the scene has no physics yet
WorldImpl& ensureImpl(Scene& scene);      // creates the scene's physics
WorldImpl* currentImpl();                 // of the current world's scene, flushed

// Whether any component of `o` overrides a trigger callback.
bool listensForTriggers(const GameObject& o);
// Whether a piece of scenery or a trigger has anyone to tell of its trigger pairs: a trigger
// callback on its object or, for a trigger on a body, on the body's object.
bool sideListens(const ColliderProxy& p);

// The newest version of the transforms from `t` up to `ancestor` (not included).
std::uint64_t relativeVersion(const Transform& t, const Transform& ancestor);
bool isAncestorOrSelf(const Transform& ancestor, const Transform& t);

// Bullet's per-pair hook: a pair of two convex standalone objects with a trigger among them is
// asked only whether it overlaps (a trigger needs no contact points); every other pair goes to
// Bullet's contact algorithms.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// Bullet's per-contact hook: surface values from the two colliders' materials.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                  const btCollisionObjectWrapper* w1, int part1, int index1);

// Combined surface values of two colliders (either may be null).
float combinedFriction(const Collider* a, const Collider* b);
float combinedBounce(const Collider* a, const Collider* b);

} // namespace kv::detail
