// How enemies move: the soldiers' patrol and chase, the chasers' stop distances, the stuck
// vehicle's turn in place, the spawner's period and the mover's missing agent.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/AI_Enemy_car_rotate.h"
#include "ai/ALLL.h"
#include "ai/Chaser.h"
#include "ai/NPCmove.h"
#include "ai/Spawner.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/ai/AiTestScene.h"

using namespace kv;
using namespace kv::test;

namespace {

// A speed times the frame time, so it follows kFrame if the test frame changes. The chase test
// expects two of these steps in a single frame.
constexpr float kSteerStep = 13.0f * kFrame; // the default push in one frame

// The box is one unit high and centred at -0.5, so its top lies at y = 0, where the tests put
// their waypoints. It reaches 100 units each way along x and z.
void addGround(Scene& s) {
    GameObject& g = s.createObject("ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>(Vec3{200, 1, 200});
}

// An enemy soldier at `at` with its agent, brain and a detection volume of radius 30.
ALLL& addPatroller(Scene& s, Vec3 at, std::vector<Vec3> route) {
    GameObject& e = s.createObject("enemy");
    e.transform().setPosition(at);
    // Centred 0.9 above the pivot with a height of 1.8, so the capsule stands on the soldier's
    // origin instead of sinking halfway into the ground.
    e.addComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
    e.addComponent<Rigidbody>()->setKinematic(true);
    e.addComponent<NavMeshAgent>();
    auto* brain = e.addComponent<ALLL>();
    brain->PatroldestinceBetWeenPLAYERandCAR = 2;
    brain->ChasedestinceBetWeenPLAYERandCAR = 10;
    // An empty route leaves the brain's waypoint list empty, which is the case the standing test
    // relies on.
    for (std::size_t i = 0; i < route.size(); ++i) {
        GameObject& p = s.createObject("waypoint " + std::to_string(i));
        p.transform().setPosition(route[i]);
        brain->waypoints.emplace_back(&p);
    }
    return *brain;
}

// The soldier gets a collider but no body. Tests that later move or remove it, or add it to a
// running scene, put a kinematic Rigidbody on it themselves.
GameObject& addSoldier(Scene& s, Vec3 at) {
    GameObject& p = s.createObject("player");
    p.setTag(names::tag::Player);
    p.transform().setPosition(at);
    p.addComponent<SphereCollider>(0.5f);
    return p;
}

float flatDistance(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.magnitude(); }

} // namespace

// The first waypoint is 1 unit from the start, inside the patrol reach of 2, so the index goes to
// 1 in the first frame. The second has to be walked to, and the third is reached by placing the
// soldier beside it.
TEST(ALLL, PatrolsItsWaypointsInOrderAndSaysSoAtEach) {
    AiWorld w;
    LogCapture log;
    ALLL* brain = nullptr;
    w.load([&](Scene& s) {
        addGround(s);
        brain = &addPatroller(s, {0, 0, 0}, {{0, 0, 1}, {10, 0, 10}, {0, 0, 12}});
        // A walking pace it can turn at (the defaults circle round a point 2 m wide).
        brain->f_RotSpeed = 5;
        brain->f_MoveSpeed = 3;
    });
    w.frame();
    EXPECT_EQ(brain->waypointInd, 1) << "the first waypoint was within reach";
    EXPECT_EQ(log.count("alomor 100%"), 1);
    // The cap of 1280 frames ends the wait if the soldier never arrives, so the check below fails
    // instead of the test hanging.
    for (int i = 0; i < 64 * 20 && brain->waypointInd == 1; ++i) w.frame();
    EXPECT_EQ(brain->waypointInd, 2);
    // Within reach of the last waypoint the loop starts over.
    brain->transform().setPosition({0, 0, 11.5f});
    // At z = 11.5 the soldier is 0.5 from the last waypoint. The first one is then 10.5 away, so
    // the second frame cannot advance the index again and it stays at 0. The message count of 3 is
    // one for each waypoint.
    w.frames(2);
    EXPECT_EQ(brain->waypointInd, 0);
    EXPECT_EQ(log.count("alomor 100%"), 3);
}

TEST(ALLL, ChasesStopsItsAgentCloseAndPushesTwiceFartherOut) {
    AiWorld w;
    ALLL* brain = nullptr;
    GameObject* player = nullptr;
    w.load([&](Scene& s) {
        addGround(s);
        brain = &addPatroller(s, {0, 0, 0}, {{0, 0, -50}});
        brain->getComponent<NavMeshAgent>()->speed = 0; // only the steering push moves it
        // A radius of 30 takes in the soldier at z = 25, so the chase begins without either of
        // them having to move first.
        brain->gameObject().addComponent<SphereCollider>(30.0f)->setTrigger(true);
        player = &addSoldier(s, {0, 0.9f, 25});
    });
    w.frames(2);
    ASSERT_EQ(brain->state, ALLL::State::CHASE);
    EXPECT_EQ(brain->tr_Car.get(), &player->transform());
    // The frames before this have already pushed the enemy, so its pose is set again: facing +z,
    // straight at the soldier and at the same height. The push then shows up wholly in z.
    brain->transform().setPositionAndRotation({0, 0.9f, 0}, Quat::identity());
    w.frame();
    // Read one frame after the placement, so that the difference taken below covers exactly one
    // frame of pushing.
    const float z = brain->transform().position().z;
    w.frame();
    EXPECT_NEAR(brain->transform().position().z - z, 2 * kSteerStep, 0.02f) << "chase step and destination step";
    EXPECT_FALSE(brain->getComponent<NavMeshAgent>()->isStopped);

    // From z = 6 the soldier at z = 25 is 19 away, just inside 20. Before this the gap was close
    // to 25, where the agent had to keep going.
    brain->transform().setPosition({0, 0.9f, 6});
    w.frame();
    EXPECT_TRUE(brain->getComponent<NavMeshAgent>()->isStopped) << "within 20 of the target";
}

// Runs the same chase twice, since a target can be lost in two ways: it walks out of the detection
// volume, or its object is destroyed while inside. Both must end in the same patrol.
TEST(ALLL, BackToThePatrolWhenTheTargetLeavesOrIsRemoved) {
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "left");
        AiWorld w;
        ALLL* brain = nullptr;
        GameObject* player = nullptr;
        w.load([&](Scene& s) {
            addGround(s);
            brain = &addPatroller(s, {0, 0, 0}, {{-30, 0, 0}});
            brain->gameObject().addComponent<SphereCollider>(15.0f)->setTrigger(true);
            player = &addSoldier(s, {0, 0.9f, 12});
            player->addComponent<Rigidbody>()->setKinematic(true);
        });
        w.frames(2);
        ASSERT_EQ(brain->state, ALLL::State::CHASE);
        w.frames(10);
        EXPECT_TRUE(brain->getComponent<NavMeshAgent>()->isStopped);
        // Destroying the target also tests the brain's reference to it, which must read as empty
        // afterwards. The other branch puts the soldier at z = 80, far outside the radius of 15.
        if (removed) w.scene().destroy(player);
        else player->transform().setPosition({0, 0.9f, 80});
        w.frames(3);
        // The state alone would not be enough: the chase left the agent stopped, and a patrol that
        // kept that flag would stand still. So the flag is checked, and then real progress of more
        // than one unit towards the waypoint.
        EXPECT_EQ(brain->state, ALLL::State::PATROL);
        EXPECT_FALSE(brain->tr_Car);
        EXPECT_FALSE(brain->getComponent<NavMeshAgent>()->isStopped) << "the agent moves again";
        const float before = flatDistance(brain->transform().position(), {-30, 0, 0});
        w.seconds(1);
        EXPECT_LT(flatDistance(brain->transform().position(), {-30, 0, 0}), before - 1) << "walking to its waypoint";
        EXPECT_TRUE(brain->getComponent<NavMeshAgent>()->isOnNavMesh());
    }
}

TEST(ALLL, AnotherColliderLeavingKeepsTheChaseAndNoWaypointsMeansStanding) {
    AiWorld w;
    ALLL* brain = nullptr;
    GameObject* car = nullptr;
    w.load([&](Scene& s) {
        addGround(s);
        brain = &addPatroller(s, {0, 0, 0}, {});
        brain->gameObject().addComponent<SphereCollider>(15.0f)->setTrigger(true);
        car = &s.createObject("car");
        car->setTag(names::tag::Car);
        car->transform().setPosition({0, 1, -10});
        car->addComponent<BoxCollider>(Vec3{2, 2, 4});
        car->addComponent<Rigidbody>()->setKinematic(true);
    });
    w.frames(3);
    const Vec3 standing = brain->transform().position();
    addSoldier(w.scene(), {0, 0.9f, 12}).addComponent<Rigidbody>()->setKinematic(true);
    w.frames(2);
    ASSERT_EQ(brain->state, ALLL::State::CHASE);
    // Car and soldier are both inside the volume here, so the target is set by hand. That makes
    // the car's departure the exit of a collider that is not being chased.
    brain->tr_Car = &w.scene().find("player")->transform();
    car->transform().setPosition({0, 1, -80});
    w.frames(2);
    EXPECT_EQ(brain->state, ALLL::State::CHASE) << "the chased soldier is still inside";
    w.scene().destroy(w.scene().find("player"));
    w.frames(2);
    EXPECT_EQ(brain->state, ALLL::State::PATROL);
    w.frames(10);
    // The allowance of 3 units covers what the enemy moved during the chase, as the standing
    // position was read before the soldier appeared.
    EXPECT_LT(flatDistance(brain->transform().position(), standing), 3.0f) << "with no waypoints it stays near";
}

TEST(Chasers, StopTheirAgentInsideTheirDistanceAndOnlyMoveWithADestination) {
    struct Case {
        const char* kind;
        float distance;
        bool withDestination;
        bool stopped;
        bool moves;
    };
    // The distances lie on both sides of each kind's limit: 19 and 25 for Enemy3, 39 and 45 for
    // Enemy1. The two rows without a destination show that the stop flag still follows the
    // distance, while movement needs the destination.
    const Case cases[] = {
        {"Enemy3", 19, true, true, false},  {"Enemy3", 25, true, false, true},
        {"Enemy1", 39, true, true, false},  {"Enemy_1", 39, true, true, false},
        {"Enemy1", 45, true, false, true},  {"Enemy1", 45, false, false, false},
        {"Enemy3", 19, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.distance << (c.withDestination ? "" : " without destination"));
        AiWorld w;
        Chaser* chaser = nullptr;
        w.load([&](Scene& s) {
            addGround(s);
            GameObject& car = s.createObject("player car");
            car.setTag(names::tag::Car);
            car.transform().setPosition({0, 0, c.distance});
            GameObject& e = s.createObject("chaser");
            // With the agent's own speed at zero, any gain in z comes from the chaser's push,
            // which is what the moves column is about.
            e.addComponent<NavMeshAgent>()->speed = 0;
            // Compared as std::string because == on two const char pointers would compare
            // addresses, not text.
            if (std::string(c.kind) == "Enemy3") chaser = e.addComponent<Enemy3>();
            else if (std::string(c.kind) == "Enemy1") chaser = e.addComponent<Enemy1>();
            else chaser = e.addComponent<Enemy_1>();
            if (c.withDestination) chaser->_destination = &car.transform();
        });
        w.frames(2);
        EXPECT_EQ(chaser->getComponent<NavMeshAgent>()->isStopped, c.stopped);
        EXPECT_EQ(chaser->transform().position().z > 0.1f, c.moves);
    }
}

TEST(AI_Enemy_car_rotate, TurnsInPlaceOnlyWhileTouchingAMarkerWithBothInputsAtZero) {
    AiWorld w;
    AI_Enemy_car_rotate* turn = nullptr;
    AICarController* driver = nullptr;
    GameObject* marker = nullptr;
    w.load([&](Scene& s) {
        GameObject& car = s.createObject("enemy car");
        car.addComponent<Rigidbody>()->setKinematic(true);
        driver = car.addComponent<AICarController>();
        driver->setEnabled(false); // the test sets its inputs
        GameObject& own = s.createObject("own marker", &car.transform());
        // Tagged for the left side while the wall marker is tagged for the right, so the two flags
        // tell which marker was noticed. It spans z 1 to 4 and the bumper 2.25 to 2.75, so they
        // overlap all the time.
        own.setTag(names::tag::EnemyCarL);
        own.transform().setLocalPosition({0, 0, 2.5f}); // inside the bumper's volume
        own.addComponent<BoxCollider>(Vec3{0.2f, 1, 3})->setTrigger(true);
        GameObject& bumper = s.createObject("bumper", &car.transform());
        bumper.transform().setLocalPosition({0, 0, 2.5f});
        bumper.addComponent<BoxCollider>(Vec3{2, 1, 0.5f})->setTrigger(true);
        turn = bumper.addComponent<AI_Enemy_car_rotate>();
        turn->Car = &car.transform();
        turn->carAI = driver;
        marker = &s.createObject("wall marker");
        marker->setTag(names::tag::EnemyCarR);
        marker->transform().setPosition({0, 0, 20});
        marker->addComponent<BoxCollider>(Vec3{4, 2, 1})->setTrigger(true);
    });
    w.frames(2);
    EXPECT_FALSE(turn->enemyCarLTrigger) << "its own side marker never turns it";
    const Transform& car = *turn->Car;
    // At z = 2.7 the marker, one unit deep, covers 2.2 to 3.2 and so overlaps the bumper. At z =
    // 20 it was well clear of it.
    marker->transform().setPosition({0, 0, 2.7f});
    w.frames(2);
    ASSERT_TRUE(turn->enemyCarRTrigger);
    const float y0 = car.localEulerAngles().y;
    w.frames(3);
    // Adding 360 before the remainder keeps the turn positive across the wrap: from 350 to 20
    // gives 20 - 350 + 360 = 30, the three frames' worth expected.
    EXPECT_NEAR(std::fmod(car.localEulerAngles().y - y0 + 360.0f, 360.0f), 30.0f, 0.1f) << "10 degrees a frame";

    // The marker still touches the bumper, so the throttle is the only thing changed that can hold
    // the car's angle.
    driver->throttleInput = 0.5f;
    const float y1 = car.localEulerAngles().y;
    w.frames(3);
    EXPECT_NEAR(car.localEulerAngles().y, y1, 1e-3f) << "driving on, it does not turn";

    // A marker removed raises no exit: the flag goes anyway.
    driver->throttleInput = 0;
    w.scene().destroy(marker);
    w.frames(2);
    EXPECT_FALSE(turn->enemyCarRTrigger);
    // The throttle is back at zero by now, so only the cleared flag can keep the car from turning.
    const float y2 = car.localEulerAngles().y;
    w.frames(3);
    EXPECT_NEAR(car.localEulerAngles().y, y2, 1e-3f);
}

TEST(Spawner, SpawnsEverySixSecondsWhileCircling) {
    AiWorld w;
    Spawner* spawner = nullptr;
    const Template* t = Templates::add("ai spawned", [](GameObject&) {});
    w.load([&](Scene& s) {
        spawner = s.createObject("spawner").addComponent<Spawner>();
        spawner->templateToSpawn = t;
    });
    w.frame();
    // The spawner starts at the origin, so its distance from there after a single frame is the
    // length of one step.
    EXPECT_NEAR(spawner->transform().position().magnitude(), 5.0f, 1e-3f) << "5 units in one frame";
    EXPECT_NEAR(spawner->transform().eulerAngles().y, 5.0f, 1e-3f) << "5 degrees in one frame";
    // Total time runs to just under 6 seconds here, then to about 6.1 and 12.1, so each count is
    // taken a little to one side of a spawn.
    w.seconds(5.9f);
    EXPECT_EQ(countNamed(w.scene(), "ai spawned"), 0);
    w.seconds(0.2f);
    EXPECT_EQ(countNamed(w.scene(), "ai spawned"), 1);
    w.seconds(6.0f);
    EXPECT_EQ(countNamed(w.scene(), "ai spawned"), 2);
    // The spawner has been turning since the first frame, so an unrotated object shows that its
    // rotation is not passed on.
    EXPECT_LT(w.scene().find("ai spawned")->transform().rotation().eulerAngles().magnitude(), 1e-3f) << "no rotation";
}

// Both movers share one scene and one frame, so the one without an agent must report itself by
// name, once, without keeping the other from getting its path.
TEST(NPCmove, SaysWhenItHasNoAgentAndSendsItsAgentOtherwise) {
    AiWorld w;
    LogCapture log;
    NavMeshAgent* agent = nullptr;
    w.load([&](Scene& s) {
        addGround(s);
        s.createObject("lonely").addComponent<NPCmove>();
        GameObject& goal = s.createObject("goal");
        goal.transform().setPosition({20, 0, 0});
        GameObject& mover = s.createObject("mover");
        agent = mover.addComponent<NavMeshAgent>();
        mover.addComponent<NPCmove>()->_destination = &goal.transform();
    });
    w.frame();
    EXPECT_EQ(log.count("The nav agent component is not attached to lonely"), 1);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->destination().x, 20, 0.5f);
}
