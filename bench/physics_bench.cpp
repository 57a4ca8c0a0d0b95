// Costs of the physics layer, each beside raw Bullet doing the same work on the same world.
// Read the ratio lines printed at the end: they do not depend on the machine's speed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchResults.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/BulletWorld.h"

using namespace kv;

namespace {

// A deterministic stream of numbers in [0, 1).
struct Lcg {
    std::uint32_t s = 12345;
    float next() {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined, so the stream is the same
        // on any platform. From the seed 12345 the first state is 87628868.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
        // 16777215/16777216 and rounding can never give 1. The first state, 87628868, gives
        // 342300/16777216, about 0.0204.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

// A battle map in miniature: 200 static boxes, 30 dynamic bodies, 4 cars on wheel colliders.
void buildScene(Scene& s) {
    // A fresh generator on each call makes every build of this scene identical, which the
    // comparisons between worlds and the state hash in main rely on.
    Lcg r;
    GameObject& ground = s.createObject("ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0 and heights below are
    // measured from there.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>(Vec3{400, 1, 400});
    for (int i = 0; i < 200; ++i) {
        GameObject& b = s.createObject("building");
        // A grid of 20 columns and 10 rows, 8 apart, shifted in x by up to 2. Building 47 is in
        // column 7, row 2: x between -24 and -22, z = -24.
        b.transform().setPosition({(static_cast<float>(i % 20) - 10) * 8 + r.next() * 2, 2, (static_cast<float>(i / 20) - 5) * 8});
        b.transform().setRotation(Quat::euler(0, r.next() * 90, 0));
        // Both random sizes are drawn inside braces, where evaluation runs left to right. With
        // parentheses the order would be unspecified, and another compiler could swap width and
        // depth.
        b.addComponent<BoxCollider>(Vec3{2 + r.next() * 3, 4, 2 + r.next() * 3});
    }
    for (int i = 0; i < 30; ++i) {
        GameObject& c = s.createObject("crate");
        // Six columns 8 apart, five bodies in each. Layers differ by only 0.05 in height, so the
        // bodies of a column start deeply overlapped and have contacts from the first step. As six
        // is even, i % 2 gives a whole column the same shape.
        c.transform().setPosition({(static_cast<float>(i % 6) - 3) * 8 + 4, 0.6f + static_cast<float>(i / 6) * 0.05f, 60});
        if (i % 2) c.addComponent<BoxCollider>(Vec3{1, 1, 1});
        else c.addComponent<SphereCollider>(0.5f);
        c.addComponent<Rigidbody>()->setMass(20);
    }
    for (int k = 0; k < 4; ++k) {
        GameObject& car = s.createObject("car");
        car.transform().setPosition({static_cast<float>(k) * 8 - 12, 0.2f, -60});
        auto* rb = car.addComponent<Rigidbody>();
        rb->setMass(1500);
        car.addComponent<BoxCollider>(Vec3{1.8f, 0.6f, 4.2f})->setCenter({0, 0.6f, 0});
        for (int i = 0; i < 4; ++i) {
            GameObject& w = s.createObject("wheel", &car.transform());
            // Even wheels go to x = -0.8 and odd ones to 0.8; the first two sit at the +z end, the
            // last two at the -z end.
            w.transform().setLocalPosition({i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.3f : -1.3f});
            auto* wc = w.addComponent<WheelCollider>();
            wc->setRadius(0.35f);
            // Cars 1 and 3 are driven, cars 0 and 2 get no torque, so the step is measured with
            // both kinds of wheel.
            wc->setMotorTorque(k % 2 ? 300.0f : 0.0f);
        }
    }
}

// The world behind the ray and overlap benchmarks, with the query inputs they share. It is stepped
// only in the constructor; the benchmarks using it just query, so they all see the same poses.
struct Bench {
    World world;
    // Declared after the world it refers to, so it is built later and destroyed earlier. It lasts
    // as long as the world because the Physics calls take no world argument.
    WorldScope scope{world};
    std::vector<Vec3> origins, dirs;
    Bench() {
        Log::setEchoToStderr(false);
        world.loadSceneNow(buildScene);
        // 0.6 seconds of simulated time before any query, so the overlapping crates and the cars
        // can move away from their starting poses.
        world.runFrames(30, 0.02f);
        Lcg r;
        for (int i = 0; i < 256; ++i) {
            // Starting points cover x from -80 to 80, z from -40 to 40 and heights 0.5 to 3.5,
            // which is the area of the building grid, below the 4 high roofs. The count of 256 is
            // a power of two, so the loops can wrap with & 255.
            origins.push_back({(r.next() - 0.5f) * 160, 0.5f + r.next() * 3, (r.next() - 0.5f) * 80});
            float a = r.next() * 6.2831853f;
            // Nearly level directions: the horizontal part has length 1 and y stays within 0.1 of
            // zero, so the length is at most about 1.005. The raw loops normalise it to make their
            // rays exactly 200 long.
            dirs.push_back({std::cos(a), (r.next() - 0.5f) * 0.2f, std::sin(a)});
        }
    }
    PhysicsWorld& physics() { return world.scene().system<PhysicsWorld>(); }
    btDiscreteDynamicsWorld& bullet() { return detail::implOf(physics()).world; }
};

// Built on first use, so a run filtered down to other benchmarks doesn't pay for this scene.
Bench& bench() {
    static Bench b;
    return b;
}

void BM_RaycastRawBullet(benchmark::State& state) {
    Bench& b = bench();
    btDiscreteDynamicsWorld& w = b.bullet();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vec3& o = b.origins[i & 255];
        const Vec3& d = b.dirs[i & 255];
        ++i;
        // The ray's end is worked out inside the timed loop on purpose of like for like:
        // Physics::raycast also starts from an origin, a direction and a length of 200.
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z).normalized() * 200.0f;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    // Here i equals the number of rays cast; the maximum with 1 avoids dividing by zero. This rate
    // should come close to that of BM_RaycastClosest, since both walk the same rays in the same
    // order.
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_RaycastRawBullet);

void BM_RaycastClosest(benchmark::State& state) {
    Bench& b = bench();
    std::size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        hits += Physics::raycast(b.origins[i & 255], b.dirs[i & 255], hit, 200.0f);
        ++i;
        benchmark::DoNotOptimize(hit.point);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_RaycastClosest);

// The two above, interleaved in batches of 16 rays so that a busy machine slows both alike.
double g_interleavedRatio = 0;
void BM_RaycastInterleaved(benchmark::State& state) {
    Bench& b = bench();
    btDiscreteDynamicsWorld& w = b.bullet();
    using Clock = std::chrono::steady_clock;
    double raw = 0, ours = 0;
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int k = 0; k < 16; ++k) {
            // Both inner loops use the same 16 rays. As i grows by 16, sixteen rounds cover all
            // 256 before repeating.
            const Vec3& o = b.origins[(i + k) & 255];
            const Vec3& d = b.dirs[(i + k) & 255];
            btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z).normalized() * 200.0f;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            w.rayTest(from, to, cb);
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
        // One reading ends the raw batch and starts ours, so a round needs three clock reads, and
        // each batch of 16 rays spreads their cost.
        auto t1 = Clock::now();
        for (int k = 0; k < 16; ++k) {
            Physics::raycast(b.origins[(i + k) & 255], b.dirs[(i + k) & 255], hit, 200.0f);
            benchmark::DoNotOptimize(hit.point);
        }
        auto t2 = Clock::now();
        i += 16;
        raw += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
    }
    // The library may call this function several times with growing iteration counts. Each call
    // overwrites the value, so main sees that of the last one; it stays 0 if the benchmark was
    // filtered out, and main then prints no line.
    g_interleavedRatio = raw > 0 ? ours / raw : 0;
    state.counters["ratio"] = g_interleavedRatio;
}
BENCHMARK(BM_RaycastInterleaved);

// Counts contact points as Bullet reports them, not distinct objects, so an object touched at
// several points adds more than one.
struct CountContacts : btCollisionWorld::ContactResultCallback {
    int n = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
        ++n;
        return 0;
    }
};

void BM_OverlapSphereRawBullet(benchmark::State& state) {
    Bench& b = bench();
    btDiscreteDynamicsWorld& w = b.bullet();
    btSphereShape sphere(4.0f);
    // The probe is never added to the world; contactTest takes it as an argument. Making it once
    // and only moving it keeps the shape's construction out of the loop. It holds a pointer to the
    // sphere, which must therefore outlive it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec3& o = b.origins[i++ & 255];
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)));
        CountContacts cb;
        w.contactTest(&probe, cb);
        benchmark::DoNotOptimize(cb.n);
    }
}
BENCHMARK(BM_OverlapSphereRawBullet);

void BM_OverlapSphere(benchmark::State& state) {
    Bench& b = bench();
    std::size_t i = 0;
    for (auto _ : state) {
        // The result is created and dropped within each iteration, so that cost counts as part of
        // the call.
        auto found = Physics::overlapSphere(b.origins[i++ & 255], 4.0f);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_OverlapSphere);

// Stepping goes on for as long as the benchmark runs; each variant has its own copy of the
// scene so the two start alike.
void BM_FixedStepRawBullet(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    world.loadSceneNow(buildScene);
    world.runFrames(30, 0.02f);
    btDiscreteDynamicsWorld& w = detail::implOf(world.scene().system<PhysicsWorld>()).world;
    // With zero substeps allowed, Bullet makes one step of exactly the time passed in, without its
    // accumulator or interpolation. Each iteration is thus one whole step, comparable with one
    // fixedStep.
    for (auto _ : state) w.stepSimulation(0.02f, 0, 0.02f);
}
BENCHMARK(BM_FixedStepRawBullet)->Unit(benchmark::kMicrosecond);

void BM_FixedStep(benchmark::State& state) {
    World world;
    WorldScope scope(world);
    world.loadSceneNow(buildScene);
    world.runFrames(30, 0.02f);
    PhysicsWorld& p = world.scene().system<PhysicsWorld>();
    // The physics step is called directly rather than through a world frame, so the rest of the
    // frame's work stays out of the time.
    for (auto _ : state) p.fixedStep(0.02f);
    state.counters["bodies"] = static_cast<double>(p.bodyCount());
    state.counters["colliders"] = static_cast<double>(p.colliderCount());
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

// N static boxes on a ground and 30 bodies among them (boxes and balls, a few of them
// kinematic and moved by game code each step, as doors and lifts are).
void buildStaticBoxes(Scene& s, int n) {
    Lcg r;
    // The smallest square that holds n boxes: for 50 the root is about 7.07, so side is 8 and the
    // last rows are left partly or wholly empty.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    GameObject& ground = s.createObject("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    // The boxes are 4 apart, so this leaves a margin around them at every n. For side 8 the ground
    // is 72 wide, while box centres run from -16 to 12.
    ground.addComponent<BoxCollider>(Vec3{4.0f * side + 40, 1, 4.0f * side + 40});
    for (int i = 0; i < n; ++i) {
        GameObject& b = s.createObject("box");
        b.transform().setPosition({(static_cast<float>(i % side) - side / 2.0f) * 4, 1, (static_cast<float>(i / side) - side / 2.0f) * 4});
        b.transform().setRotation(Quat::euler(0, r.next() * 90, 0));
        // Boxes are less than 2 wide, so their diagonal is under 2.83 and neighbours 4 apart can't
        // touch at any rotation.
        b.addComponent<BoxCollider>(Vec3{1 + r.next(), 2, 1 + r.next()});
    }
    for (int i = 0; i < 30; ++i) {
        GameObject& c = s.createObject("body");
        c.transform().setPosition({(static_cast<float>(i % 6) - 3) * 4 + 2, 0.6f + static_cast<float>(i / 6) * 1.5f, 2});
        if (i % 2) c.addComponent<BoxCollider>(Vec3{1, 1, 1});
        else c.addComponent<SphereCollider>(0.5f);
        auto* rb = c.addComponent<Rigidbody>();
        rb->setMass(20);
        // Picks bodies 0, 10 and 20. All three are even, so the kinematic ones are balls.
        if (i % 10 == 0) rb->setKinematic(true);
    }
}

// Our fixed step against Bullet's own stepSimulation on a copy of the same scene, alternating:
// each goes first every other step, so that a busy machine slows both alike. The kinematic
// bodies are moved by game code before each of our steps, as a frame would.
void BM_FixedStepStaticBoxes(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    World ours, bare;
    {
        // This scope ends with the block, before the one for our world opens. Later the bare world
        // is stepped through its Bullet object alone.
        WorldScope scope(bare);
        bare.loadSceneNow([n](Scene& s) { buildStaticBoxes(s, n); });
        bare.runFrames(10, 0.02f);
    }
    WorldScope scope(ours);
    ours.loadSceneNow([n](Scene& s) { buildStaticBoxes(s, n); });
    ours.runFrames(10, 0.02f);
    PhysicsWorld& p = ours.scene().system<PhysicsWorld>();
    btDiscreteDynamicsWorld& raw = detail::implOf(bare.scene().system<PhysicsWorld>()).world;
    std::vector<Transform*> moved;
    for (GameObject* o : ours.scene().objects())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->isKinematic()) moved.push_back(&o->transform());
    // The same moves for the copy, straight onto its Bullet bodies; the others get the same drag
    // and spin limit as ours (outside its timing), so that both worlds go through the same states.
    std::vector<btRigidBody*> bareMoved;
    std::vector<std::pair<btRigidBody*, const Rigidbody*>> bareFree;
    // Splits the copy's bodies by Bullet's own flag. The free ones keep their Rigidbody beside
    // them, because the drag and spin settings are read from it on every step.
    for (const auto& b : detail::implOf(bare.scene().system<PhysicsWorld>()).bodies)
        if (b->rb->isStaticOrKinematicObject()) bareMoved.push_back(b->rb.get());
        else bareFree.emplace_back(b->rb.get(), b->body);
    auto drag = [&bareFree] {
        for (auto [rb, body] : bareFree)
            if (rb->isActive()) {
                // The factor is held at zero so that strong drag stops a body instead of reversing
                // it. Drag 0.5 gives 1 - 0.01 = 0.99 a step; drag 60 would give -0.2 and becomes
                // 0. Sleeping bodies are skipped.
                rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1.0f - body->drag() * 0.02f));
                rb->setAngularVelocity(rb->getAngularVelocity() * std::max(0.0f, 1.0f - body->angularDrag() * 0.02f));
            }
    };
    auto spinLimit = [&bareFree] {
        for (auto [rb, body] : bareFree) {
            const float w = rb->getAngularVelocity().length();
            if (rb->isActive() && w > body->maxAngularVelocity() && w > 0)
                rb->setAngularVelocity(rb->getAngularVelocity() * (body->maxAngularVelocity() / w));
        }
    };
    Clock::duration oursTime{}, bareTime{};
    bool oursFirst = true;
    float t = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            // With oursFirst true, turn 0 is ours and turn 1 the bare world's; with it false they
            // swap. Either way each round steps both worlds once.
            if ((turn == 0) == oursFirst) {
                t += 0.02f;
                for (Transform* m : moved) m->setPosition(m->position() + Vec3{0, 0, 0.02f * std::sin(t)});
                // The clock starts after the moves, so setting the transforms isn't timed, but
                // whatever fixedStep does about them is.
                const auto t0 = Clock::now();
                p.fixedStep(0.02f);
                oursTime += Clock::now() - t0;
            } else {
                for (btRigidBody* m : bareMoved) {
                    btTransform pose = m->getWorldTransform();
                    pose.getOrigin() += btVector3(0, 0, 0.02f * std::sin(t));
                    m->setWorldTransform(pose);
                    m->setInterpolationWorldTransform(pose);
                    // Refreshes the body's box in the broadphase after the move, still before the
                    // clock starts, so the bare time holds stepSimulation only.
                    raw.updateSingleAabb(m);
                }
                drag();
                const auto t0 = Clock::now();
                raw.stepSimulation(0.02f, 0, 0.02f);
                bareTime += Clock::now() - t0;
                spinLimit();
            }
        }
        oursFirst = !oursFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / iterations;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / iterations;
    // A ratio of total times, so long steps weigh more than in a mean of ratios. Zero stands for
    // no result, and main prints nothing for it. The benchmark's own time column covers both
    // worlds and the moves, so the counters are the figures to use.
    state.counters["ratio"] = bareTime.count() > 0 ? static_cast<double>(oursTime.count()) / static_cast<double>(bareTime.count()) : 0;
    state.counters["colliders"] = static_cast<double>(p.colliderCount());
    // The two worlds part in the last bits after a while, but stay as busy: about as many
    // touching pairs at the end.
    state.counters["ours_manifolds"] = detail::implOf(p).dispatcher.getNumManifolds();
    state.counters["bare_manifolds"] = detail::implOf(bare.scene().system<PhysicsWorld>()).dispatcher.getNumManifolds();
}
BENCHMARK(BM_FixedStepStaticBoxes)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Arg(12800)->Unit(benchmark::kMicrosecond);

// Unloading a scene of N static colliders (the time of the whole unload).
void BM_UnloadStaticColliders(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        {
            WorldScope scope(*world);
            world->loadSceneNow([n](Scene& s) { buildStaticBoxes(s, n); });
            world->runFrames(1, 0.02f);
        }
        state.ResumeTiming();
        WorldScope scope(*world);
        // Loading an empty scene makes the world drop the old one, which is the work being timed.
        // Building and destroying the world happen while the timer is paused.
        world->loadSceneNow([](Scene&) {});
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// while each iteration also pays for an untimed build of thousands of boxes.
BENCHMARK(BM_UnloadStaticColliders)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same two unloads taking turns, each first every other round, so that a busy machine slows
// both alike: the ratio of their times (the line to read).
void BM_UnloadStaticCollidersAlternating(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto unload = [](int n) {
        auto world = std::make_unique<World>();
        WorldScope scope(*world);
        world->loadSceneNow([n](Scene& s) { buildStaticBoxes(s, n); });
        world->runFrames(1, 0.02f);
        const auto t0 = Clock::now();
        world->loadSceneNow([](Scene&) {});
        // The duration is computed before the locals are destroyed, so tearing down the world
        // isn't included; the build before t0 isn't either.
        return Clock::now() - t0;
    };
    Clock::duration small{}, large{};
    bool smallFirst = true;
    for (auto _ : state) {
        if (smallFirst) {
            small += unload(16000);
            large += unload(32000);
        } else {
            large += unload(32000);
            small += unload(16000);
        }
        smallFirst = !smallFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["small_ms"] = std::chrono::duration<double, std::milli>(small).count() / iterations;
    state.counters["large_ms"] = std::chrono::duration<double, std::milli>(large).count() / iterations;
    // Unloading at a constant cost per collider gives about 2 for twice as many; a cost that grew
    // with the square would give about 4.
    state.counters["ratio"] = small.count() > 0 ? static_cast<double>(large.count()) / static_cast<double>(small.count()) : 0;
}
// Four rounds are an even number, so each size goes first twice.
BENCHMARK(BM_UnloadStaticCollidersAlternating)->Unit(benchmark::kMillisecond)->Iterations(4);

std::uint64_t hashAfterTenSeconds() {
    World world;
    WorldScope scope(world);
    world.loadSceneNow(buildScene);
    // 500 frames of 0.02 s make the ten seconds.
    world.runFrames(500, 0.02f);
    return world.scene().system<PhysicsWorld>().stateHash();
}


} // namespace

int main(int argc, char** argv) {
    // Two separate worlds are built and run in one process before any benchmark, so anything
    // carried over from the first run that affects the second can show up as a differing hash.
    std::uint64_t h1 = hashAfterTenSeconds(), h2 = hashAfterTenSeconds();
    std::printf("state hash after 10 s of the bench scene: %016llx, %s\n", static_cast<unsigned long long>(h1),
                h1 == h2 ? "the same twice" : "DIFFERENT on a second run");
    kv::bench::runBenchmarks(argc, argv, [](const kv::bench::BenchResults& r) {
        auto line = [&](const char* what, const char* ours, const char* base, const char* target) {
            // A ratio that isn't positive prints nothing, which keeps the output free of lines
            // without a result. The target is only text in the line; missing it changes nothing
            // else.
            if (double ratio = r.ratio(ours, base); ratio > 0) std::printf("ratio %s: %.2f%s\n", what, ratio, target);
        };
        line("raycast closest / raw Bullet rayTest", "BM_RaycastClosest", "BM_RaycastRawBullet", " (target <= 1.2)");
        if (g_interleavedRatio > 0)
            std::printf("ratio raycast closest / raw Bullet rayTest, interleaved: %.2f (target <= 1.2)\n", g_interleavedRatio);
        line("overlap sphere / raw Bullet contactTest", "BM_OverlapSphere", "BM_OverlapSphereRawBullet", "");
        line("fixed step (sync, wheels, callbacks) / raw Bullet stepSimulation", "BM_FixedStep", "BM_FixedStepRawBullet",
             "");
        // These must match the arguments BM_FixedStepStaticBoxes is registered with, since the
        // library appends the argument to the name after a slash. A size missing here would run
        // without getting a line.
        for (const char* n : {"50", "200", "800", "3200", "12800"}) {
            const std::string name = std::string("BM_FixedStepStaticBoxes/") + n;
            if (r.counter(name, "ratio") > 0)
                std::printf("ratio fixed step / bare Bullet stepSimulation, %s static boxes and 30 bodies, alternating: %s "
                            "(target <= 1.5; %.1f us and %.1f us)\n",
                            n, r.counterText(name, "ratio").c_str(), r.counter(name, "ours_us"), r.counter(name, "bare_us"));
        }
        if (r.counter("BM_UnloadStaticCollidersAlternating", "ratio") > 0)
            std::printf("ratio unload 32,000 static colliders / 16,000, alternating: %s (target <= 2; %.1f ms and %.1f ms)\n",
                        r.counterText("BM_UnloadStaticCollidersAlternating", "ratio").c_str(),
                        r.counter("BM_UnloadStaticCollidersAlternating", "large_ms"),
                        r.counter("BM_UnloadStaticCollidersAlternating", "small_ms"));
    });
    // Only the hash comparison decides the exit code, so a script can detect a simulation that
    // doesn't repeat, but not a missed ratio target.
    return h1 == h2 ? 0 : 1;
}
