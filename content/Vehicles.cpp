// The eight battle vehicles: armed pickup trucks on the vehicle package's car controller, each
// with a driver's and a passenger's seat, a mounted gun with its gunner's seat and turret,
// tyres that can be shot flat, side volumes for the reset and a hull that floats in water.
#include "content/VehicleContent.h"

#include <string>
#include <vector>

#include "battle/names.h"
#include "combat/Health1.h"
#include "vehicles/Update_Car_Weapon1.h"
#include "combat/Weapon.h"
#include "vehicles/car_weapon1.h"
#include "combat/roat_Left_Right.h"
#include "combat/roat_UP_Down.h"
#include "combat/setactive_scopButton.h"
#include "content/BattleContent.h"
#include "content/Effects.h"
#include "content/GarageContent.h"
#include "content/Registration.h"
#include "content/VehicleParts.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/settings/Settings.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/ResetCarTrigger.h"
#include "engine/vehicle/VehicleCamera.h"
#include "engine/vehicle/VehicleDashboard.h"
#include "engine/vehicle/VehicleWheel.h"
#include "garage/ChangeColor.h"
#include "garage/PaintApplier.h"
#include "garage/RandomGuns.h"
#include "vehicles/CarController1.h"
#include "vehicles/Input_Car.h"
#include "vehicles/Update_Player_car.h"
#include "vehicles/Update_Player_car1.h"
#include "vehicles/healthofwheel.h"
#include "vehicles/player_car.h"
#include "vehicles/player_car1.h"

namespace kv::content::vehicles {

namespace {

// What differs between the trucks.
struct TruckDef {
    const char* name;
    const char* waterTag; // the tag the water knows the hull by
    float mass;           // kg
    float length;         // body length, metres
    float torque;         // engine torque, N*m
    bool doubleCab;       // four side windows (else two)
    bool hornWhileHeld;   // the horn sounds exactly while held
};

const TruckDef kTrucks[] = {
    {names::car::MitshiL200_2009, "TF", 1800, 5.0f, 2600, false, false},
    {names::car::Toyota_2013, "Toyota16", 1900, 5.2f, 2800, false, false},
    {names::car::M3_MitshiL200_2017, "TF", 1850, 5.1f, 2700, true, false},
    {names::car::RC_Toyota_2016, "Toyota16", 1950, 5.3f, 2900, true, false},
    {names::car::Toyota_24, "Toyota27", 2000, 5.2f, 3000, false, true},
    {names::car::Toyota_M, "Serlion", 2050, 5.3f, 3000, false, true},
    {names::car::Toyota_M_Dabul, "Serlion", 2150, 5.4f, 3100, true, true},
    {names::car::tundra_2019, "Toyota27", 2300, 5.8f, 3400, true, false},
};

constexpr float kWheelRadius = 0.4f;
constexpr float kWheelHeight = 0.55f; // wheel centres above the truck's origin
constexpr float kTrackHalf = 0.85f;
constexpr int kVehicleHealth = 1000;

GameObject& child(GameObject& parent, const std::string& name, const Vec3& at = {}) {
    GameObject& o = parent.scene().createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    return o;
}

// A trigger box the raycasts of weapons pass through.
BoxCollider& volume(GameObject& o, const Vec3& size) {
    o.setLayer(Layers::IgnoreRaycast);
    auto* box = o.addComponent<BoxCollider>(size);
    box->setTrigger(true);
    return *box;
}

struct Built {
    Rigidbody* body;
    Health1* health;
    CarController* controller;
    std::vector<Transform*> tyres;
};

void wheels(GameObject& root, const TruckDef& def, Built& b, CarController1& align) {
    GameObject& set = child(root, "Wheels");
    const float axle = def.length * 0.3f;
    const struct {
        const char* name;
        Vec3 at;
        bool front;
    } spots[] = {{"FL", {-kTrackHalf, kWheelHeight, axle}, true},
                 {"FR", {kTrackHalf, kWheelHeight, axle}, true},
                 {"RL", {-kTrackHalf, kWheelHeight, -axle}, false},
                 {"RR", {kTrackHalf, kWheelHeight, -axle}, false}};
    Ref<VehicleWheel>* slots[] = {&align.Wheel1, &align.Wheel2, &align.Wheel3, &align.Wheel4};
    int i = 0;
    for (const auto& s : spots) {
        GameObject& w = child(set, s.name, s.at);
        auto* wc = w.addComponent<WheelCollider>();
        wc->setRadius(kWheelRadius);
        wc->setSuspensionDistance(0.3f);
        wc->setMass(40);
        auto* vw = w.addComponent<VehicleWheel>();
        vw->steer = s.front;
        vw->power = !s.front;
        vw->handbrake = !s.front;
        // The tyre: what shows, what a bullet meets, and its health.
        GameObject& tyre = child(w, "Tyre");
        tyre.setLayer(Layers::Default);
        tyre.addComponent<SphereCollider>(0.5f)->setTrigger(true);
        auto* hp = tyre.addComponent<healthofwheel>();
        hp->WheelCo = wc;
        // A tyre's removal comes from whoever owns the truck.
        tyre.addComponent<NetworkView>()->ownerFollowsCarrier = true;
        vw->wheelModel = &tyre.transform();
        *slots[i++] = vw;
        b.tyres.push_back(&tyre.transform());
    }
}

// The parts the seats are wired to.
struct Parts {
    GameObject* driveCamera = nullptr;
    GameObject* insideCamera = nullptr;
    std::vector<Ref<Transform>> lights;
    BoxCollider* cab = nullptr;
    CarController1* align = nullptr;
    PaintApplier* paint = nullptr;
};

template <class Seat, class Tick>
Seat& seatVolume(GameObject& root, const char* name, const Vec3& at, const Vec3& size, const char* spotName,
                 const Vec3& spotAt, const char* exitName, const Vec3& exitAt, const Built& b, Ref<Tick> Seat::*tickField,
                 Ref<Seat> Tick::*seatField) {
    GameObject& v = child(root, name, at);
    // A seat reacts to soldiers only: the ground under the vehicle is no business of it.
    volume(v, size).setIgnoresScenery(true);
    v.addComponent<NetworkView>();
    auto* seat = v.addComponent<Seat>();
    GameObject& spot = child(v, spotName, spotAt);
    GameObject& exit = child(v, exitName, exitAt);
    auto* tick = v.addComponent<Tick>();
    tick->*seatField = seat;
    tick->setEnabled(false);
    seat->*tickField = tick;
    seat->Car = &spot.transform();
    seat->PlayerPosition = &exit;
    seat->Car_Game = &root;
    seat->RB = b.body;
    seat->healthCar = b.health;
    return *seat;
}

void wireDriver(player_car& seat, const Parts& p) {
    GameObject& wheel = child(seat.gameObject(), "Steering Wheel", {0.75f, 0.4f, 0.45f});
    seat.leftHandTarget = &child(wheel, "Grip L", {-0.18f, 0, 0}).transform();
    seat.rightHandTarget = &child(wheel, "Grip R", {0.18f, 0, 0}).transform();
    seat.Box = p.cab;
    seat.DriveCamera = p.driveCamera;
    seat.driveCameraScript = p.driveCamera->getComponent<VehicleCamera>();
    seat.InsidCamera = p.insideCamera;
    seat.lights_Y_180_Facing = p.lights;
    seat.carcontroller = p.align;
    // Taking the wheel puts on the garage's paint.
    seat.CarSkin = p.paint;
    seat.haveCarSkin = p.paint != nullptr;
}

void gunMount(GameObject& root, const TruckDef& def, const Built& b, const Parts& p) {
    GameObject& mount = child(root, "Gun Mount", {0, 1.6f, -def.length * 0.25f});
    GameObject& ring = child(mount, "Turret Ring");
    ring.addComponent<NetworkView>();
    auto* traverse = ring.addComponent<roat_Left_Right>();
    traverse->weapon = true;
    traverse->lookUpMin = -120;
    traverse->lookUpMax = 120;
    traverse->setEnabled(false);
    GameObject& cradle = child(ring, "Cradle", {0, 0.7f, 0});
    cradle.addComponent<NetworkView>();
    auto* elevation = cradle.addComponent<roat_UP_Down>();
    elevation->weapon = true;
    elevation->lookUpMin = -20;
    elevation->lookUpMax = 45;
    elevation->setEnabled(false);
    GameObject& gunCamera = child(cradle, "Gun Camera", {0, 0.6f, -2.4f});
    gunCamera.addComponent<Camera>()->fieldOfView = 60;
    gunCamera.setActive(false);
    // Every gun the garage offers on this truck sits in the cradle; the fitting keeps the one
    // its owner chose (online every copy keeps the owner's) and removes the rest.
    std::vector<Weapon*> guns;
    RandomGunsToyota_2013& fitting = fitGarageGuns(root, def.name, [&](const char* name) -> GameObject* {
        const Template* t = Templates::find(name);
        if (!t) return nullptr;
        GameObject& gun = child(cradle, name);
        t->build(gun);
        if (auto* weapon = gun.getComponent<Weapon>()) {
            weapon->OnTheCar = true;
            weapon->WheelUpDown = 0.02f;
            for (std::size_t i = 0; i < b.tyres.size() && i < weapon->wheels.size(); ++i)
                weapon->wheels[i] = b.tyres[i];
            weapon->weaponCamera = &gunCamera;
            gun.addComponent<setactive_scopButton>();
            guns.push_back(weapon);
        }
        return &gun;
    });

    const float back = -def.length * 0.5f - 0.2f;
    car_weapon1& seat = seatVolume<car_weapon1, Update_Car_Weapon1>(
        mount, "Gun Seat", {0, -0.6f, back + def.length * 0.25f}, {2.4f, 2.0f, 2.6f}, "Gunner Spot", {0, 0.6f, 0.9f},
        "Gun Exit", {0, -1.0f, -2.2f}, b, &car_weapon1::_Update_Car_Weapon1, &Update_Car_Weapon1::_car_weapon1);
    seat.Box = p.cab;
    seat.InsidCamera = &gunCamera;
    for (Weapon* w : guns) seat.CarWeaponBehaviour.emplace_back(w);
    seat.CarWeaponBehaviour.emplace_back(traverse);
    seat.CarWeaponBehaviour.emplace_back(elevation);
    seat.CanSetHandsOnHeavyWeapons = true;
    seat.rightHandTarget = &child(cradle, "Grip R", {0.2f, 0, -0.6f}).transform();
    seat.leftHandTarget = &child(cradle, "Grip L", {-0.2f, 0, -0.6f}).transform();
    // The recoilless rifle is manned standing.
    if (!fitting.WeaponsCar.empty()) seat._106Animationplayer = fitting.WeaponsCar.front()->name() == "106";
    // The seat works the kept gun only.
    fitting.onKept = [seatRef = Ref<car_weapon1>(&seat)](GameObject& kept) {
        car_weapon1* s = seatRef.get();
        if (!s) return;
        s->_106Animationplayer = kept.name() == "106";
        std::erase_if(s->CarWeaponBehaviour, [&kept](const Ref<Component>& c) {
            return !c || (dynamic_cast<Weapon*>(c.get()) && &c->gameObject() != &kept);
        });
    };
}

void buildTruck(GameObject& root, const TruckDef& def, bool withGun = true) {
    root.setTag(names::tag::Car);
    Built b{};
    b.body = root.addComponent<Rigidbody>();
    b.body->setMass(def.mass);
    root.addComponent<BoxCollider>(Vec3{2.0f, 0.8f, def.length}, Vec3{0, 1.0f, 0});
    root.addComponent<NetworkView>();
    // The truck's driving runs on its owner's copy (whoever drives it); the others follow.
    root.addComponent<RigidbodySync>();
    b.health = root.addComponent<Health1>();
    b.health->startingHealth = b.health->maxHealth = kVehicleHealth;
    b.health->replaceWhenDead = true;
    b.health->deadReplacement = Templates::find(effects::VehicleWreck);
    b.health->deadCamera = Templates::find(effects::VehicleDeathCamera);
    b.health->makeExplosion = true;
    b.health->explosion = Templates::find(effects::VehicleExplosion);
    root.addComponent<Input_Car>();
    Parts p;
    p.align = root.addComponent<CarController1>();
    // The cab's box, named by the seats; made first, moved to its place (11) at the end.
    GameObject& cab = child(root, "Cab");
    p.cab = cab.addComponent<BoxCollider>(Vec3{1.8f, 0.9f, 1.6f}, Vec3{0, 1.85f, 0.5f});

    // 0, 1
    // The body shows the hull's box in the garage's paint.
    GameObject& body = child(root, "Body", {0, 1.2f, 0});
    auto* shell = root.addComponent<MeshRenderer>();
    shell->primitive = PrimitiveType::Cube;
    shell->size = {2.0f, 0.8f, def.length};
    shell->center = {0, 1.0f, 0};
    shell->setSharedMaterial(paintMaterial(1));
    p.paint = &addGaragePaint(root, {shell});
    // A pennant on the cab's aerial, in a colour of its own that every player of a room sees.
    GameObject& pennant = child(body, "Pennant", {0.8f, 1.6f, 0.2f});
    auto* cloth = pennant.addComponent<MeshRenderer>();
    cloth->primitive = PrimitiveType::Cube;
    cloth->size = {0.02f, 0.25f, 0.4f};
    cloth->setSharedMaterial(Material::create("Pennant"));
    pennant.addComponent<ChangeColor>()->colourView = root.getComponent<NetworkView>();
    wheels(root, def, b, *p.align);
    b.controller = root.addComponent<CarController>();
    b.controller->maxEngineTorque = def.torque;
    b.controller->centerOfMass = Vec3{0, 0.7f, 0};
    auto* dash = root.addComponent<VehicleDashboard>();
    dash->setEnabled(false);
    b.controller->dashboard = dash;
    // Parked until a driver takes the wheel (a switched-off controller holds the brakes).
    b.controller->setEnabled(false);
    // 2, 3
    auto& driver = seatVolume<player_car, Update_Player_car>(
        root, "Driver Seat", {-1.2f, 1.0f, 0.4f}, {2.0f, 2.0f, 2.0f}, "Driver Spot", {0.75f, -0.4f, 0}, "Driver Exit",
        {-1.6f, -1.0f, 0}, b, &player_car::_Update_Player_car, &Update_Player_car::_player_car);
    auto& passenger = seatVolume<player_car1, Update_Player_car1>(
        root, "Passenger Seat", {1.2f, 1.0f, 0.4f}, {2.0f, 2.0f, 2.0f}, "Passenger Spot", {-0.75f, -0.4f, 0},
        "Passenger Exit", {1.6f, -1.0f, 0}, b, &player_car1::_Update_Player_car1, &Update_Player_car1::_player_car1);
    // 4: the chase camera, on while a driver sits.
    GameObject& drive = child(root, "Drive Camera", {0, 3, -7});
    drive.addComponent<Camera>()->fieldOfView = 60;
    drive.addComponent<VehicleCamera>()->playerCar = &root.transform();
    drive.setActive(false);
    p.driveCamera = &drive;
    // 5: the cab camera; its listener is the driver's ears.
    GameObject& inside = child(root, "Inside Camera", {-0.45f, 1.5f, 0.3f});
    inside.addComponent<Camera>()->fieldOfView = 70;
    inside.addComponent<AudioListener>()->setEnabled(false);
    inside.setActive(false);
    p.insideCamera = &inside;
    // 6
    GameObject& lights = child(root, "Lights");
    for (float x : {-0.7f, 0.7f}) {
        GameObject& l = child(lights, x < 0 ? "Head Light L" : "Head Light R", {x, 1.0f, def.length * 0.5f});
        auto* light = l.addComponent<Light>();
        light->type = LightType::Spot;
        // Turned back while parked, forward while driven.
        l.transform().setLocalRotation(Quat::euler(0, 180, 0));
        p.lights.emplace_back(&l.transform());
    }
    // 7
    GameObject& resets = child(root, "Reset Volumes");
    ResetCarTrigger* sides[4]{};
    const struct {
        const char* name;
        Vec3 at, size;
    } resetSpots[] = {{"Front", {0, 1.0f, def.length * 0.5f + 0.3f}, {1.6f, 0.6f, 0.4f}},
                      {"Back", {0, 1.0f, -def.length * 0.5f - 0.3f}, {1.6f, 0.6f, 0.4f}},
                      {"Left", {-1.3f, 1.0f, 0}, {0.4f, 0.6f, def.length * 0.6f}},
                      {"Right", {1.3f, 1.0f, 0}, {0.4f, 0.6f, def.length * 0.6f}}};
    for (int i = 0; i < 4; ++i) {
        GameObject& r = child(resets, resetSpots[i].name, resetSpots[i].at);
        volume(r, resetSpots[i].size);
        sides[i] = r.addComponent<ResetCarTrigger>();
    }
    // 8 (an empty mount on a truck that carries no gun)
    if (withGun) gunMount(root, def, b, p);
    else child(root, "Gun Mount", {0, 1.6f, -def.length * 0.25f});
    // 9
    GameObject& hull = child(root, "Water Hull", {0, 0.9f, 0});
    hull.setTag(def.waterTag);
    volume(hull, {1.9f, 0.6f, def.length * 0.9f});
    // 10
    GameObject& smoke = child(root, "Smoke", {0, 1.6f, def.length * 0.4f});
    smoke.setActive(false);
    b.health->smoke = &smoke;
    // 11
    cab.transform().setSiblingIndex(root.transform().childCount() - 1);

    wireDriver(driver, p);
    // 12: the chase rig, with the windows, lights, horn and camera cycle.
    addDriverParts(root, driver, {def.length, def.doubleCab, def.hornWhileHeld});
    passenger.Box = p.cab;
    passenger.InsidCamera = p.insideCamera;
    CarController& cc = *b.controller;
    cc.resetCarTriggerFront = sides[0];
    cc.resetCarTriggerBack = sides[1];
    cc.resetCarTriggerLeft = sides[2];
    cc.resetCarTriggerRight = sides[3];
}

} // namespace

bool buildTruckModel(GameObject& root, std::string_view model, bool withGun) {
    for (const TruckDef& def : kTrucks)
        if (model == def.name) {
            buildTruck(root, def, withGun);
            return true;
        }
    return false;
}

void registerVehicleTemplates() {
    for (const TruckDef& def : kTrucks) Templates::add(def.name, [&def](GameObject& root) { buildTruck(root, def); });
}

} // namespace kv::content::vehicles
