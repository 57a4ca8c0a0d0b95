#pragma once
// The soldier's control: reads the player's movement input and hands it to the body each
// physics step, decides whether this copy is driven here (offline, or owned by this client) or
// by a remote player, and owns the soldier's hit points: injured at 20 or less, downed at 10 or
// less (refilled once to 100, then bleeding out), and death with a death camera.
//
// Network messages (through the soldier's view; acted on only when the view's owner sent
// them): "Die", "Esaf", and "loserId" (int actor number). Named message: "ChangeHealth"
// (float; negative hurts).

#include <string>
#include <vector>

#include "battle/PlayerControl.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/core/Vec3.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class Animator;
class Camera;
class CapsuleCollider;
class GameObject;
class Health_B;
class NetworkView;
class PlayerViewController;
class Rigidbody;
class Text;
class ThirdPersonCharacter;
class Transform;

class ThirdPersonUserControl : public PlayerControl {
    KV_OPERATIONS(ThirdPersonUserControl)
public:
    // Written once when a main camera is missing online.
    static constexpr const char* kNoMainCameraWarning =
        "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
        "camera-relative controls.";

    Ref<Camera> seceneCamera;
    Ref<NetworkView> Pv;
    Ref<Rigidbody> rb;
    bool Offline = true;
    // Deactivated on a copy driven by another player (its cameras, its HUD pieces).
    std::vector<Ref<GameObject>> Objects;
    // Disabled on a copy driven by another player.
    std::vector<Ref<Component>> CarWeaponBehaviour;
    // The turning behaviour; enabled when play starts, disabled when the soldier is downed.
    Ref<Component> RotatZ;
    // The aiming behaviour; enabled when play starts.
    Ref<Component> Aiming;
    bool PlayerViewRotatbool = false;
    // The object carrying the follow camera's PlayerViewController.
    Ref<GameObject> PlayerViewRotatz;
    Ref<Text> playerNameText;
    NetPlayer roomPlayer;
    int playerId = 0;
    Ref<ThirdPersonCharacter> m_Character;
    Ref<Transform> m_Cam;
    Vec3 m_CamForward{};
    Vec3 m_Move{};
    Vec3 m_Turn_Orrin{};
    bool m_Jump = false;
    bool isLose = false;
    bool canPlay = false;
    int playerLoseId = 0;
    float sensHorizontal = 10;
    float sensVertical = 10;
    // Network-only behaviours, removed in an offline battle.
    std::vector<Ref<Component>> _pvRemove;
    Ref<Animator> anim;
    bool canDie = false;
    int startingHealth = 100;
    int maxHealth = 100;
    float currentHealth = 0;
    Ref<GameObject> personUi;
    Ref<Health_B> Helth_B;
    bool isPlayer = false;
    const Template* deathCam = nullptr;
    bool dead = false;
    Ref<CapsuleCollider> m_Capsule;
    bool inju = false;
    bool inju_Down = false;
    bool healthHelalTime100 = false;
    bool healthHelalON = false;
    // The carried-weapon record; when it implements CarriedWeapons, an injured soldier lets go.
    Ref<Component> _haveWeapon;
    Ref<PlayerViewController> _PlayerViewController;
    Ref<GameObject> injueCam;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    // Records the owning player and enters this soldier in the battle manager's player table.
    void Initialize(const NetPlayer& player);
    void CanPlay(bool _canPlay) override;
    void ChangeHealth(float amount);
    void Die();
    void Esaf();
    void loserId(int playerId);
    // Leaves the death camera where the soldier stands and removes the soldier.
    void losee();

    // Driven by another player's client: no input, no hit points here.
    bool isRemoteCopy() const { return remote_; }
    // The death sequence (death camera, removal) has run.
    bool deathStarted() const { return deathRan_; }

private:
    bool online() const { return !Offline; }
    bool fromOwner(const char* what) const;
    void send(const char* method);
    void showHealth(float value);
    void startDeath();

    bool remote_ = false;
    bool started_ = false;
    bool deathRan_ = false;
    bool downedCapsule_ = false;
};

} // namespace kv
