/*
 * Checks that agents walk over a baked navmesh as game code expects: around obstacles, at the set
 * speed, and in step with a transform that other code also moves. Each scene hands its triangles
 * to NavigationWorld through a geometry source, and the navmesh is baked from them when first
 * needed. An agent gets a destination, then the frames move it, and the tests compare positions,
 * velocities and path data along the way. The last test counts bakes to show that scenes with the
 * same geometry share one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationWorld.h"
#include "tests/engine/nav/NavGeometry.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Ground 40 x 40 m with a wall across the middle: x in [-8, 8], z in [-0.5, 0.5], 3 m high.
Soup wallScene() {
    Soup s;
    s.ground(20).box({-8, 0, -0.5f}, {8, 3, 0.5f});
    return s;
}

// Loads a scene whose navmesh comes from `soup`, with one agent at `start`.
NavMeshAgent* loadWithAgent(TestWorld& w, const Soup& soup, const Vec3& start,
                            std::function<void(GameObject&)> extra = nullptr) {
    // Filled in by the builder below, which load runs before it returns; the callers use the agent
    // straight away.
    NavMeshAgent* agent = nullptr;
    w.load([&](Scene& s) {
        // The soup is captured by value, because the source is called when the bake is needed,
        // which can be after this function has returned.
        s.system<NavigationWorld>().setGeometrySource([soup](Scene&, std::vector<Vec3>& v, std::vector<int>& t) {
            v = soup.vertices;
            t = soup.triangles;
        });
        GameObject& o = s.createObject("walker");
        o.transform().setPosition(start);
        agent = o.addComponent<NavMeshAgent>();
        if (extra) extra(o);
    });
    return agent;
}

// Tests the agent's centre only and leaves out height; a point exactly on a wall face counts as
// outside.
bool insideWall(const Vec3& p) { return std::fabs(p.x) < 8.0f && std::fabs(p.z) < 0.5f; }

// Runs code in update, before the agents step.
class EachUpdate : public Component {
public:
    explicit EachUpdate(std::function<void(Transform&)> fn) : fn_(std::move(fn)) {}
    void update() override { fn_(transform()); }

private:
    std::function<void(Transform&)> fn_;
};

} // namespace

TEST(NavMeshAgent, GoesAroundAWallAndStopsWithinItsStoppingDistance) {
    TestWorld w;
    NavMeshAgent* agent = loadWithAgent(w, wallScene(), {0, 0, -5});
    agent->stoppingDistance = 0.5f;
    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent->setDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    // The straight line is 10 m, but the way leads past the wall's end at x = 8 with some
    // clearance, so about 8.5 m out and the same back is the least it can be.
    EXPECT_GT(agent->remainingDistance(), 2 * 8.5f);

    Transform& t = agent->transform();
    float widest = 0;
    float travelled = 0;
    Vec3 last = t.position();
    for (int i = 0; i < 60 * 20; ++i) {
        w.frame();
        const Vec3 p = t.position();
        // Checked in each frame, because an agent that cut through the wall could still end up at
        // the right place.
        ASSERT_FALSE(insideWall(p)) << "frame " << i << " at " << p;
        widest = std::max(widest, std::fabs(p.x));
        travelled += Vec3::distance(p, last);
        last = p;
    }
    EXPECT_GT(widest, 8.0f);
    EXPECT_LE(Vec3::distance(t.position(), goal), 0.5f + 0.05f);
    // Together with the check above, this puts the final distance between 0.3 and 0.55 m.
    EXPECT_GT(Vec3::distance(t.position(), goal), 0.3f) << "should stop at the stopping distance, not at the goal";
    EXPECT_LE(agent->remainingDistance(), 0.5f + 1e-3f);
    EXPECT_EQ(agent->desiredVelocity(), Vec3{});
    EXPECT_LT(agent->velocity().magnitude(), 1e-4f);
    // Around the wall is at least twice the diagonal to its end.
    EXPECT_GT(travelled, 2 * std::sqrt(8.5f * 8.5f + 25.0f) - 1.0f);
    // Faces where it went: along its last leg, toward the goal.
    EXPECT_GT(Vec3::dot(t.forward(), (goal - t.position()).normalized()), 0.95f);
}

TEST(NavMeshAgent, SpeedAndAccelerationShapeTheWalk) {
    TestWorld w;
    Soup ground;
    ground.ground(30);
    NavMeshAgent* agent = loadWithAgent(w, ground, {-20, 0, 0});
    agent->speed = 2.0f;
    agent->acceleration = 4.0f;
    ASSERT_TRUE(agent->setDestination({20, 0, 0}));
    // 0.25 s at 4 m/s² gives 1 m/s, half of the top speed.
    w.seconds(0.25f);
    EXPECT_NEAR(agent->velocity().magnitude(), 1.0f, 0.1f); // still accelerating
    w.seconds(4.75f);
    EXPECT_NEAR(agent->velocity().magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(agent->velocity().normalized().x, 1.0f, 1e-4f);
    // 0.5 s to reach full speed (0.5 m), then 4.5 s at 2 m/s.
    EXPECT_NEAR(agent->transform().position().x, -20 + 0.5f + 9.0f, 0.1f);

    // Stopped: brakes to a halt on the path, and walks on when released.
    agent->isStopped = true;
    // Twice the 0.5 s that 4 m/s² needs to bring 2 m/s down to zero.
    w.seconds(1.0f);
    const float stoppedAt = agent->transform().position().x;
    EXPECT_EQ(agent->velocity(), Vec3{});
    w.seconds(1.0f);
    EXPECT_FLOAT_EQ(agent->transform().position().x, stoppedAt);
    // Stopping keeps the path, so the agent can walk on below without a new destination.
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    w.seconds(2.0f);
    // Speeding up covers 0.5 m in 0.5 s and the remaining 1.5 s add 3 m, so 2 m is a loose lower
    // bound.
    EXPECT_GT(agent->transform().position().x, stoppedAt + 2.0f);
}

TEST(NavMeshAgent, ReSyncsToATransformMovedByHand) {
    TestWorld w;
    Soup ground = wallScene();
    NavMeshAgent* agent = loadWithAgent(w, ground, {-15, 0, -5});
    ASSERT_TRUE(agent->setDestination({-15, 0, 15}));
    w.seconds(1.0f);
    Transform& t = agent->transform();

    // A teleport: the agent walks on from where it was put, on a new path.
    t.setPosition({12, 0, -10});
    w.frame();
    // The agent accepts the new place instead of pulling the transform back to its own position.
    EXPECT_LT(Vec3::distance(t.position(), {12, 0, -10}), 0.2f);
    // The old path was 20 m long at the start, so more than 27 m can only be a new one. From x =
    // 12 to the goal at x = -15 is 27 m sideways alone.
    EXPECT_GT(agent->remainingDistance(), 27.0f);

    // Pushed sideways every frame (as enemy code does): the pushes are kept, not undone.
    agent->isStopped = true;
    // Lets the agent brake first, so that the movement measured below comes from the pushes alone.
    w.seconds(1.0f);
    const Vec3 before = t.position();
    auto* pusher = agent->gameObject().addComponent<EachUpdate>([](Transform& tr) {
        tr.setPosition(tr.position() + Vec3{0.05f, 0, 0});
    });
    w.frames(40);
    EXPECT_NEAR(t.position().x - before.x, 40 * 0.05f, 1e-3f);
    EXPECT_NEAR(agent->nextPosition().x, t.position().x, 1e-4f);
    // Ends the sideways pushes; otherwise they would go on during the next walk and the push into
    // the wall.
    pusher->setEnabled(false);

    // Pushed into the wall: kept on the navmesh, outside the wall.
    agent->isStopped = false;
    ASSERT_TRUE(agent->setDestination({0, 0, -3}));
    w.seconds(8.0f);
    // 60 pushes of 0.2 m add up to 12 m, far more than the way from z = -3 to the wall, so only
    // the navmesh edge can hold the agent back.
    agent->gameObject().addComponent<EachUpdate>([](Transform& tr) { tr.setPosition(tr.position() + Vec3{0, 0, 0.2f}); });
    agent->isStopped = true;
    for (int i = 0; i < 60; ++i) {
        w.frame();
        ASSERT_FALSE(insideWall(t.position())) << "frame " << i << " at " << t.position();
    }
    EXPECT_LT(t.position().z, -0.5f);
}

TEST(NavMeshAgent, WithoutUpdatePositionLeavesTheTransformAndGivesTheVelocityToFollow) {
    TestWorld w;
    NavMeshAgent* agent = loadWithAgent(w, wallScene(), {0, 0, -5});
    // The agent now moves only its own position, which nextPosition returns, and leaves the
    // transform to other code.
    agent->updatePosition = false;
    agent->updateRotation = false;
    ASSERT_TRUE(agent->setDestination({0, 0, 5}));
    Transform& t = agent->transform();
    const Vec3 start = t.position();
    const Quat rot = t.rotation();
    w.seconds(1.0f);
    EXPECT_EQ(t.position(), start);
    EXPECT_EQ(t.rotation(), rot);
    // Toward the first corner of the path, at the end of the wall, not straight into it.
    const Vec3 dv = agent->desiredVelocity();
    // Must hold before the direction is compared, because a zero velocity has none.
    ASSERT_NEAR(dv.magnitude(), agent->speed, 1e-3f);
    ASSERT_FALSE(agent->pathCorners().empty());
    const Vec3 toCorner = (agent->pathCorners()[0] - agent->nextPosition()).normalized();
    EXPECT_GT(Vec3::dot(dv.normalized(), toCorner), 0.999f);
    EXPECT_GT(std::fabs(dv.x), std::fabs(dv.z));
    // Its own position has moved on.
    EXPECT_GT(Vec3::distance(agent->nextPosition(), start), 2.0f);

    // A body that follows desiredVelocity (as a character controller does) gets there; the
    // agent follows the body.
    agent->gameObject().addComponent<EachUpdate>([agent](Transform& tr) {
        // Update runs before the agents step, so the body moves by the velocity that the agent
        // worked out in its previous step.
        tr.setPosition(tr.position() + agent->desiredVelocity() * Time::deltaTime());
    });
    for (int i = 0; i < 60 * 20; ++i) {
        w.frame();
        ASSERT_FALSE(insideWall(t.position())) << "frame " << i;
    }
    EXPECT_LT(Vec3::distance(t.position(), {0, 0, 5}), 0.3f);
}

TEST(NavMeshAgent, OffTheMeshOrDisabledItDoesNotMove) {
    TestWorld w;
    Soup ground;
    ground.ground(10);
    // Started before the scene is loaded, so that a warning given while the agent is placed is
    // counted as well.
    LogCapture log;
    // The ground ends at 10 m, so this start is 40 m outside on both axes.
    NavMeshAgent* agent = loadWithAgent(w, ground, {50, 0, 50});
    EXPECT_FALSE(agent->setDestination({0, 0, 0}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->isOnNavMesh());
    w.frames(30);
    EXPECT_EQ(agent->transform().position(), (Vec3{50, 0, 50}));
    // One warning in all, although the agent stays off the mesh for 30 frames.
    EXPECT_EQ(log.count("is not close enough to the navmesh"), 1);

    // Warped onto the mesh it works; a target far off the mesh is refused.
    EXPECT_TRUE(agent->warp({2, 0, 2}));
    EXPECT_LT(Vec3::distance(agent->transform().position(), {2, 0, 2}), 0.15f);
    // Taken from the transform, not from the requested point, because the warp may land slightly
    // beside it.
    const Vec3 warped = agent->transform().position();
    EXPECT_FALSE(agent->setDestination({200, 0, 0}));
    EXPECT_FALSE(agent->setDestination({std::nanf(""), 0, 0}));
    // The path is set before the agent is disabled, so standing still is due to the disabling and
    // not to a missing destination.
    ASSERT_TRUE(agent->setDestination({-5, 0, 2}));
    agent->setEnabled(false);
    w.frames(30);
    EXPECT_EQ(agent->transform().position(), warped);
    agent->setEnabled(true);
    // No new destination is given: the agent resumes the earlier one once it is enabled.
    w.seconds(5);
    EXPECT_LT(Vec3::distance(agent->transform().position(), {-5, 0, 2}), 0.05f);
}

TEST(NavMeshAgent, BaseOffsetHoldsTheTransformAboveTheMesh) {
    TestWorld w;
    Soup ground;
    ground.ground(10);
    NavMeshAgent* agent = loadWithAgent(w, ground, {0, 1, 0});
    agent->baseOffset = 1.0f;
    // The destination is given at mesh height, y = 0, while the transform stays 1 m above it.
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    w.seconds(3);
    EXPECT_NEAR(agent->transform().position().y, 1.0f, 0.15f);
    EXPECT_NEAR(agent->transform().position().x, 5.0f, 0.05f);
}

TEST(NavMeshAgent, SeveralAgentsRunDeterministically) {
    // Builds a whole new world per call, so the two runs share no scene or agent.
    auto run = [] {
        TestWorld w;
        std::vector<NavMeshAgent*> agents;
        Soup soup = wallScene();
        w.load([&](Scene& s) {
            s.system<NavigationWorld>().setGeometrySource([soup](Scene&, std::vector<Vec3>& v, std::vector<int>& t) {
                v = soup.vertices;
                t = soup.triangles;
            });
            for (int i = 0; i < 4; ++i) {
                GameObject& o = s.createObject("a" + std::to_string(i));
                o.transform().setPosition({-6.0f + 4 * i, 0, -6});
                agents.push_back(o.addComponent<NavMeshAgent>());
            }
        });
        // Agents start at x = -6, -2, 2 and 6 and head for 6, 2, -2 and -6 on the other side of
        // the wall, so their ways cross.
        for (int i = 0; i < 4; ++i) agents[i]->setDestination({6.0f - 4 * i, 0, 6});
        std::vector<float> trace;
        for (int f = 0; f < 600; ++f) {
            w.frame();
            // Samples frames 0, 50 and so on up to 550: 12 samples of four positions, 144 numbers
            // in all.
            if (f % 50 == 0)
                for (auto* a : agents) {
                    Vec3 p = a->transform().position();
                    trace.insert(trace.end(), {p.x, p.y, p.z});
                }
        }
        return trace;
    };
    // Compares the floats exactly, so even the smallest difference between the runs fails.
    EXPECT_EQ(run(), run());
}

TEST(NavigationWorld, BakesOncePerSceneGeometryAndReusesTheBake) {
    TestWorld w;
    Soup soup = wallScene();
    // Counts how often geometry is gathered, while bakes in the cache counts the navmeshes really
    // built from it.
    int collected = 0;
    auto build = [&](Soup geometry) {
        // Keeps its own copy of the geometry, since the scene asks for it only in a later frame,
        // but shares the counter by reference.
        return [&collected, geometry](Scene& s) {
            s.system<NavigationWorld>().setGeometrySource([&collected, geometry](Scene&, std::vector<Vec3>& v, std::vector<int>& t) {
                ++collected;
                v = geometry.vertices;
                t = geometry.triangles;
            });
            GameObject& o = s.createObject("walker");
            o.transform().setPosition({0, 0, -5});
            o.addComponent<NavMeshAgent>();
        };
    };
    w.load(build(soup));
    EXPECT_FALSE(w.scene().system<NavigationWorld>().baked()) << "nothing needed it yet";
    w.frames(3);
    EXPECT_TRUE(w.scene().system<NavigationWorld>().baked());
    EXPECT_EQ(collected, 1);
    // The cache belongs to the world and not to the scene, so it survives the loads below and the
    // reference stays usable.
    NavMeshCache& cache = w.world().system<NavMeshCache>();
    EXPECT_EQ(cache.bakes, 1);

    // The same scene again: collected again, not baked again.
    w.load(build(soup));
    w.frames(3);
    // Each scene has its own NavigationWorld and gathers again; only then can the cache see that
    // the geometry is the same.
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(cache.bakes, 1);

    // Other geometry: a new bake.
    Soup other;
    other.ground(20);
    w.load(build(other));
    w.frames(3);
    EXPECT_EQ(cache.bakes, 2);
    // Looked up anew, because the earlier agents went away with their scenes.
    auto* agent = w.scene().findObjectOfType<NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({0, 0, 5}));
    // With nothing in between, the path is one straight leg whose single corner is the
    // destination.
    EXPECT_EQ(agent->pathCorners().size(), 1u) << "no wall in this scene";
}
