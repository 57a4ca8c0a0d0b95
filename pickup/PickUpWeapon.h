#pragma once
// Pickup by looking: a ray from the main camera finds a weapon tagged "CanGrab" within
// `distance`; its pick button then shows, and pressing it puts the weapon at the equip
// position in the hand. The weapon can go onto the back and come to the front again, and the
// drop button lets it go.
//
// Online the soldier's owner acts for the room: the grab goes to every client in the server's
// order ("grabWeapon", so of two players grabbing one weapon the first holds everywhere), and
// the drop and the moves between hand and back ("dropWeapon", "carryWeapon") follow on every
// client's copy of the soldier. The screen, cameras and aim change on the owner's client only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Animator;
class BoxCollider;
class Button;
class GameObject;
class NetworkView;
class Transform;
class Weapon;

class PickUpWeapon : public Component {
    KV_OPERATIONS(PickUpWeapon)
public:
    // How far the look ray reaches.
    float distance = 10;
    bool canGrab = false;
    // The weapon the ray found last.
    Ref<GameObject> wp;
    // The pick button object, and the buttons that pick and drop.
    Ref<GameObject> pickkk;
    Ref<Button> pickk;
    Ref<Button> dropp;
    Ref<GameObject> droppp;
    // The sniper button.
    Ref<GameObject> snipB;
    Ref<GameObject> currentWeapon;
    Ref<kv::Weapon> weaponScript;
    // Where a held weapon sits; it moves between Hand (at Front) and Back.
    Ref<Transform> equipPosition;
    Ref<Transform> Hand;
    Ref<Transform> Front;
    Ref<Transform> Back;
    // The camera the weapon's scope holder follows while the weapon is held.
    Ref<Transform> camera;
    // The scope holder (equipPosition 0/0/0 while a weapon is held).
    Ref<Transform> meeple;
    // The view without and with a weapon.
    Ref<GameObject> CAM1;
    Ref<GameObject> CAM2;
    Ref<Animator> animator;
    // The held weapon is on the back.
    bool backfronttoggle = false;
    bool Offline = true;

    void awake() override;
    void start() override;
    void update() override;

    void PickUp();
    void Drop();
    void back();
    void backk();
    void front();
    void snipa();

    // Network messages through the soldier's view, from the client that controls the soldier.
    void grabWeapon(int weaponView);
    void dropWeapon();
    void carryWeapon(bool onBack);

private:
    GameObject& soldier();
    NetworkView* soldierView();
    // Offline, or a soldier without views: the moves run here directly.
    bool local();
    bool fromSoldiersPlayer(const char* op);
    // The weapon goes to the equip position / back into the world on this client's copy.
    void take(GameObject& weapon);
    void release();
    // What the player's own screen shows of a held weapon, or of none.
    void showHeld();
    void showEmpty();
    void place(bool onBack);
    bool listening_ = false;
    // The held weapon's box, a trigger while held.
    Ref<BoxCollider> grabbedBox_;
};

} // namespace kv
