/*
 * Tests derive from or alias the fixture, then chain its helpers: make() places an object, box()
 * gives it a shape and body() makes it dynamic or kinematic. An object with a box and no body
 * serves as fixed scenery.
 */
#pragma once
// A test world stepping one physics step per frame, with shorthands that build bodies.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;
    // The world gets the same kStep the tests use for their sums, so step(50) is one second.
    PhysicsFixture() : tw(kStep) {}

    PhysicsWorld& physics() { return tw.scene().system<PhysicsWorld>(); }
    std::uint64_t steps() { return physics().stepCount(); }
    void step(int n = 1) { tw.frames(n); }

    // Nothing is created until a test asks for it, so a test can also examine an empty scene.
    GameObject& make(const std::string& name, const Vec3& pos) {
        GameObject& o = tw.object(name);
        o.transform().setPosition(pos);
        return o;
    }
    BoxCollider* box(GameObject& o, const Vec3& size, bool trigger = false) {
        auto* b = o.addComponent<BoxCollider>(size);
        b->setTrigger(trigger);
        return b;
    }
    // Both settings are written every time, so the result does not depend on the component's own
    // defaults.
    Rigidbody* body(GameObject& o, bool kinematic = false, bool gravity = true) {
        auto* rb = o.addComponent<Rigidbody>();
        rb->setKinematic(kinematic);
        rb->setUseGravity(gravity);
        return rb;
    }
    // A large static floor whose top is at y = 0.
    GameObject& floor(const std::string& name = "floor") {
        GameObject& f = make(name, {0, -0.5f, 0});
        box(f, {400, 1, 400});
        return f;
    }

    TestWorld tw;
};

} // namespace kv::test
