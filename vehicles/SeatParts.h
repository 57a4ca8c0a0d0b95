#pragma once
// Small steps the seats of vehicles and guns share: what a seat takes from the soldier, and the
// switches it throws on the soldier, the cameras and the vehicle. Every step accepts a missing
// part and then does nothing.

#include <vector>

#include "engine/core/Handle.h"

namespace kv {

class AmmoPickUp;
class Animator;
class Component;
class GameObject;
class HaveWeapon;
class Rnder_weapon;
class ThirdPersonUserControl;
class Transform;

namespace seat {

// The parts of the soldier a seat copies when the soldier enters its volume.
struct Soldier {
    explicit Soldier(GameObject& soldier);
    GameObject& root;
    ThirdPersonUserControl* user = nullptr;
    HaveWeapon* have = nullptr;
    Animator* animator = nullptr;

    // The turning behaviour the control component switches (the soldier's look).
    Component* turning() const;
    // The soldier's camera: its third child.
    GameObject* camera() const;
    Transform* firstGrandchild() const;
    // The render switch of the first or second carried weapon (null when there is none).
    Rnder_weapon* renderOf(int which) const;
};

void setEnabled(Component* c, bool on);
// A weapon in hand (and no crate) is holstered; a carried crate is dropped into the vehicle.
void holsterCarried(HaveWeapon* have, bool haveweapon, bool haveAmmo, AmmoPickUp* ammo);
// The audio listener on `camera`, when it has one.
void setListener(GameObject* camera, bool on);
// Each light to the local angles (0, yaw, 0).
void turnLights(const std::vector<Ref<Transform>>& lights, float yaw);
void sendRender(Rnder_weapon* weapon, const char* message);

} // namespace seat
} // namespace kv
