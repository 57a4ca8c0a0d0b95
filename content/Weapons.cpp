/*
 * Builds the game's gun templates from two tables of figures. registerWeaponContent runs once: it
 * registers the impact content, the flashes and spent case, and the clip lengths, then adds one
 * template per table row under the row's name. Each template's builder passes its row to
 * buildWeapon, which makes the child objects, fills in a disabled Weapon and looks up projectile
 * and effects by name. The builders hold references to the rows, so the tables must stay in static
 * storage.
 */
#include "content/Weapons.h"

#include <string>

#include "battle/names.h"
#include "combat/DecalDestroyer.h"
#include "combat/Rnder_weapon.h"
#include "combat/Weapon.h"
#include "content/Effects.h"
#include "content/Impacts.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace kv::content {

namespace {

// What differs between the guns; everything else is the Weapon's default.
struct WeaponDef {
    const char* name;
    WeaponType type;
    WeaponModel model;
    // A pointer to member, so a row picks its flag without a switch in buildWeapon. It is
    // dereferenced with no check, so each row must set it.
    bool Weapon::*kind; // the ammunition kind flag
    bool mounted;
    // Zero in the rows that name a projectile; the ray guns carry their figure here.
    float power;
    float rateOfFire;
    int capacity;
    int reserve;
    float accuracy;
    // From here on a row may leave a field out and get the default. Designated initializers must
    // keep the declaration order, so moving a field means reordering the rows that set it.
    int shotPerRound = 1;
    Auto mode = Auto::Full;
    // No row sets this, so each gun gets 3.
    int burstRate = 3;
    float burstPause = 0;
    float reloadTime = 2;
    // Null marks a ray gun. buildWeapon tests this pointer, not the type, to choose the flash, the
    // reload sound and whether cases are thrown.
    const char* projectile = nullptr; // launchers
    // May stay 0 for a gun with a projectile: the OUM, 106 and Kornet rows do so and get no
    // "Rounds" child.
    int rounds = 0;                   // visible rounds of a launcher
    // Also places the shell port and sizes the crate volume, so changing it moves more than the
    // muzzle.
    float length = 0.8f;              // muzzle distance from the grip
    // The name needs a matching entry in registerClipLengths, or no length is set for it there.
    const char* fireSound = "rifle_fire";
};

using WT = WeaponType;
using WM = WeaponModel;

// Same guns and order as weapons::carried in the header, but nothing ties the two together: a gun
// added to one has to be added to the other by hand.
const WeaponDef kCarried[] = {
    {.name = weapons::M4, .type = WT::Raycast, .model = WM::M4, .kind = &Weapon::Ammo_M4, .mounted = false,
     .power = 25, .rateOfFire = 12, .capacity = 30, .reserve = 120, .accuracy = 85, .fireSound = "m4_fire"},
    {.name = weapons::M16, .type = WT::Raycast, .model = WM::M16, .kind = &Weapon::AmmoM16, .mounted = false,
     .power = 28, .rateOfFire = 10, .capacity = 30, .reserve = 120, .accuracy = 88, .burstPause = 0.3f,
     .fireSound = "m16_fire"},
    {.name = weapons::AKM, .type = WT::Raycast, .model = WM::AKM, .kind = &Weapon::AmmoAKM, .mounted = false,
     .power = 30, .rateOfFire = 10, .capacity = 30, .reserve = 120, .accuracy = 80, .fireSound = "akm_fire"},
    {.name = weapons::PKT, .type = WT::Raycast, .model = WM::PKT, .kind = &Weapon::AmmoPKT, .mounted = false,
     .power = 35, .rateOfFire = 12, .capacity = 100, .reserve = 200, .accuracy = 75, .reloadTime = 4,
     .length = 1.1f, .fireSound = "pkt_fire"},
    {.name = weapons::RPG, .type = WT::Projectile, .model = WM::RPG, .kind = &Weapon::AmmoRPG, .mounted = false,
     .power = 0, .rateOfFire = 1, .capacity = 1, .reserve = 5, .accuracy = 100, .mode = Auto::Semi,
     .reloadTime = 3, .projectile = effects::RpgRocket, .rounds = 1, .length = 1.0f, .fireSound = "rpg_fire"},
    {.name = weapons::Rifle, .type = WT::Raycast, .model = WM::Rifle, .kind = &Weapon::AmmoRifle, .mounted = false,
     .power = 100, .rateOfFire = 1.2f, .capacity = 5, .reserve = 25, .accuracy = 98, .mode = Auto::Semi,
     .reloadTime = 3, .length = 1.2f, .fireSound = "rifle_fire"},
    {.name = weapons::Pistol, .type = WT::Raycast, .model = WM::Pastol, .kind = &Weapon::AmmoPastol, .mounted = false,
     .power = 20, .rateOfFire = 5, .capacity = 12, .reserve = 48, .accuracy = 82, .mode = Auto::Semi,
     .reloadTime = 1.5f, .length = 0.25f, .fireSound = "pistol_fire"},
    {.name = weapons::OUM, .type = WT::Projectile, .model = WM::OUM, .kind = &Weapon::AmmoOUM, .mounted = false,
     .power = 0, .rateOfFire = 2, .capacity = 6, .reserve = 24, .accuracy = 100, .mode = Auto::Semi,
     .reloadTime = 3, .projectile = effects::OumGrenade, .length = 0.7f, .fireSound = "oum_fire"},
};

// The names are plain literals that have to match the "HeavyGun" values letter for letter. ZPU-1
// and ZPU-2 share a model and an ammunition flag; the second differs by firing 2 shots per round
// from a capacity of 120 instead of 60, with slightly lower accuracy.
const WeaponDef kMounted[] = {
    {.name = "12.5", .type = WT::Raycast, .model = WM::I25, .kind = &Weapon::Ammo12_5, .mounted = true,
     .power = 50, .rateOfFire = 10, .capacity = 50, .reserve = 150, .accuracy = 85, .reloadTime = 3,
     .length = 1.6f, .fireSound = "hmg_fire"},
    {.name = "Rajema", .type = WT::Rajema, .model = WM::Rajema, .kind = &Weapon::AmmoRajema, .mounted = true,
     .power = 0, .rateOfFire = 4, .capacity = 12, .reserve = 24, .accuracy = 100, .reloadTime = 5,
     .projectile = effects::RajemaRocket, .rounds = 12, .length = 1.2f, .fireSound = "rocket_pod_fire"},
    {.name = "ZPU-1", .type = WT::Raycast, .model = WM::I45, .kind = &Weapon::Ammo14_5, .mounted = true,
     .power = 60, .rateOfFire = 10, .capacity = 60, .reserve = 180, .accuracy = 85, .reloadTime = 3,
     .length = 2.0f, .fireSound = "zpu_fire"},
    {.name = "ZPU-2", .type = WT::Raycast, .model = WM::I45, .kind = &Weapon::Ammo14_5, .mounted = true,
     .power = 60, .rateOfFire = 10, .capacity = 120, .reserve = 240, .accuracy = 82, .shotPerRound = 2,
     .reloadTime = 3, .length = 2.0f, .fireSound = "zpu_fire"},
    {.name = "ZPU-23", .type = WT::Raycast, .model = WM::Z23, .kind = &Weapon::Ammo23, .mounted = true,
     .power = 90, .rateOfFire = 8, .capacity = 50, .reserve = 100, .accuracy = 80, .shotPerRound = 2,
     .reloadTime = 4, .length = 2.4f, .fireSound = "cannon_fire"},
    {.name = "106", .type = WT::Projectile, .model = WM::IO6, .kind = &Weapon::Ammo106, .mounted = true,
     .power = 0, .rateOfFire = 1, .capacity = 1, .reserve = 10, .accuracy = 100, .mode = Auto::Semi,
     .reloadTime = 4, .projectile = effects::Shell106, .length = 2.6f, .fireSound = "recoilless_fire"},
    {.name = "B-8V20", .type = WT::BV06, .model = WM::BV06, .kind = &Weapon::AmmoBV06, .mounted = true,
     .power = 0, .rateOfFire = 5, .capacity = 20, .reserve = 20, .accuracy = 100, .reloadTime = 6,
     .projectile = effects::B8V20Rocket, .rounds = 20, .length = 1.4f, .fireSound = "rocket_pod_fire"},
    {.name = "Kornet", .type = WT::Projectile, .model = WM::Kornet, .kind = &Weapon::AmmoKornet, .mounted = true,
     .power = 0, .rateOfFire = 1, .capacity = 1, .reserve = 6, .accuracy = 100, .mode = Auto::Semi,
     .reloadTime = 5, .projectile = effects::KornetMissile, .length = 1.3f, .fireSound = "kornet_fire"},
};

// Fills an empty root from one row. Children are numbered in the order they are created, and the
// header documents those numbers, so a new child belongs after the existing ones. "Crate Volume"
// has no fixed number: it is child 3 on an M4 but child 4 on an RPG, which has "Rounds" before it.
void buildWeapon(GameObject& root, const WeaponDef& def) {
    root.addComponent<NetworkView>();
    root.addComponent<AudioSource>()->playOnAwake = false;

    GameObject& model = root.createChild("Model");
    // The row's name is both template name and mesh name, so renaming a gun also changes the mesh
    // it asks for.
    model.addComponent<MeshRenderer>()->mesh = def.name;
    GameObject& muzzle = root.createChild("Muzzle");
    muzzle.transform().setLocalPosition(Vec3(0, 0, def.length));
    GameObject& port = root.createChild("Shell Port");
    // Slightly right of and above the barrel line, at 30% of the length: the M4 keeps the default
    // 0.8, so its port sits at z = 0.24.
    port.transform().setLocalPosition(Vec3(0.05f, 0.03f, def.length * 0.3f));

    Weapon* w = root.addComponent<Weapon>();
    w->setEnabled(false);
    w->type = def.type;
    w->Model = def.model;
    // Member access binds tighter than ->*, so this reads w->*(def.kind). Just the one flag is
    // raised; the others keep the Weapon's defaults.
    w->*def.kind = true;
    w->OnTheCar = def.mounted;
    w->power = def.power;
    w->rateOfFire = def.rateOfFire;
    // The gun starts loaded: an M4 has 30 rounds in it and 120 more in the store set on the next
    // line.
    w->ammoCapacity = w->ammoCapacitypickup = w->currentAmmo = def.capacity;
    w->AmmunitionStore = w->AmmunitionStorepickup = def.reserve;
    w->accuracy = w->currentAccuracy = def.accuracy;
    w->shotPerRound = def.shotPerRound;
    w->auto_ = def.mode;
    w->burstRate = def.burstRate;
    w->burstPause = def.burstPause;
    w->reloadTime = def.reloadTime;
    // Ray, flash and projectile share one transform, so moving the "Muzzle" child moves all three
    // together.
    w->raycastStartSpot = &muzzle.transform();
    w->muzzleEffectsPosition = &muzzle.transform();
    w->projectileSpawnSpot = &muzzle.transform();
    w->shellSpitPosition = &port.transform();
    w->weaponModel = &model;
    w->fireSound = def.fireSound;
    w->reloadSound = def.projectile ? "launcher_reload" : "rifle_reload";
    w->dryFireSound = "dry_fire";
    w->crosshairTexture = Texture2D{"crosshair", 4, 4};
    w->WheelUpDown = def.mounted ? 0.02f : 0;

    if (def.projectile) {
        // Found by name while the gun is being built, so the projectile's template has to be
        // registered before that.
        w->projectile = Templates::find(def.projectile);
        // The guided missile's camera jumps out of it onto its rig: each missile is made anew.
        w->poolProjectiles = def.model != WM::Kornet;
        w->muzzleEffects = {Templates::find(weapons::LauncherFlash)};
    } else {
        w->muzzleEffects = {Templates::find(weapons::MuzzleFlash)};
        // Set for ray guns alone; launchers keep the Weapon's own defaults for these shell fields.
        w->spitShells = true;
        w->shell = Templates::find(weapons::ShellCasing);
        w->shellSpitForce = 1.5f;
    }
    // Outside the branch above, so launchers get the same six hit effects as ray guns.
    w->_metalHitEffect = Templates::find(impacts::MetalLocal);
    w->_sandHitEffect = Templates::find(impacts::SandLocal);
    w->_stoneHitEffect = Templates::find(impacts::StoneLocal);
    w->_waterHitEffect = Templates::find(impacts::WaterLocal);
    w->_GlassHitEffect = Templates::find(impacts::GlassLocal);
    w->_IronHitEffect = Templates::find(impacts::IronLocal);

    if (def.rounds > 0) {
        GameObject& rounds = root.createChild("Rounds");
        // Counts from 1 to match both the "Round 1" naming and the index emptyBullet takes. The
        // slot it returns is written without a check, so rounds must not exceed the slots a Weapon
        // has; the largest value in the tables is 20.
        for (int k = 1; k <= def.rounds; ++k) {
            GameObject& round = rounds.createChild("Round " + std::to_string(k));
            round.addComponent<MeshRenderer>()->mesh = "rocket";
            *w->emptyBullet(k) = &round;
        }
    }

    if (!def.mounted) {
        // Crates are static triggers, so the weapon brings the body the pair needs.
        root.addComponent<Rigidbody>()->setKinematic(true);
        GameObject& volume = root.createChild("Crate Volume");
        volume.setLayer(Layers::IgnoreRaycast);
        // The second vector pushes the box forward by 40% of the length, 0.32 for an M4, so that
        // it lies along the gun instead of being centred on the grip.
        auto* reach = volume.addComponent<BoxCollider>(Vec3(0.3f, 0.3f, def.length), Vec3(0, 0, def.length * 0.4f));
        reach->setTrigger(true);
        // Only soldiers pick it up: the ground it lies on is nothing to it.
        reach->setIgnoresScenery(true);
        // Hidden on every screen while its soldier sits in a seat.
        root.addComponent<Rnder_weapon>();
    }
}

// Each effect has its own lifeTime, so the weapon that spawns it need not clean up. For the two
// flashes it is longer than the particle duration, 0.1 against 0.05 and 1.0 against 0.6, which
// lets the burst finish.
void registerWeaponEffects() {
    Templates::add(weapons::MuzzleFlash, [](GameObject& root) {
        root.addComponent<NetworkView>();
        auto* p = root.addComponent<ParticleSystem>();
        p->loop = false;
        p->duration = 0.05f;
        auto* light = root.addComponent<Light>();
        light->range = 4;
        light->color = Color(1, 0.8f, 0.4f);
        root.addComponent<DecalDestroyer>()->lifeTime = 0.1f;
    });
    Templates::add(weapons::LauncherFlash, [](GameObject& root) {
        root.addComponent<NetworkView>();
        auto* p = root.addComponent<ParticleSystem>();
        p->loop = false;
        p->duration = 0.6f;
        root.addComponent<DecalDestroyer>()->lifeTime = 1.0f;
    });
    Templates::add(weapons::ShellCasing, [](GameObject& root) {
        root.addComponent<NetworkView>();
        // Cases fall and bounce but stop no bullet.
        root.setLayer(Layers::IgnoreRaycast);
        root.addComponent<BoxCollider>(Vec3(0.012f, 0.012f, 0.045f));
        root.addComponent<Rigidbody>()->setMass(0.01f);
        root.addComponent<MeshRenderer>()->mesh = "shell_case";
        root.addComponent<DecalDestroyer>()->lifeTime = 3.0f;
    });
}

// The strings must match the fireSound values in the tables and the reload and dry-fire names in
// buildWeapon. Nothing checks the spelling, so a new sound needs its row added here too.
void registerClipLengths() {
    struct Clip {
        const char* name;
        float seconds;
    };
    static constexpr Clip kClips[] = {
        {"m4_fire", 0.25f},        {"m16_fire", 0.25f},     {"akm_fire", 0.3f},         {"pkt_fire", 0.3f},
        {"rpg_fire", 1.2f},        {"rifle_fire", 0.8f},    {"pistol_fire", 0.3f},      {"oum_fire", 0.6f},
        {"hmg_fire", 0.35f},       {"zpu_fire", 0.35f},     {"cannon_fire", 0.5f},      {"rocket_pod_fire", 1.0f},
        {"recoilless_fire", 1.5f}, {"kornet_fire", 1.5f},   {"rifle_reload", 1.8f},     {"launcher_reload", 2.5f},
        {"dry_fire", 0.15f},
    };
    for (const Clip& c : kClips) AudioClips::setLength(c.name, c.seconds);
}

} // namespace

// May be called repeatedly; the flag is raised before the work starts, so a nested call returns as
// well. Effects are registered ahead of the guns because buildWeapon looks them up by name.
void registerWeaponContent() {
    static bool done = false;
    if (done) return;
    done = true;
    registerImpactContent();
    registerWeaponEffects();
    registerClipLengths();
    // s is a reference to the table element, so the captured reference stays valid after the loop
    // ends. Looping over copies would leave each builder pointing at a dead row.
    for (const WeaponDef& s : kCarried) Templates::add(s.name, [&s](GameObject& root) { buildWeapon(root, s); });
    for (const WeaponDef& s : kMounted) Templates::add(s.name, [&s](GameObject& root) { buildWeapon(root, s); });
}

} // namespace kv::content
