// First-aid desks (a table and, beside it, the volume that heals the soldier standing in
// it) and the ambulance with its stretcher and bed.
#include "content/MedicalContent.h"

#include "combat/Srair_health_helal.h"
#include "combat/Health1.h"
#include "content/VehicleContent.h"
#include "engine/audio/AudioListener.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "vehicles/Player_Embalnce.h"
#include "vehicles/SrairCode.h"
#include "vehicles/Updat_Player_Embalnce.h"
#include "vehicles/player_car.h"

#include "battle/names.h"
#include "combat/desk_health_helal.h"
#include "content/BattleContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quat.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"

namespace kv::content::medical {

namespace {

void buildDesk(GameObject& root) {
    Scene& s = root.scene();
    // The table stands beside the place: the soldier walks in from any side.
    GameObject& desk = s.createObject("Desk", &root.transform());
    desk.transform().setLocalPosition({-1.5f, 0.45f, 0});
    desk.addComponent<BoxCollider>(Vec3{0.8f, 0.9f, 1.6f});
    // The volume the soldier stands in; rounds pass through it.
    GameObject& volume = s.createObject("Healing Volume", &root.transform());
    volume.transform().setLocalPosition({0, 1.0f, 0});
    volume.setLayer(Layers::IgnoreRaycast);
    volume.addComponent<BoxCollider>(Vec3{1.8f, 2.0f, 1.6f})->setTrigger(true);
    volume.addComponent<desk_health_helal>();
}

// The truck the ambulance is built on, and its length.
constexpr const char* kAmbulanceTruck = names::car::Toyota_2013;
constexpr float kAmbulanceLength = 5.2f;

GameObject& child(GameObject& parent, const char* name, const Vec3& at) {
    GameObject& o = parent.scene().createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    return o;
}

// A stretcher at the back: its volume reaches from behind the tailgate into the load bed.
Player_Embalnce& stretcher(GameObject& root, const char* name, float x, const Vec3& exitAt, GameObject& camera) {
    const float rear = -kAmbulanceLength * 0.5f;
    GameObject& v = child(root, name, {x, 1.2f, rear + 0.2f});
    v.setLayer(Layers::IgnoreRaycast);
    auto* reach = v.addComponent<BoxCollider>(Vec3{0.9f, 2.4f, 2.8f});
    reach->setTrigger(true);
    // Soldiers lie down here; the ground behind the ambulance is nothing to it.
    reach->setIgnoresScenery(true);
    v.addComponent<NetworkView>();
    auto* seat = v.addComponent<Player_Embalnce>();
    auto* tick = v.addComponent<Updat_Player_Embalnce>();
    tick->_Player_Embalnce = seat;
    tick->setEnabled(false);
    seat->_Updat_Player_Embalnce = tick;
    // The spot on the load bed, the place to stand up, and the stretcher's own box.
    seat->Car = &child(v, (std::string(name) + " Spot").c_str(), {0, 0.3f, 0.9f}).transform();
    seat->car_srair_position = seat->Car;
    seat->PlayerPosition = &child(v, (std::string(name) + " Exit").c_str(), exitAt);
    GameObject& frame = child(v, (std::string(name) + " Frame").c_str(), {0, 0.05f, 0.9f});
    frame.setLayer(Layers::Default);
    seat->Box = frame.addComponent<BoxCollider>(Vec3{0.6f, 0.1f, 1.9f});
    seat->Car_Game = &root;
    seat->RB = root.getComponent<Rigidbody>();
    seat->healthCar = root.getComponent<Health1>();
    seat->InsidCamera = &camera;
    return *seat;
}

void buildAmbulance(GameObject& root) {
    if (!vehicles::buildTruckModel(root, kAmbulanceTruck, false)) return;
    if (auto* driver = root.getComponentInChildren<player_car>(true)) driver->Ambluance = true;
    // 12: made after the camera it looks through, then moved into place.
    GameObject& camera = root.scene().createObject("Stretcher Camera", &root.transform());
    camera.transform().setLocalPosition({0, 2.6f, -kAmbulanceLength * 0.5f - 2.5f});
    camera.transform().setLocalRotation(Quat::euler(20, 0, 0));
    camera.addComponent<Camera>()->fieldOfView = 60;
    camera.addComponent<AudioListener>();
    camera.setActive(false);
    Player_Embalnce& lying = stretcher(root, "Stretcher", -0.5f, {0, -1.15f, -1.0f}, camera);
    lying.gameObject().addComponent<Srair_health_helal>();
    lying.transform().setSiblingIndex(kStretcherChild);
    // 14: the bed lays the soldier down by itself; its stretcher stands it up beside the truck.
    Player_Embalnce& getUp = stretcher(root, "Bed", 0.5f, {1.2f, -1.15f, 0.1f}, camera);
    GameObject& bed = getUp.gameObject();
    auto* automatic = bed.addComponent<SrairCode>();
    automatic->_Player_Embalnce = &getUp;
    automatic->InsidCamera = &camera;
    automatic->RB = getUp.RB;
    automatic->Box = getUp.Box;
    automatic->healthCar = getUp.healthCar;
    automatic->PlayerPosition = getUp.PlayerPosition;
    automatic->car_srair_position = getUp.Car;
    bed.addComponent<Srair_health_helal>();
}

} // namespace

void registerMedicalTemplates() {
    Templates::add(kFirstAidDesk, buildDesk);
    Templates::add(kAmbulance, buildAmbulance);
}

void placeMedicalPoints(Scene& s, const std::function<Vec3(Vec3)>& at) {
    auto place = [&](Vec3 p) { return at ? at(p) : p; };
    if (const Template* ambulance = Templates::find(kAmbulance)) {
        const Vec3 p = place(kAmbulanceAt);
        const Vec3 ahead = place(kAmbulanceAt + Vec3{0, 0, 1}) - p;
        int id = kFirstAmbulanceView;
        s.instantiateWith(*ambulance, p, Quat::lookRotation(ahead, Vec3::up()), nullptr, [&](GameObject& root) {
            for (NetworkView* v : root.getComponentsInChildren<NetworkView>(true)) v->viewId = id++;
        });
    }
    if (const Template* desk = Templates::find(kFirstAidDesk))
        for (const Vec3& d : kDesksAt) {
            // The volume lies on the side of the soldiers' spawn.
            const Vec3 p = place(d);
            const Vec3 front = place(d + Vec3{0, 0, -1}) - p;
            s.instantiate(*desk, p, Quat::lookRotation(front, Vec3::up()));
        }
}

} // namespace kv::content::medical
