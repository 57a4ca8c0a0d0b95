// The enemy vehicle "Enemy Car": a four-wheeled pickup driven by the computer driver along the
// map's enemy waypoint loop, with one of four guns on its bed (14.5 mm single, 14.5 mm twin,
// 23 mm, rocket pod) manned by a gunner figure, a cabin whose roof it may lose, side markers,
// the on-screen marker with its distance, and its health, which raises the kill counter and
// calls the next enemy when it is destroyed. Online it is a networked object whose body streams
// from its owner.
#include "content/SoldierContent.h"
#include "content/BattleContent.h"
#include "content/Effects.h"

#include "ai/AI_Enemy_Car.h"
#include "ai/AI_Enemy_car_rotate.h"
#include "ai/ALLL.h"
#include "ai/Ai_Weapon.h"
#include "ai/Ai_guns_list.h"
#include "ai/Chaser.h"
#include "ai/Serlion_Gabina.h"
#include "ai/Spawner.h"
#include "battle/names.h"
#include "combat/AiCarHealth.h"
#include "combat/Health.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/AICarController.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleWheel.h"

namespace kv::content {

namespace {

// Wheel centres sit this high above the car's origin, which rests on the ground.
constexpr float kWheelHeight = 0.47f;
constexpr float kWheelRadius = 0.35f;
// The enemy vehicles and their own rockets are on layers that do not touch: a rocket leaving
// the pod never bursts on the vehicle that fired it (or on its neighbour in the column).
constexpr int kEnemyVehicleLayer = 9;
constexpr int kEnemyRocketLayer = 10;
constexpr const char* kEnemyRocket = "Enemy Rocket";

// Volumes around obstacles that turn a stuck enemy vehicle in place (to its right).
void turnMarker(Scene& s, const std::string& name, const Vec3& at, const Vec3& size) {
    GameObject& m = s.createObject(name);
    m.transform().setPosition(at);
    m.setTag(names::tag::EnemyCarR);
    m.setLayer(Layers::IgnoreRaycast);
    m.addComponent<BoxCollider>(size)->setTrigger(true);
}

// The gun's pivot height: above the bed and the cab's roof, so rays leave the vehicle clear.
constexpr float kGunHeight = 2.2f;

struct GunKind {
    const char* name;
    Ai_Weapon::WeaponTypeS type;
    int kind; // 0 14.5 single, 1 14.5 twin, 2 23 mm, 3 rocket pod
    float power;
    float range;
    int shotPerRound;
    int ammoCapacity;
    int AmmunitionStore;
    int burstRate;
    float burstPause;
    float reloadTime;
};

// The four variants, in the order Ai_guns_list counts them.
constexpr GunKind kGuns[4] = {
    {"Gun 14.5", Ai_Weapon::WeaponTypeS::Raycast, 0, 10, 45, 1, 40, 200, 5, 1.2f, 3},
    {"Gun 14.5 Twin", Ai_Weapon::WeaponTypeS::Raycast, 1, 6, 45, 2, 40, 200, 4, 1.4f, 3},
    {"Gun 23", Ai_Weapon::WeaponTypeS::Raycast, 2, 14, 50, 1, 30, 150, 3, 1.6f, 4},
    {"Rajema", Ai_Weapon::WeaponTypeS::Rajema, 3, 0, 55, 1, 12, 36, 2, 2.5f, 6},
};

GameObject& part(Scene& s, const std::string& name, Transform& parent, Vec3 at) {
    GameObject& o = s.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

// A route of the map: the children of the object named `loopName`, in order.
std::vector<Ref<Transform>> route(Scene& s, const char* loopName) {
    std::vector<Ref<Transform>> points;
    if (GameObject* loop = s.find(loopName))
        for (Transform* p : loop->transform().children()) points.emplace_back(p);
    return points;
}

// The gun of one variant: the turret turns about its vertical axis, the barrel tilts, and the
// fire point sits at the muzzle, clear of the vehicle's own colliders.
Ai_Weapon& buildGun(Scene& s, GameObject& root, const GunKind& k, int index, AICarController& driver,
                    std::array<Ref<Transform>, 4>& tilt, Image* marker, Text* meter) {
    GameObject& turret = part(s, k.name, root.transform(), {0, kGunHeight, -1.1f});
    GameObject& barrel = part(s, "Barrel", turret.transform(), {0, 0.15f, 0});
    GameObject& muzzle = part(s, "Muzzle", barrel.transform(), {0, 0, 1.4f});
    auto* gun = turret.addComponent<Ai_Weapon>();
    gun->type = k.type;
    gun->partToRotateLeftAndRight = &turret.transform();
    gun->PartToRotateUpAndDown = &barrel.transform();
    gun->raycastStartSpot = &muzzle.transform();
    gun->projectileSpawnSpot = &muzzle.transform();
    gun->muzzleEffectsPosition = &muzzle.transform();
    gun->power = k.power;
    gun->range = k.range;
    gun->shotPerRound = k.shotPerRound;
    gun->ammoCapacity = k.ammoCapacity;
    gun->currentAmmo = k.ammoCapacity;
    gun->AmmunitionStore = k.AmmunitionStore;
    gun->burstRate = k.burstRate;
    gun->burstPause = k.burstPause;
    gun->reloadTime = k.reloadTime;
    gun->Ammo14_1 = k.kind == 0;
    gun->Ammo14_2 = k.kind == 1;
    gun->Ammo23 = k.kind == 2;
    gun->AmmoRajema = k.kind == 3;
    gun->turnSpeed = 4;
    // The bed rocks toward the side the gun fires to.
    gun->A_Left = 225, gun->b_Left = 315;
    gun->A_Right = 45, gun->b_Right = 135;
    gun->A_back = 135, gun->b_back = 225;
    gun->wheels = tilt;
    gun->AiCarController = &driver;
    gun->img = marker;
    gun->meter = meter;
    gun->offset = {0, 3, 0};
    gun->fireSound = k.kind == 3 ? "rocket_launch" : "heavy_gun";
    gun->reloadSound = "reload";
    if (k.kind == 3) {
        gun->projectile = Templates::find(kEnemyRocket);
        // The pod shows its twelve rockets in three rows of four.
        for (int r = 0; r < 12; ++r) {
            GameObject& rocket = part(s, "Rocket " + std::to_string(r + 1), barrel.transform(),
                                      {-0.3f + 0.2f * static_cast<float>(r % 4), -0.2f + 0.2f * static_cast<float>(r / 4), 0.3f});
            gun->EmpetyBullett1.emplace_back(&rocket);
        }
    }
    (void)index;
    // Chosen by the gun list; the others never wake.
    turret.setActive(false);
    return *gun;
}

void buildEnemyCar(GameObject& root) {
    Scene& s = root.scene();
    root.setTag(names::tag::Enemy);

    // ---- body: a cab at the front, the bed behind it
    root.addComponent<BoxCollider>(Vec3{2.0f, 1.0f, 4.6f}, Vec3{0, kWheelHeight + 0.55f, 0});
    auto* body = root.addComponent<Rigidbody>();
    body->setMass(1600);
    GameObject& cab = part(s, "Cabin", root.transform(), {0, kWheelHeight + 1.05f, 0.9f});
    cab.addComponent<BoxCollider>(Vec3{1.9f, 0.6f, 1.6f});
    GameObject& roof = part(s, "Cabin Roof", cab.transform(), {0, 0.35f, 0});
    roof.addComponent<BoxCollider>(Vec3{1.9f, 0.1f, 1.6f});

    // ---- wheels, with the visible wheel and the part the gun's recoil rocks
    const Vec3 spots[4] = {{-0.85f, kWheelHeight, 1.45f}, {0.85f, kWheelHeight, 1.45f},
                           {-0.85f, kWheelHeight, -1.45f}, {0.85f, kWheelHeight, -1.45f}};
    const char* wheelNames[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    std::array<Ref<Transform>, 4> tilt;
    for (int i = 0; i < 4; ++i) {
        GameObject& w = part(s, wheelNames[i], root.transform(), spots[i]);
        auto* collider = w.addComponent<WheelCollider>();
        collider->setRadius(kWheelRadius);
        collider->setSuspensionDistance(0.25f);
        GameObject& mesh = part(s, std::string(wheelNames[i]) + " Mesh", root.transform(), spots[i]);
        tilt[static_cast<std::size_t>(i)] = &part(s, "Tilt", mesh.transform(), {}).transform();
        auto* wheel = w.addComponent<VehicleWheel>();
        wheel->wheelModel = &mesh.transform();
        wheel->steer = i < 2;
        wheel->power = i >= 2;
        wheel->handbrake = i >= 2;
    }
    auto* aids = root.addComponent<AI_Enemy_Car>();
    aids->m_SteerHelper = 0.5f;
    aids->m_CentreOfMassOffset = {0, 0.3f, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        Transform* w = root.transform().find(wheelNames[i]);
        Transform* mesh = root.transform().find(std::string(wheelNames[i]) + " Mesh");
        aids->m_WheelPhysics[i] = w ? w->gameObject().getComponent<WheelCollider>() : nullptr;
        aids->m_WheelMeshes[i] = mesh ? &mesh->gameObject() : nullptr;
    }
    auto* car = root.addComponent<CarController>();
    car->centerOfMass = Vec3{0, 0.3f, 0};
    car->maxEngineTorque = 1800;
    car->maxSpeed = 80;
    auto* driver = root.addComponent<AICarController>();
    driver->EnemyAiCar = true;
    driver->maximumSpeed = 22;
    driver->cornerSpeed = 12;
    driver->waypoints = route(s, kEnemyWaypoints);

    // ---- the front volume: a marker touching it while the driver is stuck turns the vehicle
    GameObject& bumper = part(s, "Bumper", root.transform(), {0, 0.9f, 2.6f});
    bumper.addComponent<BoxCollider>(Vec3{2.2f, 0.8f, 0.6f})->setTrigger(true);
    bumper.setLayer(Layers::IgnoreRaycast);
    auto* turn = bumper.addComponent<AI_Enemy_car_rotate>();
    turn->Car = &root.transform();
    turn->carAI = driver;
    turn->turnSpeed = 1;

    // ---- side markers: another enemy vehicle stuck against one turns free
    // (touching its left side turns the other one right, away from it)
    GameObject& left = part(s, "Left Marker", root.transform(), {-1.2f, 0.9f, 0});
    left.setTag(names::tag::EnemyCarR);
    left.addComponent<BoxCollider>(Vec3{0.2f, 0.8f, 3.0f})->setTrigger(true);
    left.setLayer(Layers::IgnoreRaycast);
    GameObject& right = part(s, "Right Marker", root.transform(), {1.2f, 0.9f, 0});
    right.setTag(names::tag::EnemyCarL);
    right.addComponent<BoxCollider>(Vec3{0.2f, 0.8f, 3.0f})->setTrigger(true);
    right.setLayer(Layers::IgnoreRaycast);

    // ---- the marker on the battle screen, removed with the gun that owns it
    Image* marker = nullptr;
    Text* meter = nullptr;
    if (GameObject* screen = s.find("Battle Canvas")) {
        GameObject& m = widget(*screen, "Enemy Marker", {0, 0}, {48, 48});
        marker = m.addComponent<Image>();
        marker->sprite = "enemy_marker";
        marker->raycastTarget = false;
        meter = &label(m, "Distance", "", {24, -20});
        meter->raycastTarget = false;
    }

    // ---- guns, the gunner and the gun list
    auto* list = root.addComponent<Ai_guns_list>();
    for (int i = 0; i < 4; ++i) {
        Ai_Weapon& gun = buildGun(s, root, kGuns[i], i, *driver, tilt, marker, meter);
        list->WeaponsCar.emplace_back(&gun.gameObject());
        GameObject& seat = part(s, "Gunner Seat", gun.transform(), {0, -0.2f, -0.7f});
        list->CarSet.emplace_back(&seat.transform());
    }
    // A fifth, empty entry: the draw stays below the list's size, so every gun can come up.
    list->WeaponsCar.emplace_back();
    GameObject& gunner = part(s, "Gunner", root.transform(), {0, kGunHeight, -1.8f});
    gunner.setActive(false);
    list->Player = &gunner;

    // The roof: kept or lost, the same on every client.
    root.addComponent<Serlion_Gabina>()->GabinaUpPart = &roof;

    // ---- health and what its death leaves
    GameObject& smoke = part(s, "Smoke", root.transform(), {0, 1.4f, 1.8f});
    auto* health = root.addComponent<AiCarHealth>();
    health->smoke = &smoke;
    health->replaceWhenDead = true;
    health->deadReplacement = Templates::find(effects::EnemyWreck);
    health->makeExplosion = true;
    health->explosion = Templates::find(effects::VehicleExplosion);
    health->SmokePosition = Templates::find(effects::Smoke);

    root.addComponent<NetworkView>();
    root.addComponent<RigidbodySync>();
    for (BoxCollider* c : root.getComponentsInChildren<BoxCollider>(true))
        if (!c->isTrigger()) c->gameObject().setLayer(kEnemyVehicleLayer);
}

// The enemy soldier: it walks the map's patrol loop and chases the player's soldier or vehicle
// that comes into its detection volume. The gunners' rounds spare it (its tag).
void buildEnemySoldier(GameObject& root) {
    Scene& s = root.scene();
    root.setTag(names::tag::EnemyAIChaser);
    root.addComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
    root.addComponent<Rigidbody>()->setKinematic(true);
    auto* agent = root.addComponent<NavMeshAgent>();
    agent->speed = 2.5f;
    agent->radius = 0.4f;
    auto* brain = root.addComponent<ALLL>();
    brain->f_MoveSpeed = 2.5f;
    brain->f_RotSpeed = 3;
    brain->patrolSpeed = 1.5f;
    brain->chaseSpeed = 3;
    brain->PatroldestinceBetWeenPLAYERandCAR = 2;
    brain->ChasedestinceBetWeenPLAYERandCAR = 8;
    for (const Ref<Transform>& p : route(s, kSoldierPatrol)) brain->waypoints.emplace_back(&p->gameObject());
    GameObject& eyes = part(s, "Detection", root.transform(), {0, 1, 0});
    auto* sight = eyes.addComponent<SphereCollider>(12.0f);
    sight->setTrigger(true);
    // It chases soldiers and vehicles, never the ground and buildings around it.
    sight->setIgnoresScenery(true);
    // Rounds fly through what it sees with.
    eyes.setLayer(Layers::IgnoreRaycast);
    // The model: the ragdoll a rocket knocks it into.
    soldier::addRagdoll(part(s, "Body", root.transform(), {}), 0.35f, 1.8f);
    auto* health = root.addComponent<Health>();
    health->replaceWhenDead = true;
    health->deadReplacement = Templates::find(effects::SoldierCorpse);
    root.addComponent<NetworkView>();
}

// A light vehicle that runs at the player's vehicle and waits 20 m short of it.
void buildChaser(GameObject& root) {
    root.setTag(names::tag::Enemy);
    root.addComponent<BoxCollider>(Vec3{1.6f, 1.2f, 3.0f}, Vec3{0, 0.6f, 0});
    root.addComponent<Rigidbody>()->setKinematic(true);
    auto* agent = root.addComponent<NavMeshAgent>();
    agent->speed = 6;
    agent->radius = 1.0f;
    agent->updateRotation = false;
    auto* chaser = root.addComponent<Enemy3>();
    chaser->f_MoveSpeed = 6;
    chaser->f_RotSpeed = 2;
    // Any destination lets it go; it then drives at the vehicle.
    chaser->_destination = &root.transform();
    auto* health = root.addComponent<Health>();
    health->replaceWhenDead = true;
    health->deadReplacement = Templates::find(effects::EnemyWreck);
    root.addComponent<NetworkView>();
}

} // namespace

void registerEnemyTemplates() {
    if (const Template* rocket = Templates::find(effects::AiRocket))
        Templates::add(kEnemyRocket, [build = rocket->build](GameObject& root) {
            build(root);
            root.setLayer(kEnemyRocketLayer);
                });
    templateNamed(kEnemyTemplate, buildEnemyCar);
    templateNamed(kEnemySoldierTemplate, buildEnemySoldier);
    templateNamed(kChaserTemplate, buildChaser);
    // The soldiers a spawner releases leave the field after a while, so their number stays small.
    templateNamed(kSpawnedSoldierTemplate, [](GameObject& root) {
        buildEnemySoldier(root);
        root.scene().destroy(&root, kSpawnedSoldierLifetime);
    });
}

void placeEnemies(Scene& s, const std::function<Vec3(Vec3)>& at, bool turned) {
    // The enemy vehicle standing in the map from the start (a scene object every client has;
    // the master's copy drives and fires).
    int view = kFirstEnemyView;
    auto numbered = [&](GameObject& root) {
        if (auto* v = root.getComponent<NetworkView>()) v->viewId = view++;
    };
    const Quat facing = Quat::euler(0, turned ? 180.0f : 0.0f, 0);
    // The layers of the enemy vehicles and their rockets do not touch, and a pod's rockets do not
    // touch each other: a salvo flies whole to its target instead of bursting on itself.
    Physics::ignoreLayerCollision(kEnemyRocketLayer, kEnemyRocketLayer);
    Physics::ignoreLayerCollision(kEnemyRocketLayer, kEnemyVehicleLayer);
    // They meet the soldier's ragdoll, not the walking capsule inside it.
    Physics::ignoreLayerCollision(kEnemyRocketLayer, soldier::kSoldierLayer);
    if (const Template* car = Templates::find(kEnemyTemplate)) s.instantiateWith(*car, at({0, 0, 100}), facing, nullptr, numbered);

    // Each building is ringed by a volume that turns a vehicle stuck against it free.
    if (GameObject* buildings = s.find("Buildings"))
        for (Transform* b : buildings->transform().children())
            if (const auto* box = b->gameObject().getComponent<BoxCollider>())
                turnMarker(s, b->gameObject().name() + " Turn Marker", box->bounds().center,
                           box->bounds().size() + Vec3{3, 0, 3});

    // The soldiers' patrol between the buildings, two soldiers on it, a chaser behind them, and
    // a spawner that sends more from the far side now and then.
    GameObject& patrol = s.createObject(kSoldierPatrol);
    const Vec3 loop[4] = {{-20, 0, 44}, {20, 0, 44}, {20, 0, 78}, {-20, 0, 78}};
    for (int i = 0; i < 4; ++i) {
        GameObject& p = s.createObject("Soldier Waypoint " + std::to_string(i), &patrol.transform());
        p.transform().setPosition(at(loop[i]));
    }
    if (const Template* soldier = Templates::find(kEnemySoldierTemplate)) {
        s.instantiateWith(*soldier, at({-20, 0, 44}), facing, nullptr, numbered);
        s.instantiateWith(*soldier, at({20, 0, 78}), facing, nullptr, numbered);
    }
    if (const Template* chaser = Templates::find(kChaserTemplate)) s.instantiateWith(*chaser, at({-70, 0, 90}), facing, nullptr, numbered);
    GameObject& spawnerObject = s.createObject("Enemy Spawner");
    spawnerObject.transform().setPosition(at({0, 0, 95}));
    auto* spawner = spawnerObject.addComponent<Spawner>();
    spawner->templateToSpawn = Templates::find(kSpawnedSoldierTemplate);
    spawner->spawnFrequency = 30;
    spawner->moveAmount = 0.2f;
    spawner->turnAmount = 1;
}

} // namespace kv::content
