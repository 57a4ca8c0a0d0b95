#pragma once
// The battle screen's own content: the control sets under the object tagged "UiControll" with
// the component that switches them, and the sound settings.
//
// The children of "UiControll", in order (seats, guns and pickups address them by path):
//   0 "Player Controls"   on foot (PlayerUi)
//   1 "Controls"          shared by every way of playing: the look pad, the weapon buttons
//                         "ONE" and "Two" at 1/13 and 1/14, the scope button at 1/15
//   2 "Weapon Controls"   manning a mounted gun (weaponUi)
//   3 "Vehicle Panels"    driving (carUi), with the window panel at 3/10 (GlassButtons)
//   4 "Drive Button", 5 "Car Weapon Button", 6 "Enter Car Button", 7 "HelalSet Button"
//   8 "Ammo Show" and 9 "Ammo Show Text" (the weapons' read-out, found by those tags)
//   10 "Pickup Slots"     the ammunition and weapon slots (10/0/0/0/0, 10/1/..., 10/2/...) and
//                         the scope picture 10/3

namespace kv {
class GameObject;
} // namespace kv

namespace kv::content::hud {

inline constexpr int kPlayerControls = 0;
inline constexpr int kSharedControls = 1;
inline constexpr int kWeaponControls = 2;
inline constexpr int kVehiclePanels = 3;
inline constexpr int kPickupSlots = 10;
// The window panel under "Vehicle Panels".
inline constexpr int kGlassPanel = 10;

// Lays out the control sets under `uiControll` (children 0 to 10 above, before the pickup and
// vehicle pieces fill their slots) and adds the component that switches them.
void addControlSets(GameObject& uiControll);

} // namespace kv::content::hud
