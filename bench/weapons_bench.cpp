// The cost of a battle frame while eight guns fire full automatic (rays, damage messages,
// impact and muzzle effects coming and going) and twenty projectiles fly, as a ratio to an idle
// frame of the same scene (the same guns, walls and targets, nothing firing or flying). Read the
// "ratio" line: it does not depend on the machine's speed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "combat/DecalDestroyer.h"
#include "combat/Projectile.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "bench/BenchResults.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/settings/Settings.h"

using namespace kv;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGuns = 8;
constexpr int kProjectiles = 20;

// What the targets do with the damage: add it up.
class Target : public Component {
    KV_OPERATIONS(Target)
public:
    float taken = 0;
    void ChangeHealth(float v) { taken += v; }
    void ChangeHealthCarEnemy(float v) { taken += v; }
};
void Target::describe(Operations<Target>& ops) {
    ops.message("ChangeHealth", &Target::ChangeHealth);
    ops.message("ChangeHealthCarEnemy", &Target::ChangeHealthCarEnemy);
}

const Template* effect(const char* name, float life) {
    return Templates::add(name, [life](GameObject& root) {
        auto* p = root.addComponent<ParticleSystem>();
        p->loop = false;
        p->duration = life;
        root.addComponent<DecalDestroyer>()->lifeTime = life;
    });
}

void buildRange(Scene& s, int guns = kGuns) {
    const Template* flash = effect("bench flash", 0.1f);
    const Template* impact = effect("bench impact", 2.0f);
    auto metal = PhysicsMaterial::make("Metal");
    GameObject& ground = s.createObject("ground");
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>(Vec3(400, 1, 200))->setMaterial(PhysicsMaterial::make("Sand"));
    for (int i = 0; i < guns; ++i) {
        const float x = -14.0f + 4.0f * static_cast<float>(i);
        GameObject& target = s.createObject("target " + std::to_string(i));
        target.transform().setPosition(Vec3(x, 1, 30));
        target.addComponent<BoxCollider>(Vec3(3, 3, 1))->setMaterial(metal);
        target.addComponent<Target>();

        GameObject& gun = s.createObject("gun " + std::to_string(i));
        gun.transform().setPosition(Vec3(x, 1, 0));
        Weapon* w = gun.addComponent<Weapon>();
        w->type = WeaponType::Raycast;
        w->rateOfFire = 20;
        w->infiniteAmmo = true;
        w->recoil = false;
        w->muzzleEffects = {flash};
        w->_metalHitEffect = impact;
        w->_sandHitEffect = impact;
        w->fireSound = "bench_fire";
    }
}

const Template* projectileTemplate() {
    return Templates::add("bench projectile", [](GameObject& root) {
        root.addComponent<SphereCollider>(0.1f);
        root.addComponent<Rigidbody>()->setUseGravity(false);
        Projectile* p = root.addComponent<Projectile>();
        p->initialForce = 0;
        p->speed = 20;
        p->lifetime = 1e9f;
    });
}

struct Range {
    World world;
    WorldScope scope{world};
    explicit Range(bool firing) {
        Settings::openInMemory();
        world.loadSceneNow([](Scene& s) { buildRange(s); });
        if (firing) {
            const Template* p = projectileTemplate();
            // Up and away from everything, so they stay in flight for the whole run.
            for (int i = 0; i < kProjectiles; ++i)
                world.scene().instantiate(*p, Vec3(-19.0f + 2.0f * static_cast<float>(i), 5, -5),
                                          Quat::euler(-80, 0, 0));
            world.system<InputSystem>().onScreen().press("Fire1");
        }
        // Long enough for the effects to reach their steady count.
        world.runFrames(180, kFrame);
    }
};

void BM_IdleFrame(benchmark::State& state) {
    Range range(false);
    for (auto _ : state) range.world.frame(kFrame);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_EightGunsFiringTwentyProjectiles(benchmark::State& state) {
    Range range(true);
    for (auto _ : state) range.world.frame(kFrame);
    float taken = 0;
    for (int i = 0; i < kGuns; ++i)
        taken += range.world.scene().find("target " + std::to_string(i))->getComponent<Target>()->taken;
    if (taken == 0) state.SkipWithError("the guns hit nothing");
}
BENCHMARK(BM_EightGunsFiringTwentyProjectiles)->Unit(benchmark::kMicrosecond);

// N guns firing full automatic, each at its own target: a muzzle flash and an impact effect
// every shot, removed by their timers. `pooled` false builds every effect anew and removes it
// for good (the engine's pooling switched off while that world runs).
class Guns {
public:
    Guns(int n, bool pooled) : pooled_(pooled), guns_(n) {
        WorldScope scope(world_);
        Settings::openInMemory();
        world_.loadSceneNow([n](Scene& s) { buildRange(s, n); });
        world_.system<InputSystem>().onScreen().press("Fire1");
        for (int i = 0; i < 180; ++i) frame(); // effects reach their steady count
    }
    void frame() {
        WorldScope scope(world_);
        Scene::setPoolingEnabled(pooled_);
        world_.frame(kFrame);
        Scene::setPoolingEnabled(true);
    }
    float damage() {
        float taken = 0;
        for (int i = 0; i < guns_; ++i)
            if (GameObject* t = world_.scene().find("target " + std::to_string(i))) taken += t->getComponent<Target>()->taken;
        return taken;
    }
    std::size_t objects() { return world_.scene().objects().size(); }

private:
    World world_;
    bool pooled_;
    int guns_;
};

// Two ranges framed in turn, each going first every other time, so that a busy machine slows
// both alike: `ratio` is the first's time over the second's.
void alternate(benchmark::State& state, Guns& a, Guns& b) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ta{}, tb{};
    bool aFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            Guns& g = (turn == 0) == aFirst ? a : b;
            const auto t0 = Clock::now();
            g.frame();
            ((&g == &a) ? ta : tb) += Clock::now() - t0;
        }
        aFirst = !aFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_us"] = std::chrono::duration<double, std::micro>(ta).count() / n;
    state.counters["second_us"] = std::chrono::duration<double, std::micro>(tb).count() / n;
    state.counters["ratio"] = tb.count() > 0 ? static_cast<double>(ta.count()) / static_cast<double>(tb.count()) : 0;
    state.counters["first_objects"] = static_cast<double>(a.objects());
    state.counters["second_objects"] = static_cast<double>(b.objects());
    if (a.damage() == 0 || b.damage() == 0) state.SkipWithError("the guns hit nothing");
}

void BM_ThirtyTwoGunsAgainstOne(benchmark::State& state) {
    Guns many(32, true), one(1, true);
    alternate(state, many, one);
}
BENCHMARK(BM_ThirtyTwoGunsAgainstOne)->Unit(benchmark::kMicrosecond);

void BM_ThirtyTwoGunsPooledAgainstFresh(benchmark::State& state) {
    Guns pooled(32, true), fresh(32, false);
    alternate(state, pooled, fresh);
}
BENCHMARK(BM_ThirtyTwoGunsPooledAgainstFresh)->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char** argv) {
    kv::bench::runBenchmarks(argc, argv, [](const kv::bench::BenchResults& r) {
        if (double ratio = r.ratio("BM_EightGunsFiringTwentyProjectiles", "BM_IdleFrame"); ratio > 0)
            std::printf("ratio firing frame / idle frame: %.2f (8 guns full automatic, 20 projectiles in flight)\n", ratio);
        const char* many = "BM_ThirtyTwoGunsAgainstOne";
        if (r.counter(many, "ratio") > 0)
            std::printf("ratio frame of 32 guns firing / of 1 gun, alternating: %s (32 times the shots; %.1f us and %.1f us)\n",
                        r.counterText(many, "ratio").c_str(), r.counter(many, "first_us"), r.counter(many, "second_us"));
        const char* pool = "BM_ThirtyTwoGunsPooledAgainstFresh";
        if (r.counter(pool, "ratio") > 0)
            std::printf("ratio frame of 32 guns, effects from the pool / built anew each shot, alternating: %s (%.1f us and "
                        "%.1f us)\n",
                        r.counterText(pool, "ratio").c_str(), r.counter(pool, "first_us"), r.counter(pool, "second_us"));
    });
    return 0;
}
