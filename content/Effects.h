#pragma once
// The templates that projectiles and deaths leave behind: projectiles, cluster fragments,
// explosions, smoke, wrecks and death cameras, and the on-screen health bar. The weapon content
// (content/Combat.cpp) calls registerEffectsContent() before its own weapon templates, which
// name the projectile templates below.

namespace kv::content {

void registerEffectsContent();

// Template names, shared with the weapon templates that launch them and the vehicles and
// soldiers that die into them.
namespace effects {
// Projectiles (launched by the weapons' "projectile" field).
inline constexpr const char* RpgRocket = "RPG Rocket";          // carried RPG: straight rocket, explodes
inline constexpr const char* OumGrenade = "OUM Grenade";        // carried grenade launcher
inline constexpr const char* RajemaRocket = "Rajema Rocket";    // rocket pod: straight rocket
inline constexpr const char* B8V20Rocket = "B-8V20 Rocket";     // rocket pod: seeker rocket
inline constexpr const char* ClusterRocket = "Cluster Rocket";  // bursts into fragments
inline constexpr const char* Shell106 = "106 Shell";            // recoilless rifle shell (local)
inline constexpr const char* KornetMissile = "Kornet Missile";  // guided missile with its camera rig
inline constexpr const char* AiRocket = "AI Rocket";            // enemy rocket pods
inline constexpr const char* SeekerCharge = "Seeker Charge";    // moves to a target and explodes
inline constexpr const char* Bullet = "Bullet";                 // short-lived marking bullet
inline constexpr const char* BombFragment = "Bomb Fragment";
// Explosions (area damage and push).
inline constexpr const char* Explosion = "Explosion";
inline constexpr const char* SmallExplosion = "Small Explosion"; // fragments
inline constexpr const char* VehicleExplosion = "Vehicle Explosion";
inline constexpr const char* GlassShatter = "Glass Shatter";    // a pane of vehicle glass breaking
inline constexpr const char* DelayedBlast = "Delayed Blast";    // damage 5 s after it appears
// Smoke, marks and wrecks.
inline constexpr const char* Smoke = "Smoke";
inline constexpr const char* WallMark = "Wall Mark";
inline constexpr const char* BloodEffect = "Blood Effect";
inline constexpr const char* VehicleWreck = "Vehicle Wreck";
inline constexpr const char* EnemyWreck = "Enemy Wreck";
inline constexpr const char* SoldierCorpse = "Soldier Corpse";
inline constexpr const char* VehicleDeathCamera = "Vehicle Death Camera";
// The on-screen health bar.
inline constexpr const char* HealthBar = "Health Bar";
} // namespace effects

} // namespace kv::content
