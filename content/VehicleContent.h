#pragma once
// The vehicle part of the content: the eight battle vehicles named by the "CarModel" values
// (armed pickup trucks on the vehicle package's car controller), and the map pieces around them
// (the water, a terrain, the vehicle switcher's "DriverManager", the driving-mode menu and the
// interface pieces the seats and guns address).
//
// A truck's children, in order:
//   0 "Body"            the painted body, and its "Pennant" in the truck's own colour
//   1 "Wheels"          FL, FR, RL, RR: wheel collider and alignment; each has a "Tyre" (mesh,
//                       hit volume and its health, a view that follows the truck's owner)
//   2 "Driver Seat"     volume with the driver's seat, its anchor "Driver Spot" (0) inside and
//                       the exit "Driver Exit" (1) outside, and the steering grips (2)
//   3 "Passenger Seat"  volume with the passenger seat, "Passenger Spot" (0), "Passenger Exit" (1)
//   4 "Drive Camera"    the chase camera (off until a driver sits)
//   5 "Inside Camera"   the cab camera with the listener (off)
//   6 "Lights"          the head lights
//   7 "Reset Volumes"   front, back, left, right
//   8 "Gun Mount"       "Turret Ring" (traverse) / "Cradle" (elevation) with "Gun Camera", the
//                       guns the garage offers on this truck, each named by its "HeavyGun"
//                       value (the fitting keeps the chosen one), and the grips; the gunner's
//                       volume "Gun Seat" with "Gunner Spot" and "Gun Exit"
//   9 "Water Hull"      the volume the water meets, tagged with the truck's water tag
//   10 "Smoke"          shown when the truck is badly hit
//   11 "Cab"            the cab's box (off while a driver sits)
//   12 "Chase Rig"      the chase camera of the driver's camera cycle (drive, chase, inside)
// The body holds the side windows ("Windows": a frame per door, its window and the "Glass"
// pane), the rear lights and the horn.
// The map's placement adds the ammunition store after these.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class Scene;
} // namespace kv

namespace kv::content::vehicles {

// Child indices of a truck (above).
inline constexpr int kDriverSeatChild = 2;
inline constexpr int kPassengerSeatChild = 3;
inline constexpr int kGunMountChild = 8;
// The water volume's place on the first map (a pond beside the vehicles).
inline constexpr Vec3 kWaterAt{120, 0, -60};

void registerVehicleTemplates();
// Builds the truck of that "CarModel" name on `root` (the children above); without its gun the
// "Gun Mount" stays empty. False for a name that is no truck.
bool buildTruckModel(GameObject& root, std::string_view model, bool withGun = true);
// The pieces of a battle map around the vehicles; `at` maps the first map's coordinates.
void placeVehicleScenery(Scene& s, const std::function<Vec3(Vec3)>& at);
// The interface pieces under the object tagged "UiControll": the scope button at 1/15 and the
// window panel's slot at 3/10. Existing children at those places are kept.
void addVehicleHud(GameObject& uiControll);

} // namespace kv::content::vehicles
