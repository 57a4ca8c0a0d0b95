#pragma once
// The garage part of the content: its four scenes, the soldier's dressable parts (shared by
// the garage preview and the battle soldier), the paints and the preview models.

#include <memory>

#include "battle/names.h"

namespace kv {
class GameObject;
class Component;
class Material;
class Scene;
struct SoldierLook;
} // namespace kv

namespace kv::content {

// The garage scenes, loaded by name from the main menu and from each other.
inline constexpr int kGarageSelectionScene = 20;
inline constexpr int kGarageVehiclesScene = 21;
inline constexpr int kGarageGunsScene = 22;
inline constexpr int kGarageFinalScene = 23;
inline constexpr const char* kGarageSelection = names::scene::Selection2_1;
inline constexpr const char* kGarageVehicles = names::scene::testOneCar;
inline constexpr const char* kGarageGuns = names::scene::testOneCar1;
inline constexpr const char* kGarageFinal = names::scene::testOneCarFinal;

void registerGarageContent();

// Paint k (1 to 11) of the vehicles, one material shared by every scene.
std::shared_ptr<Material> paintMaterial(int k);
// The soldier's dressable parts under `parent` (three heads, 21 headgear items, three beard
// and three sunglasses items, hands and body), with `look` pointing at them.
void buildSoldierLook(GameObject& parent, SoldierLook& look);

// A component whose "OpenScene" (name) and "OpenIndex" (build index) buttons change scene.
Component& garageDoor(Scene& s);

void buildGarageSelection(Scene& s);
// The garage's tip under the tabs, in an English and an Arabic version with its picker's flip
// and confirm buttons.
void addGarageTip(GameObject& canvas);
void buildGarageVehicles(Scene& s);
void buildGarageGuns(Scene& s);
void buildGarageFinal(Scene& s);

} // namespace kv::content

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace kv {
class PaintApplier;
class RandomGunsToyota_2013;
class Renderer;
} // namespace kv

namespace kv::content {

// The battle truck named `carModel` carries every heavy weapon its garage row offers: `mount`
// builds the gun of that "HeavyGun" name on the truck and returns its object (null to skip it).
// The truck keeps the one the garage stored (its owner's online) and removes the others; the
// first gun mounted is the one shown until then (and kept when no weapon is stored).
RandomGunsToyota_2013& fitGarageGuns(GameObject& truck, std::string_view carModel, const std::function<GameObject*(const char*)>& mount);
// The battle vehicles registered without guns of their own get the named guns and a painted
// body (call after they are registered).
void fitGarageChoicesOnBattleVehicles();
// The paint the driver's seat puts on the truck's body (any of the eleven paints).
PaintApplier& addGaragePaint(GameObject& truck, std::vector<Ref<Renderer>> body);

} // namespace kv::content
