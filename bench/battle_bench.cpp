// The offline battle of `korvane play`, measured frame by frame: battle map 2 with the soldier,
// eight vehicles, the enemies (vehicles driving their loop and firing, patrolling soldiers, a
// chaser, a spawner), the 24 crates, the lying weapons and the battle screen, while the
// built-in bot walks, picks up a rifle, hunts the enemy and fires. Each frame is timed whole and
// with its physics steps apart, the bot and its observer on their own; the counters are medians
// over the run (in microseconds) and the real-time factor at 60 frames a second.
//
//   BM_IdleBattle          the same battle before Ready: the baseline of the ratios below
//   BM_BotBattle           one enemy vehicle at a time
//   BM_BotBattleOldPairs   the same with the old pair rule (triggers tested against scenery)
//   BM_BotBattleTenEnemies ten enemy vehicles at a time
//   BM_BotBattleTruck      BM_BotBattle with the bot taking the truck: the frames measured are
//                          those with the soldier at the wheel (driving toward the enemy) and
//                          on the mounted gun (traversing and firing from the truck's store)
//   BM_LongBattleMemory    30 simulated minutes of BM_BotBattle, with the peak resident size
//                          at 5 and at 30 minutes
//   BM_NavMeshBake         baking the navmesh of battle map 2 (a fresh world each time, so no
//                          earlier bake is reused)
//
// The lines after the table are what to read: ratios do not depend on the machine; the
// absolute frame time is held against its target on this machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchResults.h"
#include "ai/AI_Enemy_Car.h"
#include "ai/Ai_Weapon.h"
#include "app/BotDriver.h"
#include "app/BotObserver.h"
#include "app/BotSoldier.h"
#include "battle/names.h"
#include "content/BattleContent.h"
#include "content/Content.h"
#include "content/PickupContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/internal/PairRules.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "soldier/ThirdPersonUserControl.h"

using namespace kv;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFps = 60;
constexpr float kFrame = 1.0f / kFps;
// Seconds of battle before measuring: the countdown, the walk to a rifle and to the enemy.
constexpr float kWarmUpSeconds = 40;
// Frames measured per benchmark run: about a minute of battle, walks and fights included.
constexpr int kMeasuredFrames = 3600;
// The truck run: at most this long to reach the wheel after Ready, and to drive, park, man the
// gun and fire it (the bot's own stage limits end each stage well within).
constexpr float kToTheWheelSeconds = 120;
constexpr float kInTheTruckSeconds = 120;

// The physics step's share of a fixed step: a clock started just before it and read just after
// (the physics world's hooks run at order -100).
class PhysicsClockStart : public Subsystem {
public:
    explicit PhysicsClockStart(Scene&) {}
    int order() const override { return -101; }
    void fixedStep(float) override { started = Clock::now(); }
    Clock::time_point started;
};

class PhysicsClockStop : public Subsystem {
public:
    explicit PhysicsClockStop(Scene& s) : start_(&s.system<PhysicsClockStart>()) {}
    int order() const override { return -99; }
    void fixedStep(float) override { total += Clock::now() - start_->started; }
    Clock::duration total{};

private:
    PhysicsClockStart* start_;
};

// The peak and current resident size of this process, kB (VmHWM, VmRSS).
struct Memory {
    long peakKb = 0, residentKb = 0;
};
Memory readMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        const auto kb = [&line] { return std::atol(line.c_str() + line.find(':') + 1); };
        if (line.rfind("VmHWM:", 0) == 0) m.peakKb = kb();
        if (line.rfind("VmRSS:", 0) == 0) m.residentKb = kb();
    }
    return m;
}
// Starts the peak anew from the present size (earlier benchmarks' peaks would hide growth).
bool resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return static_cast<bool>(f);
}

// The eight vehicle names the map places; the battle manager keeps one and removes the others,
// and the benchmark parks those seven again in a second row, each with its store.
void parkTheOtherVehicles(Scene& s) {
    std::vector<const char*> kinds(std::begin(content::pickups::kMountedCrateKinds),
                                   std::end(content::pickups::kMountedCrateKinds));
    const std::vector<std::string> storeKinds(kinds.begin(), kinds.end());
    for (std::size_t i = 0; i < names::car::all.size(); ++i) {
        const char* name = names::car::all[i];
        if (s.find(name)) continue;
        const Template* t = Templates::find(name);
        if (!t) continue;
        GameObject* car = s.instantiate(*t, Vec3(-28.0f + 8.0f * static_cast<float>(i), 0, 38));
        if (car) content::pickups::addAmmoStore(*car, storeKinds, storeKinds.front());
    }
}

int countVehicles(Scene& s) {
    int n = 0;
    for (const char* name : names::car::all)
        if (s.find(name)) ++n;
    return n;
}

// What the enemy vehicles did in the measured frames, sampled after each frame (outside its
// time): how far each drove and how many rounds their guns fired (magazine drops; reloads
// refill it). Keyed by creation serial, so a successor counts as a vehicle of its own.
class EnemyActivity {
public:
    void sample(Scene& s) {
        for (AI_Enemy_Car* car : s.findObjectsOfType<AI_Enemy_Car>()) {
            const Vec3 at = car->transform().position();
            auto [it, fresh] = cars_.try_emplace(car->gameObject().serial(), Track{at, 0.0f});
            if (!fresh) it->second.path += (at - it->second.last).magnitude();
            it->second.last = at;
        }
        for (Ai_Weapon* gun : s.findObjectsOfType<Ai_Weapon>()) {
            auto [it, fresh] = magazines_.try_emplace(gun->gameObject().serial(), gun->currentAmmo);
            if (!fresh && gun->currentAmmo < it->second) rounds_ += it->second - gun->currentAmmo;
            it->second = gun->currentAmmo;
        }
    }
    int vehicles() const { return static_cast<int>(cars_.size()); }
    // Vehicles that drove more than 10 m.
    int driving() const {
        int n = 0;
        for (const auto& [serial, t] : cars_) n += t.path > 10.0f;
        return n;
    }
    long rounds() const { return rounds_; }

private:
    struct Track {
        Vec3 last;
        float path;
    };
    std::unordered_map<std::uint64_t, Track> cars_;
    std::unordered_map<std::uint64_t, int> magazines_;
    long rounds_ = 0;
};

class Battle {
public:
    enum class Plan { Idle, OnFoot, Truck };

    Battle(int enemies, Plan plan) : fight_(plan != Plan::Idle), truck_(plan == Plan::Truck) {
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::True);
        content::registerAll();
        Random::seed(1);
        world_.loadSceneNow(names::scene::Map2);
        // The manager places the soldier and the enemy in the first frame and keeps one vehicle.
        world_.runFrames(2, kFrame);
        Scene& s = world_.scene();
        // The enemies fire back; the soldier here stays in the fight however hurt, so every
        // frame measured is a battle frame.
        if (GameObject* soldier = s.findWithTag(names::tag::Player))
            if (auto* control = soldier->getComponent<ThirdPersonUserControl>()) control->canDie = false;
        parkTheOtherVehicles(s);
        if (const Template* enemy = Templates::find(content::kEnemyTemplate))
            for (int i = 1; i < enemies; ++i)
                s.instantiate(*enemy, Vec3(-90.0f + 20.0f * static_cast<float>(i - 1), 0, 132));
        clock_ = &s.system<PhysicsClockStop>();
        if (fight_)
            if (GameObject* ready = s.find("Ready Button"))
                if (auto* b = ready->getComponent<Button>()) b->click();
        if (truck_) {
            // Up to the moment the soldier sits at the wheel.
            const int limit = static_cast<int>(kToTheWheelSeconds * kFps);
            for (int i = 0; i < limit && driver_.stage() != app::BotDriver::Stage::Driving; ++i) frame();
        } else {
            const int warmUp = static_cast<int>(kWarmUpSeconds * kFps);
            for (int i = 0; i < warmUp; ++i) frame();
        }
    }

    // One frame as `korvane play` runs it: the bot's inputs, the frame, the bot's eyes.
    void frame() {
        botInputs();
        world_.frame(kFrame);
        eyes_.afterFrame(world_, ++frames_);
    }

    // The bot's inputs as the battle agent gives them: once armed, the vehicle plan first.
    void botInputs() {
        if (!fight_) return;
        if (truck_) {
            const auto a = bot_.activity();
            const bool armed = a != app::BotSoldier::Activity::Waiting && a != app::BotSoldier::Activity::Arming;
            if (driver_.beforeFrame(world_, armed)) return;
        }
        bot_.beforeFrame(world_);
    }

    // Runs `n` timed frames, keeping each frame's engine time and physics time; the bot and its
    // observer (which a player does not run) are timed on their own.
    void measure(int n) {
        for (int i = 0; i < n; ++i) measureOne();
    }

    // The truck run: frames while the soldier drives, parks, walks round to the gun and fires it,
    // until it has left the gun (or the time is up). Driving and gunning frames are also kept apart.
    void measureInTheTruck() {
        using Stage = app::BotDriver::Stage;
        const int limit = static_cast<int>(kInTheTruckSeconds * kFps);
        for (int i = 0; i < limit; ++i) {
            const Stage st = driver_.stage();
            if (st != Stage::Driving && st != Stage::Parking && st != Stage::ToTheGun && st != Stage::Gunning) break;
            const double us = measureOne();
            if (st == Stage::Driving) drivingUs_.push_back(us);
            if (st == Stage::Gunning) gunningUs_.push_back(us);
        }
    }

    // One timed frame; returns its engine time in microseconds.
    double measureOne() {
        const Clock::duration physicsBefore = clock_->total;
        const Clock::time_point t0 = Clock::now();
        botInputs();
        const Clock::time_point t1 = Clock::now();
        world_.frame(kFrame);
        const Clock::time_point t2 = Clock::now();
        eyes_.afterFrame(world_, ++frames_);
        const Clock::time_point t3 = Clock::now();
        const double us = std::chrono::duration<double, std::micro>(t2 - t1).count();
        frameUs_.push_back(us);
        botUs_.push_back(std::chrono::duration<double, std::micro>((t1 - t0) + (t3 - t2)).count());
        physicsUs_.push_back(std::chrono::duration<double, std::micro>(clock_->total - physicsBefore).count());
        enemies_.sample(world_.scene());
        return us;
    }

    void report(benchmark::State& state) {
        auto median = [](std::vector<double> v) {
            if (v.empty()) return 0.0;
            std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        std::vector<double> other(frameUs_.size());
        double total = 0;
        for (std::size_t i = 0; i < frameUs_.size(); ++i) {
            other[i] = frameUs_[i] - physicsUs_[i];
            total += frameUs_[i];
        }
        state.counters["frame_us"] = median(frameUs_);
        state.counters["physics_us"] = median(physicsUs_);
        state.counters["bot_us"] = median(botUs_);
        state.counters["other_us"] = median(other);
        state.counters["realtime_x"] = total > 0 ? static_cast<double>(frameUs_.size()) / kFps / (total * 1e-6) : 0;
        state.counters["kills"] = eyes_.kills();
        state.counters["vehicles"] = countVehicles(world_.scene());
        state.counters["enemy_vehicles"] = enemies_.vehicles();
        state.counters["enemies_driving"] = enemies_.driving();
        state.counters["enemy_rounds"] = static_cast<double>(enemies_.rounds());
        if (truck_) {
            state.counters["driving_us"] = median(drivingUs_);
            state.counters["gunning_us"] = median(gunningUs_);
            state.counters["driven_m"] = driver_.driven();
            state.counters["mounted_rounds"] = driver_.mountedRounds();
            state.counters["frames"] = static_cast<double>(frameUs_.size());
            if (drivingUs_.empty() || driver_.driven() <= 0) state.SkipWithError("the bot never drove the truck");
            else if (driver_.mountedRounds() == 0) state.SkipWithError("the bot never fired the mounted gun");
            return;
        }
        if (fight_ && eyes_.shots() == 0) state.SkipWithError("the bot never fired");
    }

    World& world() { return world_; }
    const app::BotObserver& eyes() const { return eyes_; }

private:
    World world_;
    WorldScope scope_{world_};
    bool fight_;
    bool truck_;
    app::BotSoldier bot_;
    app::BotDriver driver_;
    app::BotObserver eyes_{nullptr};
    std::uint64_t frames_ = 0;
    PhysicsClockStop* clock_ = nullptr;
    std::vector<double> frameUs_, physicsUs_, botUs_, drivingUs_, gunningUs_;
    EnemyActivity enemies_;
};

void runBattle(benchmark::State& state, int enemies, Battle::Plan plan) {
    Battle battle(enemies, plan);
    for (auto _ : state) {
        if (plan == Battle::Plan::Truck) battle.measureInTheTruck();
        else battle.measure(kMeasuredFrames);
    }
    battle.report(state);
}

void BM_IdleBattle(benchmark::State& state) { runBattle(state, 1, Battle::Plan::Idle); }
BENCHMARK(BM_IdleBattle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BotBattle(benchmark::State& state) { runBattle(state, 1, Battle::Plan::OnFoot); }
BENCHMARK(BM_BotBattle)->Unit(benchmark::kMillisecond)->Iterations(1);

// BM_BotBattle with the old pair rule, under which every trigger on a body (the crates' and
// pickups' volumes) is tested against the static ground and buildings each step: the baseline
// of the pair ratio.
void BM_BotBattleOldPairs(benchmark::State& state) {
    detail::setOldTriggerPath(true);
    runBattle(state, 1, Battle::Plan::OnFoot);
    detail::setOldTriggerPath(false);
}
BENCHMARK(BM_BotBattleOldPairs)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BotBattleTenEnemies(benchmark::State& state) { runBattle(state, 10, Battle::Plan::OnFoot); }
BENCHMARK(BM_BotBattleTenEnemies)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BotBattleTruck(benchmark::State& state) { runBattle(state, 1, Battle::Plan::Truck); }
BENCHMARK(BM_BotBattleTruck)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongBattleMemory(benchmark::State& state) {
    const bool reset = resetPeak();
    Battle battle(1, Battle::Plan::OnFoot);
    Memory at5{}, at30{};
    for (auto _ : state) {
        const int fiveMinutes = 5 * 60 * kFps - static_cast<int>(kWarmUpSeconds * kFps);
        for (int i = 0; i < fiveMinutes; ++i) battle.frame();
        at5 = readMemory();
        for (int i = 0; i < 25 * 60 * kFps; ++i) battle.frame();
        at30 = readMemory();
    }
    state.counters["peak_5min_MB"] = static_cast<double>(at5.peakKb) / 1024.0;
    state.counters["peak_30min_MB"] = static_cast<double>(at30.peakKb) / 1024.0;
    state.counters["rss_5min_MB"] = static_cast<double>(at5.residentKb) / 1024.0;
    state.counters["rss_30min_MB"] = static_cast<double>(at30.residentKb) / 1024.0;
    state.counters["kills"] = battle.eyes().kills();
    state.counters["peak_reset"] = reset ? 1 : 0;
    if (battle.eyes().kills() == 0) state.SkipWithError("the bot killed nothing in 30 minutes");
}
BENCHMARK(BM_LongBattleMemory)->Unit(benchmark::kSecond)->Iterations(1);

void BM_NavMeshBake(benchmark::State& state) {
    Settings::openInMemory();
    Settings::deleteAll();
    Settings::setString(names::key::Offline.name, names::truth::True);
    content::registerAll();
    double totalMs = 0;
    int bakes = 0, polygons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        WorldScope scope(world);
        world.loadSceneNow(names::scene::Map2);
        NavigationWorld& nav = world.scene().system<NavigationWorld>();
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        const NavMesh& mesh = nav.navMesh();
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++bakes;
        polygons = mesh.polygonCount();
        benchmark::DoNotOptimize(&mesh);
    }
    state.counters["bake_ms"] = bakes > 0 ? totalMs / bakes : 0;
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    kv::bench::runBenchmarks(argc, argv, [](const kv::bench::BenchResults& r) {
        auto get = [&r](const char* bench, const char* counter) { return r.counter(bench, counter); };
        const double idle = get("BM_IdleBattle", "frame_us");
        const double one = get("BM_BotBattle", "frame_us");
        const double ten = get("BM_BotBattleTenEnemies", "frame_us");
        if (one > 0)
            std::printf("battle frame with the bot, median: %.3f ms (target <= 0.300 ms): physics %.3f ms, the rest "
                        "%.3f ms; real-time factor %.0fx at 60 fps (target >= 50x)\n",
                        one / 1000, get("BM_BotBattle", "physics_us") / 1000, get("BM_BotBattle", "other_us") / 1000,
                        get("BM_BotBattle", "realtime_x"));
        if (idle > 0 && one > 0) std::printf("ratio battle frame / idle battle frame (medians): %.2f\n", one / idle);
        const double old = get("BM_BotBattleOldPairs", "frame_us");
        if (one > 0 && old > 0)
            std::printf("ratio battle frame / the same with the old pair rule (medians): %.2f (target <= 0.6): %.3f ms "
                        "and %.3f ms, physics %.3f ms and %.3f ms\n",
                        one / old, one / 1000, old / 1000, get("BM_BotBattle", "physics_us") / 1000,
                        get("BM_BotBattleOldPairs", "physics_us") / 1000);
        if (one > 0)
            std::printf("the bot and its observer, outside the frames above (median): %.3f ms a frame\n",
                        get("BM_BotBattle", "bot_us") / 1000);
        const double truck = get("BM_BotBattleTruck", "frame_us");
        if (truck > 0)
            std::printf("battle frame with the bot in the truck, median: %.3f ms (target <= 0.300 ms): driving %.3f ms, "
                        "on the mounted gun %.3f ms (%.0f m driven, %.0f mounted rounds)\n",
                        truck / 1000, get("BM_BotBattleTruck", "driving_us") / 1000,
                        get("BM_BotBattleTruck", "gunning_us") / 1000, get("BM_BotBattleTruck", "driven_m"),
                        get("BM_BotBattleTruck", "mounted_rounds"));
        if (truck > 0 && one > 0)
            std::printf("ratio frame in the truck / frame on foot (medians): %.2f; driving %.2f, on the gun %.2f\n",
                        truck / one, get("BM_BotBattleTruck", "driving_us") / one,
                        get("BM_BotBattleTruck", "gunning_us") / one);
        if (truck > 0 && idle > 0) std::printf("ratio frame in the truck / idle battle frame (medians): %.2f\n", truck / idle);
        if (one > 0 && ten > 0)
            std::printf("ratio frame with 10 enemy vehicles / frame with 1 (medians): %.2f (target <= 4); "
                        "physics %.2f, the rest %.2f\n",
                        ten / one, get("BM_BotBattleTenEnemies", "physics_us") / std::max(1e-9, get("BM_BotBattle", "physics_us")),
                        get("BM_BotBattleTenEnemies", "other_us") / std::max(1e-9, get("BM_BotBattle", "other_us")));
        // Both sides must be enemies at work, not vehicles standing by.
        for (const char* b : {"BM_BotBattleTenEnemies", "BM_BotBattle"})
            if (get(b, "frame_us") > 0)
                std::printf("  %s: %.0f enemy vehicles in the measured minute, %.0f drove over 10 m, their guns fired %.0f "
                            "rounds\n",
                            b, get(b, "enemy_vehicles"), get(b, "enemies_driving"), get(b, "enemy_rounds"));
        const double bake = get("BM_NavMeshBake", "bake_ms");
        if (bake > 0 && one > 0)
            std::printf("navmesh bake of battle map 2: %.1f ms (%.0f polygons), %.0f battle frames' worth\n", bake,
                        get("BM_NavMeshBake", "polygons"), bake * 1000 / one);
        const double p5 = get("BM_LongBattleMemory", "peak_5min_MB");
        const double p30 = get("BM_LongBattleMemory", "peak_30min_MB");
        if (p5 > 0)
            std::printf("memory: peak resident %.1f MB at 5 minutes, %.1f MB at 30 minutes: ratio %.3f (target <= 1.10)\n",
                        p5, p30, p30 / p5);
    });
    return 0;
}
