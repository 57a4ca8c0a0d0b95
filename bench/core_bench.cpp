// Costs of the engine core's hot paths, each beside a baseline measured in the same run.
// Read the "ratio" counters: they do not depend on the machine's speed.

#include <benchmark/benchmark.h>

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

void BM_FrameOf1000IdleObjectsWith3Components(benchmark::State& state) {
    World w;
    WorldScope scope(w);
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = w.scene().createObject("idle");
        for (int k = 0; k < 3; ++k) o.addComponent<Idle>();
    }
    w.frame(1.0f / 60.0f);
    for (auto _ : state) w.frame(1.0f / 60.0f);
    state.counters["per_component_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * 3000,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf1000IdleObjectsWith3Components);

} // namespace

int main(int argc, char** argv) {
    kv::bench::runBenchmarks(argc, argv, [](const kv::bench::BenchResults& r) {
        const double direct = r.time("BM_DirectVirtualCall") / 5, message = r.time("BM_NamedMessageFiveReceivers") / 5;
        if (direct > 0 && message > 0)
            std::printf("ratio named message / direct virtual call, per receiver: %.2f (target <= 5; %.1f ns per receiver, "
                        "target <= 30)\n",
                        message / direct, message);
    });
    return 0;
}
