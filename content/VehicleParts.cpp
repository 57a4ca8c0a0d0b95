/*
 * Fits a nearly finished truck with side windows, lamps, a horn and the driver's camera cycle, and
 * hands the driver's share of them to the driver's seat. addDriverParts is the way in: it finds
 * the body and the head lights by child index, then runs the three builders in turn. They look up
 * the network view, the car controller and the gunner's seat on the truck itself, so those have to
 * be built earlier. The seat ends up holding the window mover, and its Disabld list gets the head
 * light switch, then the camera cycle.
 */
#include "content/VehicleParts.h"

#include <string>

#include "combat/ImpactTable.h"
#include "content/Effects.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/CarController.h"
#include "vehicles/CarCam.h"
#include "vehicles/Camera_Weapon_Trigger.h"
#include "vehicles/Car_Camrea_Rotation.h"
#include "vehicles/Car_U_BreakL.h"
#include "vehicles/FrontLights.h"
#include "vehicles/HornTutorial.h"
#include "vehicles/ReversLight.h"
#include "vehicles/camcarswitch.h"
#include "vehicles/car_weapon1.h"
#include "vehicles/glassUpDown.h"
#include "vehicles/healtglass.h"
#include "vehicles/horn_play.h"
#include "vehicles/player_car.h"
#include "vehicles/supsitionCarOn.h"

namespace kv::content::vehicles {

namespace {

// The position is set after parenting, so `at` is in the parent's space; left out, the child sits
// at the parent's origin.
GameObject& child(GameObject& parent, const std::string& name, const Vec3& at = {}) {
    GameObject& o = parent.scene().createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    return o;
}

MeshRenderer& cube(GameObject& o, const Vec3& size, const char* material) {
    auto* r = o.addComponent<MeshRenderer>();
    r->primitive = PrimitiveType::Cube;
    r->size = size;
    r->setSharedMaterial(Material::create(material));
    return *r;
}

// Window objects move by their offset in centimetres: the mover's -45..0 is a pane lowered by
// up to 45 cm into the door.
constexpr float kWindowUnit = 0.01f;
// Thin across the truck, 0.4 m high and 0.7 m along it: a 0.45 m drop takes the whole pane below
// its closed place.
constexpr Vec3 kPaneSize{0.04f, 0.4f, 0.7f};

// Each window is three nested objects: a frame shrunk to centimetres, the window that the mover
// shifts, and the pane scaled back to metres.
void windows(GameObject& root, GameObject& body, player_car& seat, const DriverParts& parts) {
    auto* mover = root.addComponent<glassUpDown>();
    mover->pv = root.getComponent<NetworkView>();
    mover->maximumVert = 0; // closed at the top of the door
    mover->glassTD = true;
    mover->glassFD = parts.rearWindows;
    mover->setEnabled(false);
    static const auto glass = PhysicsMaterial::make(impactMaterial::Glass, 0.2f);
    GameObject& set = child(body, "Windows");
    // For a 5.1 m double cab the centres lie at 0.612 and -0.306, which is 0.918 apart, so the 0.7
    // m panes do not overlap.
    const float front = parts.length * 0.12f, rear = -parts.length * 0.06f;
    const struct {
        const char* name;
        Vec3 at;
    } doors[] = {{"Window 1", {-0.92f, 0.45f, front}},
                 {"Window 2", {0.92f, 0.45f, front}},
                 {"Window 3", {-0.92f, 0.45f, rear}},
                 {"Window 4", {0.92f, 0.45f, rear}}};
    const int count = parts.rearWindows ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        GameObject& frame = child(set, std::string(doors[i].name) + " Frame", doors[i].at);
        frame.transform().setLocalScale({kWindowUnit, kWindowUnit, kWindowUnit});
        GameObject& window = child(frame, doors[i].name);
        GameObject& pane = child(window, "Glass");
        // Undoes the frame's scale: 0.01 times 100 is 1, so kPaneSize stays in metres while a
        // window offset of -45 still means 0.45 m.
        pane.transform().setLocalScale({1 / kWindowUnit, 1 / kWindowUnit, 1 / kWindowUnit});
        // A bullet meets the pane (the "Glass" surface); the truck's own body does not.
        pane.setLayer(Layers::Default);
        auto* box = pane.addComponent<BoxCollider>(kPaneSize);
        box->setTrigger(true);
        box->setMaterial(glass);
        cube(pane, kPaneSize, "Window Glass");
        auto* health = pane.addComponent<healtglass>();
        health->makeExplosion = true;
        health->explosion = Templates::find(effects::GlassShatter);
        // A pane breaks once for the room: whoever owns the truck makes the shatter.
        pane.addComponent<NetworkView>()->ownerFollowsCarrier = true;
        // The window is listed, not its frame or pane, because only its local position is counted
        // in centimetres.
        mover->_transform.emplace_back(&window);
    }
    seat.glassesMove = true;
    seat.glassTD = mover->glassTD;
    seat.glassFD = mover->glassFD;
    seat._glassUpDown = mover;
}

void lightsAndHorn(GameObject& root, GameObject& body, GameObject& heads, player_car& seat, const DriverParts& parts) {
    auto* car = root.getComponent<CarController>();
    auto* head = root.addComponent<FrontLights>();
    head->frontLights = &heads;
    // Off from the start (the switch itself starts with the first driver).
    heads.setActive(false);
    head->setEnabled(false);
    seat.Disabld.emplace_back(head);

    // The body is centred on its own origin, so half the length back is its rear face: -2.5 for a
    // 5 m truck.
    GameObject& rear = child(body, "Rear Lights", {0, -0.2f, -parts.length * 0.5f});
    GameObject& reverse = child(rear, "Reverse Light", {0, 0, 0});
    auto* reverseLamp = &cube(reverse, {0.3f, 0.1f, 0.05f}, "Reverse Lamp");
    // Only the renderer is switched off, not the object, because the component that works the lamp
    // sits on the same object.
    reverseLamp->setEnabled(false);
    auto* backing = reverse.addComponent<ReversLight>();
    backing->car = car;
    backing->m_Renderer = reverseLamp;
    backing->A = -0.5f; // clearly backing up, not a wobble at rest
    GameObject& brake = child(rear, "Brake Lights", {0, 0.15f, 0});
    auto* brakeLamp = &cube(brake, {1.6f, 0.1f, 0.05f}, "Brake Lamp");
    brakeLamp->setEnabled(false);
    auto* braking = brake.addComponent<Car_U_BreakL>();
    braking->car = car;
    braking->m_Renderer = brakeLamp;

    GameObject& horn = child(body, "Horn", {0, -0.4f, parts.length * 0.45f});
    auto* sound = horn.addComponent<AudioSource>();
    sound->clip = "horn";
    sound->loop = true;
    sound->playOnAwake = false;
    sound->spatialBlend = 1;
    auto* view = root.getComponent<NetworkView>();
    // The two horns are wired differently: horn_play stays enabled and the seat is not told of it,
    // while HornTutorial starts disabled and is reached through the seat's Car_Sound_horn.
    if (parts.hornWhileHeld) {
        auto* h = root.addComponent<horn_play>();
        h->carPv = view;
        h->hornSound = sound;
    } else {
        auto* h = root.addComponent<HornTutorial>();
        h->pv = view;
        h->hornSound = sound;
        h->setEnabled(false);
        seat.Car_Sound_horn = h;
    }
    root.addComponent<supsitionCarOn>();
}

void cameras(GameObject& root, player_car& seat) {
    Transform& t = root.transform();
    GameObject& drive = t.getChild(4)->gameObject();
    GameObject& inside = t.getChild(5)->gameObject();
    inside.addComponent<Car_Inside_Cam_X>();
    // The gun camera: the one the gunner's seat brings up.
    const auto* gunner = root.getComponentInChildren<car_weapon1>(true);
    if (GameObject* gunCamera = gunner ? gunner->InsidCamera.get() : nullptr) {
        GameObject& g = *gunCamera;
        g.setLayer(Layers::IgnoreRaycast);
        g.addComponent<SphereCollider>(0.25f)->setTrigger(true);
        // Marked places (narrow streets) pull the camera in to the gun.
        g.addComponent<Camera_Weapon_Trigger>()->Camera_Trigger1_z = 0.4f;
    }
    GameObject& rig = child(root, "Chase Rig");
    rig.addComponent<CarCam>();
    GameObject& chase = child(rig, "Chase Camera", {0, 3.2f, -8});
    chase.addComponent<Camera>()->fieldOfView = 60;
    auto* tilt = chase.addComponent<Car_Camrea_Rotation>();
    tilt->axes = 2;
    // Over the 8 m to the rig's origin a 10 degree tilt drops about 1.4 m, so from 3.2 m up the
    // view passes some 1.8 m above that point.
    tilt->_rotationX = 10; // looking down on the truck
    rig.setActive(false);
    auto* cycle = root.addComponent<camcarswitch>();
    // The cycle holds the rig rather than the camera inside it, so CarCam and the chase camera
    // switch on and off together.
    cycle->objects = {&drive, &rig, &inside};
    cycle->setEnabled(false);
    seat.Disabld.emplace_back(cycle);
}

} // namespace

void addDriverParts(GameObject& root, player_car& seat, const DriverParts& parts) {
    Transform& t = root.transform();
    // These indices hold only once the cab's box has been moved to the end. It is made first, so
    // until then it sits at 0 and pushes the body, lights and cameras one place up.
    GameObject& body = t.getChild(0)->gameObject();
    GameObject& heads = t.getChild(6)->gameObject();
    windows(root, body, seat, parts);
    lightsAndHorn(root, body, heads, seat, parts);
    // Appends the chase rig to the root, so it runs after the root's other children are in place;
    // the windows, rear lights and horn go under the body and shift no index.
    cameras(root, seat);
}

} // namespace kv::content::vehicles
