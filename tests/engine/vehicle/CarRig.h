/*
 * Assembles a drivable car and a level floor inside a Scene, so tests can work on a known vehicle.
 * The builder hangs wheels and their visible meshes under one root object, links each wheel to its
 * mesh, and hands back plain pointers to the parts. Those pointers free nothing and mean something
 * only while the scene's objects exist.
 */
#pragma once
// A test car (1500 kg body, four wheels: front steering, rear driven with the handbrake, wheel
// meshes) and flat ground, as scene content would build them.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleWheel.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

struct Car {
    GameObject* root = nullptr;
    CarController* controller = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4]{};
    Transform* meshes[4]{};

    Vec3 position() const { return root->transform().position(); }
    // Degrees clockwise seen from above, from -180 to 180: 0 faces +z, and a forward of (1, 0, 0)
    // gives atan2(1, 0), so 90.
    float heading() const {
        Vec3 f = root->transform().forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
};

// Flat ground 2 km across at y = 0, a height grid as map terrain is.
inline GameObject& makeGround(Scene& s, std::shared_ptr<PhysicsMaterial> material = nullptr) {
    GameObject& g = s.createObject("ground");
    // Half the 2000 m extent, which centres the ground on the origin; 41 samples a side make 40
    // cells of 50 m.
    g.transform().setPosition({-1000, 0, -1000});
    auto* mesh = g.addComponent<MeshCollider>();
    mesh->setHeightGrid(41, 41, std::vector<float>(41 * 41, 0.0f), Vec3{2000, 1, 2000});
    if (material) mesh->setMaterial(std::move(material));
    return g;
}

// Rest height of the car's origin above the ground.
constexpr float kCarRestHeight = 0.47f;

// `at` is the point on the ground under the car; the rest height is added here, so callers pass y
// = 0 on flat ground.
inline Car makeCar(Scene& s, const Vec3& at, float headingDeg = 0, const std::string& name = "car") {
    Car c;
    GameObject& root = s.createObject(name);
    root.transform().setPositionAndRotation(at + Vec3{0, kCarRestHeight, 0}, Quat::euler(0, headingDeg, 0));
    c.root = &root;
    root.addComponent<BoxCollider>(Vec3{1.8f, 0.6f, 4.2f}, Vec3{0, 0.35f, 0});
    c.body = root.addComponent<Rigidbody>();
    c.body->setMass(1500);
    // Front pair first: the `i < 2` and `i >= 2` tests below rely on this order.
    const Vec3 spots[4] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = s.createObject(names[i], &root.transform());
        w.transform().setLocalPosition(spots[i]);
        c.wheels[i] = w.addComponent<WheelCollider>();
        c.wheels[i]->setRadius(0.35f);
        c.wheels[i]->setSuspensionDistance(0.25f);
        // A sibling of the wheel, not its child, starting at the same local spot.
        GameObject& mesh = s.createObject(std::string(names[i]) + " mesh", &root.transform());
        mesh.transform().setLocalPosition(spots[i]);
        c.meshes[i] = &mesh.transform();
        auto* vw = w.addComponent<VehicleWheel>();
        vw->wheelModel = &mesh.transform();
        vw->steer = i < 2;
        vw->power = i >= 2;
        vw->handbrake = i >= 2;
    }
    c.controller = root.addComponent<CarController>();
    c.controller->centerOfMass = Vec3{0, 0.1f, 0};
    return c;
}

} // namespace kv::test
