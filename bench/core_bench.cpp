// Costs of the engine core's hot paths, each beside a baseline measured in the same run.
// Read the "ratio" counters: they do not depend on the machine's speed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "bench/BenchResults.h"

using namespace kv;

namespace {

class Receiver : public Component {
    KV_OPERATIONS(Receiver)
public:
    float total = 0;
    void ChangeHealth(float v) { total += v; }
};
void Receiver::describe(Operations<Receiver>& ops) { ops.message("ChangeHealth", &Receiver::ChangeHealth); }

class OtherReceiver : public Component {
    KV_OPERATIONS(OtherReceiver)
public:
    float total = 0;
    void ChangeHealth(float v) { total -= v; }
};
void OtherReceiver::describe(Operations<OtherReceiver>& ops) { ops.message("ChangeHealth", &OtherReceiver::ChangeHealth); }

// The baseline: the same work through a plain virtual call.
struct Direct {
    virtual ~Direct() = default;
    virtual void changeHealth(float v) = 0;
};
// Two classes, as the receivers of a message are components of different classes; with one,
// the compiler would inline the call and measure no virtual call at all.
struct DirectImpl : Direct {
    float total = 0;
    void changeHealth(float v) override { total += v; }
};
struct DirectOther : Direct {
    float total = 0;
    void changeHealth(float v) override { total -= v; }
};

class Idle : public Component {
public:
    int n = 0;
    void update() override { ++n; }
};

void BM_DirectVirtualCall(benchmark::State& state) {
    std::vector<std::unique_ptr<Direct>> receivers;
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 0) receivers.push_back(std::make_unique<DirectImpl>());
        else receivers.push_back(std::make_unique<DirectOther>());
    }
    for (auto _ : state) {
        for (auto& r : receivers) r->changeHealth(-1.0f);
        benchmark::ClobberMemory();
    }
    state.counters["per_receiver_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * 5,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectVirtualCall);

void BM_NamedMessageFiveReceivers(benchmark::State& state) {
    World w;
    WorldScope scope(w);
    GameObject& o = w.scene().createObject("target");
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 0) o.addComponent<Receiver>();
        else o.addComponent<OtherReceiver>();
    }
    const Name name("ChangeHealth");
    const Value arg(-1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sendMessage(o, name, arg));
    }
    state.counters["per_receiver_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * 5,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NamedMessageFiveReceivers);

void BM_SendMessageUpwardsFiveAncestors(benchmark::State& state) {
    World w;
    WorldScope scope(w);
    GameObject* prev = nullptr;
    GameObject* leaf = nullptr;
    for (int i = 0; i < 6; ++i) {
        GameObject& o = w.scene().createObject("level");
        o.addComponent<Receiver>();
        if (prev) o.transform().setParent(&prev->transform());
        prev = leaf = &o;
    }
    const Name name("ChangeHealth");
    const Value arg(-1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(sendMessageUpwards(*leaf, name, arg));
}
BENCHMARK(BM_SendMessageUpwardsFiveAncestors);

void BM_FindByTagAmong10000(benchmark::State& state) {
    World w;
    WorldScope scope(w);
    for (int i = 0; i < 10000; ++i) {
        GameObject& o = w.scene().createObject(std::to_string(i));
        o.setTag(i == 9999 ? "Player" : (i % 3 == 0 ? "Enemy" : "Untagged"));
    }
    for (auto _ : state) benchmark::DoNotOptimize(w.scene().findWithTag("Player"));
}
BENCHMARK(BM_FindByTagAmong10000);

void BM_InstantiateAndRemove20ObjectTemplate(benchmark::State& state) {
    const Template* t = Templates::add("bench-20", [](GameObject& root) {
        Scene& s = root.scene();
        Transform* parent = &root.transform();
        for (int i = 0; i < 19; ++i) {
            GameObject& c = s.createObject("part", parent);
            c.addComponent<Idle>();
            if (i % 4 == 3) parent = &c.transform();
        }
    });
    World w;
    WorldScope scope(w);
    for (auto _ : state) {
        GameObject* o = w.scene().instantiate(*t, Vec3{1, 0, 0});
        destroy(o);
        w.frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_InstantiateAndRemove20ObjectTemplate);

void BM_EmptyFrame(benchmark::State& state) {
    World w;
    WorldScope scope(w);
    for (auto _ : state) w.frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// A whole frame of N idle objects with three components that update (and override nothing
// else: the fixed-step, late-update and GUI passes have nothing to visit), beside its baseline:
// a plain loop of the same virtual calls on the same components (the same objects in the same
// memory), gathered into one list beforehand. The two alternate, each going first every other
// time, so that a busy machine slows both alike; the table's time is of the two together.
void BM_FrameOfIdleObjectsWith3Components(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    World w;
    WorldScope scope(w);
    std::vector<Component*> components;
    for (int i = 0; i < n; ++i) {
        GameObject& o = w.scene().createObject("idle");
        for (int k = 0; k < 3; ++k) components.push_back(o.addComponent<Idle>());
    }
    w.frame(1.0f / 60.0f);
    Clock::duration frames{}, plain{};
    bool frameFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto t0 = Clock::now();
            if ((turn == 0) == frameFirst) {
                w.frame(1.0f / 60.0f);
                frames += Clock::now() - t0;
            } else {
                for (Component* c : components) c->update();
                benchmark::ClobberMemory();
                plain += Clock::now() - t0;
            }
        }
        frameFirst = !frameFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(frames).count() / iterations;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / iterations;
    state.counters["ratio"] = plain.count() > 0 ? static_cast<double>(frames.count()) / static_cast<double>(plain.count()) : 0;
}
BENCHMARK(BM_FrameOfIdleObjectsWith3Components)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A component whose coroutine waits for seconds: the live coroutines of a removal.
class Waiting : public Component {
public:
    Coroutine wait10() { co_await wait(10.0f); }
    void start() override { startCoroutine(wait10()); }
};

// Removing K objects (tagged, each with a live coroutine) at the end of one frame, among 1,000
// objects with coroutines that stay. The time is per removed object: flat when removal is
// linear.
void BM_RemoveObjectsWithCoroutinesLive(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    World w;
    WorldScope scope(w);
    for (int i = 0; i < 1000; ++i) w.scene().createObject("stays").addComponent<Waiting>();
    w.frame(1.0f / 60.0f);
    std::vector<GameObject*> batch;
    for (auto _ : state) {
        state.PauseTiming();
        batch.clear();
        for (int i = 0; i < k; ++i) {
            GameObject& o = w.scene().createObject("goes");
            o.setTag("Enemy");
            o.addComponent<Waiting>();
            batch.push_back(&o);
        }
        w.frame(1.0f / 60.0f);
        for (GameObject* o : batch) destroy(o);
        state.ResumeTiming();
        w.frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * k);
    state.counters["per_removed_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * k,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RemoveObjectsWithCoroutinesLive)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    kv::bench::runBenchmarks(argc, argv, [](const kv::bench::BenchResults& r) {
        const double direct = r.time("BM_DirectVirtualCall") / 5, message = r.time("BM_NamedMessageFiveReceivers") / 5;
        if (direct > 0 && message > 0)
            std::printf("ratio named message / direct virtual call, per receiver: %.2f (target <= 5; %.1f ns per receiver, "
                        "target <= 30)\n",
                        message / direct, message);
        for (const char* n : {"1000", "100000"}) {
            const std::string name = std::string("BM_FrameOfIdleObjectsWith3Components/") + n;
            const auto ratio = r.spreadOf(name, "ratio");
            if (ratio.median > 0)
                std::printf("ratio frame of %s idle objects with 3 components / plain loop of their virtual calls, "
                            "alternating: %s (target <= 2; %.1f us and %.1f us)\n",
                            n, r.counterText(name, "ratio").c_str(), r.counter(name, "frame_us"), r.counter(name, "plain_us"));
        }
        const auto perRemoved = [&](const char* k) {
            return r.counter(std::string("BM_RemoveObjectsWithCoroutinesLive/") + k, "per_removed_ns");
        };
        if (perRemoved("10") > 0 && perRemoved("10000") > 0)
            std::printf("ratio cost per removed object, 10,000 removals / 10 (1,000 coroutines stay live): %.2f "
                        "(target <= 1.5; %.0f ns and %.0f ns)\n",
                        perRemoved("10000") / perRemoved("10"), perRemoved("10000") * 1e9, perRemoved("10") * 1e9);
    });
    return 0;
}
