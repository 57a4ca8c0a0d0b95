#pragma once
// What the driver's and the passenger's seat copy from an arriving soldier: its camera, body,
// carried items and the render switches of its carried weapons. One routine for both seats,
// whose fields carry the same names.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/weaponPick.h"
#include "vehicles/SeatParts.h"

namespace kv::seat {

template <class SeatT>
void takeCarried(SeatT& seat, const Soldier& s) {
    seat.Cam = s.camera();
    seat.Playerb = &s.root.transform();
    seat.Playerp = &s.root;
    seat.player = s.firstGrandchild();
    seat.HaveWeaponScript = s.have;
    seat.haveAmmo = s.have && s.have->I_Have_Ammo;
    if (!seat.haveAmmo && s.have) seat.haveweapon = s.have->I_Have_Weapon;
    if (seat.haveweapon && s.have && s.have->Weapon)
        seat.PickUp = s.have->Weapon->template getComponentInChildren<weaponPick>(true);
    if (seat.haveAmmo && s.have && s.have->Ammo)
        seat.Ammo = s.have->Ammo->template getComponentInChildren<AmmoPickUp>(true);
    seat.Weapon_1 = s.renderOf(1);
    seat.Weapon_2 = s.renderOf(2);
    seat.weapon1Found = seat.Weapon_1.get() != nullptr;
    seat.weapon2Found = seat.Weapon_2.get() != nullptr;
}

} // namespace kv::seat
