/*
 * Runs the same scripted scene twice and compares hashes of the physics state. The scene mixes
 * stacked bodies, wheels, an impulse and a character controller, so a difference in the order or
 * arithmetic of any of them can show up in the final hash. Inputs depend only on the frame number.
 */
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kv::test {
namespace {

// Ten seconds of a busy scene: a falling stack, an explosion, a car driving into it and a
// walking controller, hashed at the end.
std::uint64_t runScene() {
    // The world is local to the call, so the second run builds its scene from the start.
    TestWorld tw(1.0f / 60.0f);
    GameObject& ground = tw.object("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>(Vec3{200, 1, 200});
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 12; ++i) {
        GameObject& c = tw.object("crate" + std::to_string(i));
        // Three columns and four layers: crate 7 gets column 1 and layer 2, so x = 1.1, y = 2.6
        // and a turn of 49 degrees. Layers are 1.05 apart for crates 1 high, so the stack has to
        // settle.
        c.transform().setPosition({static_cast<float>(i % 3) * 1.1f, 0.5f + static_cast<float>(i / 3) * 1.05f, 8});
        c.transform().setRotation(Quat::euler(0, static_cast<float>(i) * 7.0f, 0));
        c.addComponent<BoxCollider>(Vec3{1, 1, 1});
        crates.push_back(c.addComponent<Rigidbody>());
    }
    GameObject& car = tw.object("car");
    car.transform().setPosition({1, 0.2f, -10});
    Rigidbody* rb = car.addComponent<Rigidbody>();
    rb->setMass(1500);
    car.addComponent<BoxCollider>(Vec3{1.8f, 0.6f, 4})->setCenter({0, 0.6f, 0});
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < 4; ++i) {
        GameObject& w = tw.object("wheel");
        w.transform().setParent(&car.transform(), false);
        // Odd wheels sit at +x and the first two at +z, so wheel 0, the only one steered, is at
        // -x, +z.
        w.transform().setLocalPosition({i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.3f : -1.3f});
        wheels.push_back(w.addComponent<WheelCollider>());
        wheels.back()->setRadius(0.35f);
    }
    GameObject& walker = tw.object("walker");
    walker.transform().setPosition({-5, 0.1f, 0});
    auto* cc = walker.addComponent<CharacterController>();
    cc->setCenter({0, 1, 0});

    for (int frame = 0; frame < 600; ++frame) {
        if (frame == 60)
            for (Rigidbody* c : crates) c->addExplosionForce(800, {1, 0, 6}, 6, 1, ForceMode::Impulse);
        for (auto* w : wheels) w->setMotorTorque(frame > 120 ? 500.0f : 0.0f);
        wheels[0]->setSteerAngle(frame > 300 ? 10.0f : 0.0f);
        // Unobstructed, the walker would reach x = -0.2, z = 8 after 160 frames, where the crates
        // were stacked.
        cc->move(Vec3(0.03f, -0.1f, 0.05f));
        tw.frame();
    }
    return tw.scene().system<PhysicsWorld>().stateHash();
}

TEST(PhysicsDeterminism, SameSceneSameInputsSameHash) {
    // Neither hash is compared with a stored value, so changing the scene or the tuning needs no
    // update here.
    std::uint64_t a = runScene();
    std::uint64_t b = runScene();
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace kv::test
