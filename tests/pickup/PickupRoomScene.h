#pragma once
// The battlefield of the online pickup tests: a weapon with its own pick button, a crate, a
// weapon picked by looking, one taken by kind and a truck with an ammunition store, each with a
// fixed view id.

#include "tests/pickup/PickupFixture.h"

namespace kv::test {

inline constexpr int kPickupRoomScene = 91;
inline constexpr int kWeaponView = 600;
inline constexpr int kCrateView = 601;
inline constexpr int kCarView = 602;
inline constexpr int kGrabView = 603;
inline constexpr int kPWeaponView = 604;
inline constexpr Vec3 kWeaponAt{10, 0, 0};
inline constexpr Vec3 kCrateAt{20, 0, 0};
inline constexpr Vec3 kGrabAt{15, 0, 0};
inline constexpr Vec3 kPWeaponAt{25, 0, 0};
inline constexpr Vec3 kVehicleAt{40, 0, 0};
inline constexpr Vec3 kAtTheBed{40, 0, -1.85f};

inline void buildPickupRoomScene(Scene& s) {
    buildPickupField(s);
    auto placed = [&](const std::string& name, const Vec3& at, int viewId) {
        s.instantiateWith(*Templates::find(name), at, Quat::identity(), nullptr,
                          [&](GameObject& root) { root.getComponent<NetworkView>()->viewId = viewId; });
    };
    placed("Pickup M4", kWeaponAt, kWeaponView);
    placed("Crate Ammo12.5", kCrateAt, kCrateView);
    placed(std::string(content::pickups::kCanGrabPrefix) + content::weapons::Pistol, kGrabAt, kGrabView);
    placed(std::string(content::pickups::kPWeaponPrefix) + content::weapons::M16, kPWeaponAt, kPWeaponView);
    GameObject& car = s.createObject("Toyota_2013");
    car.transform().setPosition(kVehicleAt);
    car.addComponent<NetworkView>()->viewId = kCarView;
    content::pickups::addAmmoStore(car, {"Ammo12.5"}, "Ammo12.5", 25);
}

} // namespace kv::test
