#include "content/BattleContent.h"
#include "content/Effects.h"
#include "content/PickupContent.h"
#include "content/Registration.h"
#include "content/GarageContent.h"
#include "content/SoldierContent.h"

#include <string>

#include "battle/names.h"
#include "combat/Rotationzpu.h"
#include "hud/Health_B.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "garage/Customization.h"
#include "hud/MiniMap.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "pickup/PickUpWeapon.h"
#include "pickup/weaponpickplayer.h"
#include "soldier/IKFootPlacement.h"
#include "soldier/PlayerViewController.h"
#include "soldier/ProtectCameraFromWallClip1.h"
#include "soldier/StopPlayerPassingAnimation.h"
#include "soldier/ThirdPersonCharacter.h"
#include "soldier/ThirdPersonUserControl.h"
#include "vehicles/FootSteps.h"

namespace kv::content {

namespace {

using namespace soldier;

// The footstep clips: stone, stone, mud, grass, grass.
constexpr const char* kStepClips[] = {"step stone 1", "step stone 2", "step mud 1", "step grass 1", "step grass 2"};

// The base layer's states besides "Grounded".
constexpr const char* kAirborne = "Airborne";
constexpr const char* kCrawl = "Crawl";
constexpr const char* kCrouching = "Crouching";
constexpr const char* kInjured = "Injured";
// Metres a foot rises in a step at full stick.
constexpr float kFootLift = 0.25f;
// The feet rest this high above the ground: a little more than the animated ankle's 0.1 m, so the
// rays down from the feet still reach the ground across the gap the physics leaves under the
// standing capsule.
constexpr float kAnkleAboveGround = 0.12f;
// The walk's step event: the footstep player's entry point.
constexpr const char* kStepEvent = "Step";
// The walk sounds its steps from this much stick on.
constexpr float kStepsFrom = 0.1f;

void addAnimator(GameObject& root) {
    auto* a = root.addComponent<Animator>();
    using namespace names::anim;
    for (const char* f : {Forward, Turn, Jump, soldieranim::JumpLeg, steer, Horizan_R, AimingUp, Aiming_R_L})
        a->addFloat(f);
    for (const char* b : {soldieranim::Crouch, Enter, seat, getSetEmblance, RPG_Reload, inju, injuDown, Walk})
        a->addBool(b);
    a->addBool(OnGround, true);
    a->setCurve(IKLeftFootWeight, 1);
    a->setCurve(IKRightFootWeight, 1);

    // A walk's cycle is two steps: each foot swings up in its half and lands at its end, where
    // the clip's step event sounds (not while the walk stands still).
    auto walk = [](const char* name, float speed, float lift = kFootLift) {
        AnimatorStateDef s;
        s.name = name;
        s.length = 1.0f;
        s.rootVelocity = {0, 0, speed};
        s.velocityScale = Name(Forward);
        s.footLift = lift;
        for (float landing : {0.0f, 0.5f}) s.events.push_back({landing, Name(kStepEvent), kStepsFrom});
        return s;
    };
    // The first state added is where the layer starts.
    a->addState(BaseLayer, walk(soldieranim::GroundedState, kWalkSpeed));
    a->addState(BaseLayer, walk(kCrouching, kWalkSpeed * 0.5f));
    a->addState(BaseLayer, walk(kInjured, kWalkSpeed * 0.5f));
    a->addState(BaseLayer, walk(kCrawl, kWalkSpeed * 0.2f, kFootLift * 0.2f));
    AnimatorStateDef air;
    air.name = kAirborne;
    a->addState(BaseLayer, air);

    const int weapon = a->addLayer("Weapon", 0);
    a->addState(weapon, AnimatorStateDef{.name = "Hold Weapon"});
    const int crate = a->addLayer("Crate", 0);
    a->addState(crate, AnimatorStateDef{.name = "Carry Crate"});
    // The base layer's transitions: in the air, crawling when downed, crouched, injured, or on
    // the ground. Each state carries the walk's own motion, scaled by "Forward".
    a->addStateRule(BaseLayer, kAirborne, {{Name(OnGround), false}});
    a->addStateRule(BaseLayer, kCrawl, {{Name(injuDown), true}});
    a->addStateRule(BaseLayer, kCrouching, {{Name(soldieranim::Crouch), true}});
    a->addStateRule(BaseLayer, kInjured, {{Name(inju), true}});
    a->setFallbackState(BaseLayer, soldieranim::GroundedState);
}

Camera& camera(GameObject& o) {
    o.setTag(names::tag::MainCamera);
    auto* c = o.addComponent<Camera>();
    o.addComponent<AudioListener>();
    return *c;
}

RectTransform& rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax) {
    auto* r = o.addComponent<RectTransform>();
    r->setAnchors(anchorMin, anchorMax);
    return *r;
}

void buildSoldier(GameObject& root, int skin) {
    Scene& scene = root.scene();
    root.setName(kObjectName);
    root.setTag(names::tag::Player);
    root.setLayer(kSoldierLayer);

    // ---- body and physics
    auto* rb = root.addComponent<Rigidbody>();
    rb->setMass(15);
    auto* capsule = root.addComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
    // Without friction the walk's own motion sets the speed, and walls do not hold the soldier.
    static const auto zeroFriction = [] {
        auto m = PhysicsMaterial::make("ZeroFriction", 0.0f);
        m->frictionCombine = PhysicsMaterialCombine::Minimum;
        return m;
    }();
    capsule->setMaterial(zeroFriction);
    addAnimator(root);
    root.addComponent<NetworkView>();
    auto* sync = root.addComponent<RigidbodySync>();
    root.addComponent<AudioSource>()->playOnAwake = false;

    auto* body = root.addComponent<ThirdPersonCharacter>();
    // A little longer than the gap the physics leaves under a resting capsule.
    body->m_GroundCheckDistance = 0.2f;
    auto* control = root.addComponent<ThirdPersonUserControl>();
    // The soldier's look: the root turns, the aiming camera and the third-person pivot pitch.
    auto* turn = root.addComponent<Rotationzpu>();
    turn->axes = RotationAxis::Mouse_x;

    // ---- 0: the aiming camera and its shoot spot
    GameObject& aim = root.createChild("Aiming Camera", {0.35f, 1.6f, 0.3f});
    camera(aim).fieldOfView = 60;
    auto* scope = aim.addComponent<Rotationzpu>();
    scope->axes = RotationAxis::Mouse_y;
    scope->cameraSen = true;
    scope->FeldOfView = 30;
    aim.createChild("Shoot Spot", {0, 0, 0.6f});
    aim.setActive(false);

    // ---- 1: the head
    GameObject& head = root.createChild("Head", {0, 1.65f, 0.05f});
    head.setTag(names::tag::PlayerHead);
    head.addComponent<SphereCollider>(0.15f)->setTrigger(true);

    // ---- 2: the third-person camera rig
    GameObject& rig = root.createChild("Player Camera Rig");
    auto* view = rig.addComponent<PlayerViewController>();
    view->target = &root.transform();
    view->RotationZpuScript = turn;
    view->orbitDistance = 5;
    GameObject& holder = rig.createChild("Camera Holder");
    auto* clip = holder.addComponent<ProtectCameraFromWallClip1>();
    clip->X = 0.6f;
    clip->Y = 0.1f;
    clip->Z = 2.4f;
    GameObject& pivot = holder.createChild("Pivot", {0, 1.6f, 0});
    auto* pitch = pivot.addComponent<Rotationzpu>();
    pitch->axes = RotationAxis::Mouse_y;
    GameObject& playerCam = pivot.createChild("Player Camera", {0, 0.2f, -3.5f});
    camera(playerCam).fieldOfView = 60;

    // ---- 3: this soldier's HUD
    GameObject& hud = root.createChild("Soldier HUD");
    hud.addComponent<Canvas>();
    hud.addComponent<RectTransform>();
    GameObject& controls = hud.createChild("Controls");
    rect(controls, {0, 0}, {1, 1});
    GameObject& scopeButton = controls.createChild("Scope Button");
    rect(scopeButton, {0.86f, 0.55f}, {0.96f, 0.65f});
    clip->ScopCameraMove = scopeButton.addComponent<Button>();
    controls.setActive(false);
    GameObject& bar = *scene.instantiate(*Templates::find(effects::HealthBar), {}, {}, &hud.transform());
    // Placed by its anchors in the canvas, not at the world's origin where instantiate put it.
    bar.getComponent<RectTransform>()->setAnchoredPosition({0, 0});
    hud.createChild("Spare");
    GameObject& pick = hud.createChild("Pick Panel");
    rect(pick, {0.7f, 0.3f}, {0.98f, 0.5f});
    GameObject* list = &pick;
    for (const char* level : {"Scroll View", "Viewport", "List", "Content"}) {
        list = &list->createChild(level);
        rect(*list, {0, 0}, {1, 1});
    }
    pick.setActive(false);

    // ---- 4: the front detector
    GameObject& front = root.createChild("Front Detector", {0, 1.0f, 0.45f});
    front.addComponent<BoxCollider>(Vec3{0.5f, 0.9f, 0.3f})->setTrigger(true);
    front.addComponent<StopPlayerPassingAnimation>()->_thirdPC = body;

    // ---- 5: the body
    GameObject& model = root.createChild("Body");
    auto* skinRenderer = model.addComponent<SkinnedMeshRenderer>();
    skinRenderer->sharedMesh = "Soldier";
    skinRenderer->setSharedMaterial(Material::create("Soldier Skin " + std::to_string(skin)));
    GameObject& nameTag = model.createChild("Name Tag", {0, 2.1f, 0});
    nameTag.addComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    auto* nameText = nameTag.addComponent<Text>();
    nameText->alignment = TextAnchor::MiddleCenter;
    model.createChild("Hips", {0, 1.0f, 0});
    GameObject& chest = model.createChild("Chest", {0, 1.35f, 0});
    chest.createChild("Neck", {0, 0.2f, 0});
    chest.createChild("Carry Point", {0, -0.1f, 0.45f});
    // The feet, which the animator swings and rests on walkable ground, each sounding its steps
    // on what it lands on; and the ragdoll a rocket knocks the body into.
    Animator& animator = *root.getComponent<Animator>();
    addFeet(model, animator, *rb);
    addRagdoll(model, capsule->radius(), capsule->height());
    // The walk's step events sound by the terrain under the soldier, and the feet rest on walkable
    // ground: the animator calls its events and its IK pass on the components beside it, on the root.
    auto* steps = root.addComponent<FootSteps>();
    steps->stoneClips = {kStepClips[0], kStepClips[1]};
    steps->mudClips = {kStepClips[2]};
    steps->grassClips = {kStepClips[3], kStepClips[4]};
    root.addComponent<IKFootPlacement>()->DistanceToGround = kAnkleAboveGround;

    // ---- the control's scene values
    control->canDie = true;
    control->isPlayer = true;
    control->RotatZ = turn;
    control->Aiming = pitch;
    control->PlayerViewRotatz = &rig;
    control->_PlayerViewController = view;
    control->playerNameText = nameText;
    control->personUi = &controls;
    control->Helth_B = bar.getComponent<Health_B>();
    control->deathCam = Templates::find(kDeathCameraTemplate);
    // A copy driven by another player shows only its body and name.
    control->Objects = {&aim, &rig, &hud};
    control->CarWeaponBehaviour = {turn, pitch, scope};
    control->_pvRemove = {sync};

    // The weapon mounts and the carried-weapon record come after the fixed children. The two
    // pickup ways read this client's buttons: a copy driven by another player switches them off.
    pickups::addWeaponMounts(root);
    if (auto* byKind = root.getComponent<weaponpickplayer>()) control->CarWeaponBehaviour.emplace_back(byKind);
    if (auto* byLook = root.getComponent<PickUpWeapon>()) control->CarWeaponBehaviour.emplace_back(byLook);

    // The look chosen in the garage, after every fixed child.
    buildSoldierLook(root, *root.addComponent<Customization>());
    // The soldier's marker on the battle screen's small map.
    root.addComponent<MiniMap>();
}

} // namespace

void registerSoldierContent() {
    // The soldier carries the on-screen health bar.
    registerEffectsContent();
    for (const char* clip : kStepClips) AudioClips::setLength(clip, 0.3f);
    registerFootClips();
    for (std::size_t i = 0; i < names::skin::all.size(); ++i) {
        const int skin = static_cast<int>(i) + 1;
        Templates::add(names::skin::all[i], [skin](GameObject& root) { buildSoldier(root, skin); });
    }
}

} // namespace kv::content
