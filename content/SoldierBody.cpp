// The body parts of the battle's soldier models: the ragdoll a rocket knocks down, the feet whose
// step triggers sound on the ground, and the corpse an enemy soldier leaves, which falls as a
// ragdoll of its own.
#include "content/SoldierContent.h"

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "soldier/AnimationToRagdoll.h"
#include "soldier/FootsStepsSound.h"
#include "soldier/rigdollTest.h"

namespace kv::content::soldier {

namespace {

// The limbs of the upper body, one body each, placed so that none touches another (they fall
// apart as a heap, not as an explosion of overlapping boxes). Nothing holds them up but the
// animation: let go, the hips drop to the ground and the chest, leaning forward over them as a
// soldier's does, topples off them.
struct Limb {
    const char* name;
    Vec3 at;
    Vec3 size;
    float mass;
};
constexpr Limb kLimbs[] = {
    {"Pelvis", {0, 0.97f, 0}, {0.34f, 0.2f, 0.22f}, 10},
    {"Torso", {0, 1.3f, 0.14f}, {0.4f, 0.4f, 0.25f}, 20},
    {"Head", {0, 1.66f, 0.2f}, {0.22f, 0.22f, 0.22f}, 5},
};

// A limb: kinematic while animated, its collider solid or a trigger as the switch wants.
Rigidbody& limb(GameObject& parent, const Limb& l, Collider*& collider) {
    GameObject& o = parent.createChild(l.name, l.at);
    // Rounds and rays pass through the limbs: they hit the soldier's own colliders.
    o.setLayer(Layers::IgnoreRaycast);
    auto* rb = o.addComponent<Rigidbody>();
    rb->setMass(l.mass);
    rb->setKinematic(true);
    rb->setIgnoresBodiesAbove(true);
    collider = o.addComponent<BoxCollider>(l.size);
    return *rb;
}

constexpr const char* kGrassSteps[] = {"foot grass 1", "foot grass 2"};
constexpr const char* kBuildingSteps[] = {"foot building 1", "foot building 2"};
constexpr const char* kRoadSteps[] = {"foot road 1"};

} // namespace

AnimationToRagdoll& addRagdoll(GameObject& model, float radius, float height) {
    GameObject& rig = model.createChild(kRagdollName);
    rig.setLayer(Layers::IgnoreRaycast);
    // The hit capsule's body weighs nothing on the soldier and carries the limbs: it never meets
    // the walking body it sits in, and floats where it is while the limbs fall.
    auto* body = rig.addComponent<Rigidbody>();
    body->setKinematic(true);
    body->setUseGravity(false);
    body->setIgnoresBodiesAbove(true);
    // A little wider than the walking capsule, so a rocket meets it first.
    auto* hit = rig.addComponent<CapsuleCollider>(radius + 0.02f, height, Vec3{0, height * 0.5f, 0});
    Collider* unused = nullptr;
    for (const Limb& l : kLimbs) limb(rig, l, unused);
    auto* ragdoll = rig.addComponent<AnimationToRagdoll>();
    ragdoll->myCollider = hit;
    return *ragdoll;
}

void addFeet(GameObject& model, Animator& animator, Rigidbody& walker) {
    for (const bool left : {true, false}) {
        GameObject& foot = model.createChild(left ? kLeftFootName : kRightFootName);
        foot.setLayer(Layers::IgnoreRaycast);
        // The ankle's ball reaches a little below the sole: down, it is in the ground; at the top
        // of a step it is clear of it.
        foot.addComponent<SphereCollider>(0.1f, Vec3{0, -0.05f, 0})->setTrigger(true);
        auto* source = foot.addComponent<AudioSource>();
        source->playOnAwake = false;
        auto* steps = foot.addComponent<FootsStepsSound>();
        steps->StepAudiosGrass.assign(std::begin(kGrassSteps), std::end(kGrassSteps));
        steps->StepAudiosBuildings.assign(std::begin(kBuildingSteps), std::end(kBuildingSteps));
        steps->StepAudiosRoad.assign(std::begin(kRoadSteps), std::end(kRoadSteps));
        steps->audioSource = source;
        steps->MyRigidbody = &walker;
        steps->LeftFoot = left;
        steps->RightFoot = !left;
        animator.setBone(left ? AvatarIKGoal::LeftFoot : AvatarIKGoal::RightFoot, &foot.transform());
    }
}

void buildCorpse(GameObject& root) {
    // A dead soldier: the switch shrinks its capsule to a ball at the feet, stops its animation
    // and lets the limbs fall as solid bodies.
    auto* capsule = root.addComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
    auto* animator = root.addComponent<Animator>();
    animator->applyRootMotion = false;
    GameObject& model = root.createChild("Body");
    auto* dead = model.addComponent<rigdollTest>();
    for (const Limb& l : kLimbs) {
        Collider* c = nullptr;
        dead->kinimatic.emplace_back(&limb(model, l, c));
        dead->jointsColliders.emplace_back(c);
    }
    dead->PlayerCollider = capsule;
    dead->playerAnim = animator;
    dead->death = true;
}

void registerFootClips() {
    for (const char* clip : kGrassSteps) AudioClips::setLength(clip, 0.3f);
    for (const char* clip : kBuildingSteps) AudioClips::setLength(clip, 0.3f);
    for (const char* clip : kRoadSteps) AudioClips::setLength(clip, 0.3f);
}

} // namespace kv::content::soldier
