#pragma once
// Records every trigger and collision callback its object receives, with the physics step it
// came in, so a test can say "entered after step 3, not before".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace kv::test {

class TriggerRecorder : public Component {
public:
    struct Event {
        std::string kind;  // "TriggerEnter", "CollisionStay", ...
        std::string other; // the other collider's object name
        std::uint64_t step;
    };

    void onTriggerEnter(Collider& c) override { note("TriggerEnter", c); }
    void onTriggerStay(Collider& c) override { note("TriggerStay", c); }
    void onTriggerExit(Collider& c) override { note("TriggerExit", c); }
    void onCollisionEnter(const Collision& c) override {
        note("CollisionEnter", *c.collider);
        lastCollision = c;
    }
    void onCollisionStay(const Collision& c) override { note("CollisionStay", *c.collider); }
    void onCollisionExit(const Collision& c) override { note("CollisionExit", *c.collider); }

    int count(const std::string& kind) const {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind;
        return n;
    }
    // Step of the first event of that kind, or -1.
    long long firstStep(const std::string& kind) const {
        for (const Event& e : events)
            if (e.kind == kind) return static_cast<long long>(e.step);
        return -1;
    }
    void clear() { events.clear(); }

    std::vector<Event> events;
    Collision lastCollision;

private:
    void note(const char* kind, Collider& other) {
        PhysicsWorld* w = scene().findSystem<PhysicsWorld>();
        events.push_back({kind, other.gameObject().name(), w ? w->stepCount() : 0});
    }
};

} // namespace kv::test
