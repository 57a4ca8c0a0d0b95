// Drawing the offline battle beside simulating it: battle map 2 after the countdown (the
// soldier, the vehicle, the enemy, the crates, the lying weapons, the buildings and the battle
// screen) in a 1280 x 720 window, drawn by the GL backend and waited for until the picture is
// finished. Without a display the window is SDL's off-screen one on the same rasteriser.
//
//   BM_SimulateBattleFrame  one frame of the world (the baseline)
//   BM_DrawBattleFrame      drawing that frame: every camera, the canvases and the GUI
//
// The lines after the table give the draw cost against the simulation, the draw calls of the
// frame, and the frame rate the window holds with both.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/BenchResults.h"
#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/window/gl/GlRenderer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/window/Window.h"

using namespace kv;

namespace {

// One window for the program; each benchmark plays a fresh battle in it, so both measure the
// same minute of battle whatever ran before.
Window* sharedWindow() {
    static std::unique_ptr<Window> window = [] {
        Settings::openInMemory();
        content::registerAll();
        std::string error;
        WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.offscreen = true;
        auto w = Window::open(o, error);
        if (!w) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return w;
    }();
    return window.get();
}

struct Battle {
    Window* window = sharedWindow();
    World world;
    WorldScope scope{world};
    bool ok = false;

    Battle() {
        if (!window) return;
        Random::seed(1);
        world.loadSceneNow(0);
        // The menu shows once its loading screen has gone.
        for (int i = 0; i < 5 * 60 && !world.scene().find("Offline"); ++i) step(1);
        press("Offline");
        press("Start");
        for (int i = 0; i < 5 * 60 && world.scene().buildIndex() != 2; ++i) step(1);
        step(2);
        press("Ready Button");
        step(4 * 60);
        ok = world.scene().buildIndex() == 2;
    }
    void press(const char* name) {
        if (GameObject* o = world.scene().find(name))
            if (auto* b = o->getComponent<Button>()) b->click();
        step(1);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            window->pollEvents();
            world.frame(1.0f / 60.0f);
        }
    }
};

// A minute of battle per run, frame by frame.
constexpr int kFrames = 3600;

void BM_SimulateBattleFrame(benchmark::State& state) {
    Battle b;
    if (!b.ok) {
        state.SkipWithError("no battle");
        return;
    }
    for (auto _ : state) b.step(1);
}
BENCHMARK(BM_SimulateBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

void BM_DrawBattleFrame(benchmark::State& state) {
    Battle b;
    if (!b.ok) {
        state.SkipWithError("no battle");
        return;
    }
    int worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.step(1);
        state.ResumeTiming();
        b.window->render();
        b.window->renderer().finish();
        b.window->present();
        worst = std::max(worst, b.window->renderer().stats().drawCalls);
    }
    const auto& s = b.window->renderer().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["most_draw_calls"] = worst;
    state.counters["instances"] = s.instances;
    state.counters["glyphs"] = s.glyphs;
    state.counters["cameras"] = s.cameras;
}
BENCHMARK(BM_DrawBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames / 4);

} // namespace

int main(int argc, char** argv) {
    kv::bench::runBenchmarks(argc, argv, [](const kv::bench::BenchResults& r) {
        const double sim = r.time("BM_SimulateBattleFrame"), draw = r.time("BM_DrawBattleFrame");
        std::printf("draw / simulate: %.2f (drawing the battle frame at 1280x720 against simulating it)\n", r.ratio("BM_DrawBattleFrame", "BM_SimulateBattleFrame"));
        std::printf("draw calls per battle frame: %.0f, at most %.0f (target: a few dozen), shapes drawn: %.0f\n",
                    r.counter("BM_DrawBattleFrame", "draw_calls"), r.counter("BM_DrawBattleFrame", "most_draw_calls"),
                    r.counter("BM_DrawBattleFrame", "instances"));
        if (sim + draw > 0)
            std::printf("frames a second with both: %.0f (target 60 on this machine's software rasteriser)\n", 1000.0 / (sim + draw));
    });
    return 0;
}
