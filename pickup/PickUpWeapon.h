#pragma once
// Pickup by looking: a ray from the main camera finds a weapon tagged "CanGrab" within
// `distance`; its pick button then shows, and pressing it puts the weapon at the equip
// position in the hand. The weapon can go onto the back and come to the front again, and the
// drop button lets it go. Everything here is local to this player's screen.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Animator;
class BoxCollider;
class Button;
class GameObject;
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

    void start() override;
    void update() override;

    void PickUp();
    void Drop();
    void back();
    void backk();
    void front();
    void snipa();

private:
    void toBack();
    void toFront();
    bool listening_ = false;
    // The held weapon's box, a trigger while held.
    Ref<BoxCollider> grabbedBox_;
};

} // namespace kv
