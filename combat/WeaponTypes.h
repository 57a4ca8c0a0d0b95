#pragma once
// The enumerations of the weapon component. The numbers are the stored values scene content
// and saved data use.

namespace kv {

// How a weapon fires. IO6 and RPG weapons are never fired by the weapon's own input.
enum class WeaponType { Projectile = 0, Raycast = 1, Beam = 2, Rajema = 3, IO6 = 4, BV06 = 5, RPG = 6 };

// The physical gun: picks the crates that refill it, the launcher read-out and the vehicle store.
enum class WeaponModel {
    M4 = 0,
    M16 = 1,
    AKM = 2,
    PKT = 3,
    RPG = 4,
    Rifle = 5,
    Pastol = 6,
    OUM = 7,
    I25 = 8,
    I45 = 9,
    Z23 = 10,
    Rajema = 11,
    IO6 = 12,
    BV06 = 13,
    Kornet = 14,
};

// Semi needs a release of fire between shots.
enum class Auto { Full = 0, Semi = 1 };

enum class BulletHoleSystem { Tag = 0, Material = 1, Physic_Material = 2 };

} // namespace kv
