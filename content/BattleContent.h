#pragma once
// The battle part of the content: the scenes of the build list (main menu, the two battle
// maps, the single-player battle) and the templates they spawn.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Value.h"
#include "engine/core/Vec3.h"

namespace kv {
class Button;
class Component;
class GameObject;
class Scene;
class Text;
class Transform;
struct Template;
} // namespace kv

namespace kv::content {

// The build list.
inline constexpr int kMainMenuScene = 0;
inline constexpr int kMap1Scene = 1;
inline constexpr int kMap2Scene = 2;
inline constexpr int kSinglePlayerScene = 3;

// Templates the battle content registers (each only when no other part registered that name).
inline constexpr const char* kEnemyTemplate = "Enemy Car";
inline constexpr const char* kDeathCameraTemplate = "Death Camera";
inline constexpr const char* kEnemySoldierTemplate = "Enemy AI Chaser";
inline constexpr const char* kChaserTemplate = "Enemy Chaser";
inline constexpr const char* kSpawnedSoldierTemplate = "Enemy AI Chaser Spawned";
inline constexpr float kSpawnedSoldierLifetime = 90; // seconds
// The battle maps' routes: the children of each are its waypoints, in order.
inline constexpr const char* kEnemyWaypoints = "Enemy Waypoints";
inline constexpr const char* kSoldierPatrol = "Soldier Patrol";
// Scene network views of the enemies placed in the map count up from here.
inline constexpr int kFirstEnemyView = 800;

// The template registered under `name`; when none is, `placeholder` is registered under it
// first. A later registration under the same name replaces the build in place, so scenes that
// keep the pointer spawn whatever was registered last.
const Template* templateNamed(std::string_view name, const std::function<void(GameObject&)>& placeholder);

// The crate kinds: their tag and the names of their networked and local templates.
struct CrateKind {
    const char* tag;
    const char* networked;
    const char* local;
};
extern const CrateKind kCrateKinds[6];
// The kind with this tag (one of the battle managers' crate kinds).
const CrateKind& crateKind(std::string_view tag);

void registerCrateTemplates();
void registerEnemyTemplates();
// The enemies a battle map starts with: a vehicle, patrolling soldiers, a chaser and a spawner
// (`at` places a point of the layout on this map; `turned`: the enemies face the other way).
void placeEnemies(Scene& s, const std::function<Vec3(Vec3)>& at, bool turned);
void registerPlaceholderSoldiersAndVehicles();

void buildMainMenu(Scene& s);
// `layout` 1 or 2: the maps at build index 1 and 2.
void buildBattleMap(Scene& s, int layout);
void buildSinglePlayerBattle(Scene& s);
// The battle screen's own words under `canvas` (controls, menus, map, inventory, enemy buttons,
// death screen) switch to the stored language when the screen starts. Call it once the screen
// is built.
void addBattleWords(GameObject& canvas);

// ---- scene pieces shared by the battle scenes ----

// A static box (a collider when physics is built) at `at` with `size`.
GameObject& solidBox(Scene& s, const std::string& name, const Vec3& at, const Vec3& size, Transform* parent = nullptr);
// Empty marker objects "<prefix> 0", "<prefix> 1", ... at the given places (and headings).
std::vector<Ref<Transform>> markers(Scene& s, const std::string& prefix, const std::vector<Vec3>& at,
                                    float headingStep = 0);
// A screen-space canvas, and widgets on it at a pixel position (from the lower-left corner).
GameObject& canvas(Scene& s, const std::string& name);
// An empty widget of `size` under `parent`, the base of the ones below.
GameObject& widget(GameObject& parent, const std::string& name, Vec2 at, Vec2 size);
Text& label(GameObject& parent, const std::string& name, const std::string& text, Vec2 at);
// A button with a caption; `operation` on `target` runs when it is pressed (none when empty).
Button& button(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at,
               Component* target = nullptr, const char* operation = nullptr, Value argument = {});
GameObject& picture(GameObject& parent, const std::string& name, Vec2 at);

} // namespace kv::content
