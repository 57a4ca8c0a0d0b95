/*
 * Runs the self-driving car controller through whole simulated drives and checks its pedals, its
 * speed and where the car ends up. AiRig loads a world with ground, one car, the controller and a
 * marker object per waypoint; a test then starts the engine, steps the world and measures
 * distances to the markers or to a target. The determinism test builds its own world instead,
 * because it needs four cars and compares two complete runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/vehicle/AICarController.h"
#include "tests/engine/vehicle/CarRig.h"

using namespace kv;
using namespace kv::test;

namespace {

// One frame is 0.02 s, so 50 frames make a second; loop limits such as 50 * 20 read as 20
// simulated seconds.
constexpr float kStep = 0.02f;

struct AiRig {
    TestWorld w{kStep};
    Car car;
    AICarController* ai = nullptr;
    std::vector<Transform*> points;
    explicit AiRig(std::vector<Vec3> waypoints) {
        w.load([&](Scene& s) {
            makeGround(s);
            car = makeCar(s, {0, 0, 0});
            ai = car.root->addComponent<AICarController>();
            for (std::size_t i = 0; i < waypoints.size(); ++i) {
                GameObject& p = s.createObject("wp" + std::to_string(i));
                p.transform().setPosition(waypoints[i]);
                points.push_back(&p.transform());
                // The controller and points hold the same transforms in the same order, so a test
                // can measure against the waypoint that currentWaypoint names.
                ai->waypoints.emplace_back(&p.transform());
            }
        });
    }
    // Height is left out, so how high the car's origin rides above the marker does not count.
    float flatDistance(const Vec3& p) const {
        Vec3 d = p - car.position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

} // namespace

TEST(AICarController, WaitsWithTheEngineOffThenDrivesToItsWaypoints) {
    AiRig r({{30, 0, 60}, {-40, 0, 120}});
    // With looping off the second waypoint ends the route, which the halt at the end of this test
    // depends on.
    r.ai->loop = false;
    r.w.seconds(2.0f);
    EXPECT_EQ(r.ai->throttleInput, 0.0f);
    EXPECT_EQ(r.ai->brakeInput, 0.0f);
    EXPECT_LT(r.car.controller->speed(), 0.5f);

    r.ai->StartEngine();
    EXPECT_TRUE(r.ai->engineRunning());
    r.w.seconds(0.5f);
    EXPECT_EQ(r.ai->throttleInput, 1.0f);
    EXPECT_GT(r.ai->steerInput, 0.0f) << "the first waypoint is to the right";

    float closest = 1e9f;
    // Stops as soon as the controller moves on to the next waypoint, so closest tells how near the
    // car came before the first one counted as reached.
    for (int i = 0; i < 50 * 20 && r.ai->currentWaypoint == 0; ++i) {
        r.w.frame();
        closest = std::min(closest, r.flatDistance(r.points[0]->position()));
    }
    EXPECT_EQ(r.ai->currentWaypoint, 1);
    // The half metre of slack equals one 0.02 s step at 25 m/s.
    EXPECT_LT(closest, r.ai->nextWaypointDistance + 0.5f);

    // The end of an open route: it brakes to a halt and idles.
    float closest2 = 1e9f;
    // Runs the full 30 seconds with no early exit, so the car also has time to stop; closest2
    // keeps the minimum even if it rolls on.
    for (int i = 0; i < 50 * 30; ++i) {
        r.w.frame();
        closest2 = std::min(closest2, r.flatDistance(r.points[1]->position()));
    }
    EXPECT_LT(closest2, r.ai->nextWaypointDistance + 0.5f);
    EXPECT_LT(r.car.controller->speed(), 1.0f);
    EXPECT_EQ(r.ai->throttleInput, 0.0f);
    EXPECT_EQ(r.ai->brakeInput, 0.0f);
}

TEST(AICarController, ChasesATargetAndStopsShortOfIt) {
    // No waypoints, so the target alone gives the car somewhere to go.
    AiRig r({});
    GameObject* prey = nullptr;
    {
        WorldScope s(r.w.world());
        prey = &r.w.scene().createObject("prey");
        prey->transform().setPosition({-50, 0, 50});
    }
    r.ai->target = &prey->transform();
    r.ai->StartEngine();
    r.w.seconds(20.0f);
    const float d = r.flatDistance(prey->transform().position());
    EXPECT_LT(d, r.ai->stopDistance + 3.0f);
    EXPECT_GT(d, 2.5f) << "does not ram it";
    EXPECT_LT(r.car.controller->speed(), 1.0f);
}

TEST(AICarController, AStuckCarGivesUpForAWhileWithBothPedalsAtZero) {
    AiRig r({{0, 0, 60}});
    {
        WorldScope s(r.w.world());
        GameObject& wall = r.w.scene().createObject("wall");
        // A box 2 high centred at height 1 stands on the ground, and its near face is at z = 3.5,
        // right across the path to the waypoint.
        wall.transform().setPosition({0, 1, 4});
        wall.addComponent<BoxCollider>(Vec3{10, 2, 1});
    }
    r.ai->StartEngine();
    bool waited = false;
    for (int i = 0; i < 50 * 10 && !waited; ++i) {
        r.w.frame();
        // The time condition rules out the start, when a car that has not moved yet could also
        // show zero pedals and no speed.
        waited = r.ai->throttleInput == 0.0f && r.ai->brakeInput == 0.0f && r.ai->car()->speed() < 1.0f &&
                 r.w.world().time().time > 1.0;
    }
    EXPECT_TRUE(waited);
    EXPECT_LT(r.car.position().z, 3.0f);
}

TEST(AICarController, FourCarsRunDeterministically) {
    auto run = [] {
        TestWorld w(kStep);
        std::vector<Car> cars;
        w.load([&](Scene& s) {
            makeGround(s);
            for (int i = 0; i < 4; ++i) cars.push_back(makeCar(s, {i * 8.0f, 0, 0}, i * 20.0f, "car" + std::to_string(i)));
            GameObject& wp = s.createObject("wp");
            wp.transform().setPosition({10, 0, 80});
            GameObject& wp2 = s.createObject("wp2");
            wp2.transform().setPosition({-30, 0, 20});
            for (int i = 0; i < 2; ++i) {
                auto* ai = cars[i].root->addComponent<AICarController>();
                ai->waypoints = {&wp.transform(), &wp2.transform()};
                // Car 1 has waypoints and also a target, car 3, which is itself moving. Cars 2 and
                // 3 get no AI and run on the fixed inputs set below.
                ai->target = i == 1 ? &cars[3].root->transform() : nullptr;
            }
        });
        for (int i = 0; i < 4; ++i) {
            cars[i].controller->StartEngine();
            if (i >= 2) {
                cars[i].controller->externalInput = true;
                cars[i].controller->throttleInput = 0.8f;
                cars[i].controller->steerInput = i == 2 ? 0.3f : -0.2f;
            }
        }
        w.seconds(10.0f);
        std::vector<float> state;
        for (const Car& c : cars) {
            Vec3 p = c.position();
            Quat q = c.root->transform().rotation();
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, c.controller->speed()});
        }
        return std::make_pair(state, w.scene().system<PhysicsWorld>().stateHash());
    };
    auto a = run();
    auto b = run();
    // Compared exactly, with no tolerance, so even a small rounding difference between the runs
    // fails.
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}
