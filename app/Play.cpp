#include "app/Play.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include <thread>

#include "app/DesktopControls.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/window/Window.h"
#ifdef KORVANE_HAS_SETTINGS
#include "engine/settings/Settings.h"
#endif

namespace kv::app {

namespace {

std::vector<AgentFactory>& factories() {
    static std::vector<AgentFactory> f;
    return f;
}

std::string fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void writeFields(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& fields) {
    for (auto& [k, v] : fields) out << ' ' << k << ' ' << v;
}

// Opens the window a run asks for: null for a headless run; `failed` when --window was asked for
// and no window could be opened (the reason is logged in one line).
std::unique_ptr<Window> openWindow(const PlayOptions& o, bool& failed) {
    failed = false;
    if (o.display == PlayOptions::Display::Headless) return nullptr;
    if (o.display == PlayOptions::Display::Auto) {
        const char* ci = std::getenv("CI");
        if ((ci && *ci) || !Window::displayNamed()) return nullptr;
    }
    std::string error;
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    auto window = Window::open(wo, error);
    if (!window) {
        if (o.display == PlayOptions::Display::Window) {
            failed = true;
            Log::error("cannot open the window: " + error);
        } else {
            Log::warning("playing headless: " + error);
        }
        return nullptr;
    }
    window->setBindings(desktopControls());
    return window;
}

} // namespace

void addPlayAgent(AgentFactory f) { factories().push_back(std::move(f)); }

int runPlay(const PlayOptions& options, std::ostream& out) {
    bool windowFailed = false;
    // Opened before the world, so a missing display is told before anything is played.
    std::unique_ptr<Window> window = openWindow(options, windowFailed);
    if (windowFailed) return 1;
    PlayOptions o = options;
    o.bot = options.botPlays(window != nullptr);
    if (window && !o.secondsGiven) {
        // A window plays until it is closed, or until its last screenshot is written.
        o.seconds = 1e7;
        if (!o.screenshots.empty()) {
            o.seconds = 0;
            for (const auto& shot : o.screenshots) o.seconds = std::max(o.seconds, shot.seconds);
        }
    }
#ifdef KORVANE_HAS_SETTINGS
    if (!Settings::open(resolveDataDir(o.dataDir))) {
        // The store falls back to memory and says why; the game still runs.
        Log::warning("playing without stored settings");
    }
#endif
    content::registerAll();

    World world;
    WorldScope scope(world);
    Random::seed(o.seed);
    std::vector<std::unique_ptr<PlayAgent>> agents;
    for (auto& f : factories())
        if (auto a = f(o)) agents.push_back(std::move(a));

    if (!world.loadSceneNow(0)) {
        Log::error("the build list has no scene at index 0");
        return 1;
    }
    for (auto& a : agents) a->begin(world);

    // Frames come at --fps, the device's own rate, or at the game's frame-rate cap where that is
    // lower (the menus keep to 60): each frame is as long as the rate it runs at.
    const auto frameRate = [&] {
        const int cap = world.time().targetFrameRate;
        return cap > 0 ? std::min(o.fps, cap) : o.fps;
    };
    // Whole frames at a steady rate add up to the seconds asked for to within this much.
    constexpr double kSlack = 1e-6;
    constexpr double kProgressEvery = 10;
    const auto wallStart = std::chrono::steady_clock::now();
    std::uint64_t frames = 0;
    double simulated = 0;
    double nextProgress = kProgressEvery;
    std::vector<bool> shotTaken(o.screenshots.size(), false);
    int exitCode = 0;
    auto titleSince = wallStart;
    std::uint64_t titleFrames = 0;
    while (simulated + kSlack < o.seconds && !world.quitRequested()) {
        if (window && !window->pollEvents()) break;
        for (auto& a : agents) a->beforeFrame(world);
        const int rate = frameRate();
        world.frame(1.0f / static_cast<float>(rate));
        ++frames;
        simulated += 1.0 / rate;
        for (auto& a : agents) a->afterFrame(world, frames);
        if (window) {
            window->render();
            const double simulatedNow = simulated;
            for (std::size_t i = 0; i < o.screenshots.size(); ++i) {
                if (shotTaken[i] || simulatedNow + 1e-9 < o.screenshots[i].seconds) continue;
                shotTaken[i] = true;
                std::string error;
                if (window->saveScreenshot(o.screenshots[i].file, error)) {
                    if (!o.quiet) out << "screenshot: " << o.screenshots[i].file << " at " << fixed(simulatedNow, 2) << " s\n";
                } else {
                    Log::error(error);
                    exitCode = 2;
                }
            }
            window->present();
            // The game keeps to its frame rate on the wall clock; the title shows the rate drawn.
            ++titleFrames;
            const auto now = std::chrono::steady_clock::now();
            const double sinceTitle = std::chrono::duration<double>(now - titleSince).count();
            if (sinceTitle >= 1.0) {
                window->setTitle("Korvane - " + fixed(static_cast<double>(titleFrames) / sinceTitle, 0) + " fps");
                titleSince = now;
                titleFrames = 0;
            }
            const auto due = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(simulated));
            if (due > now) std::this_thread::sleep_until(due);
        }
        if (simulated + kSlack >= nextProgress) {
            nextProgress += kProgressEvery;
            if (o.quiet || simulated + kSlack >= o.seconds) continue;
            std::vector<std::pair<std::string, std::string>> fields{
                {"scene", std::to_string(world.scene().buildIndex())}};
            for (auto& a : agents) a->progressFields(world, fields);
            out << "progress: " << fixed(simulated, 1) << " s";
            writeFields(out, fields);
            out << '\n' << std::flush;
        }
    }
    for (std::size_t i = 0; i < o.screenshots.size(); ++i)
        if (!shotTaken[i]) {
            Log::error("the screenshot '" + o.screenshots[i].file + "' at " + fixed(o.screenshots[i].seconds, 2) +
                       " s was not written: the run ended first");
            exitCode = 2;
        }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    for (auto& a : agents) a->end(world);
    std::vector<std::pair<std::string, std::string>> fields{
        {"simulated", fixed(simulated, 1) + " s"},
        {"wall", fixed(wall, 3) + " s"},
        {"realtime", fixed(wall > 0 ? simulated / wall : 0.0, 1) + "x"},
        {"frames", std::to_string(frames)},
    };
    for (auto& a : agents) a->summaryFields(world, fields);
    fields.emplace_back("scene", std::to_string(world.scene().buildIndex()) + " " + quoted(world.scene().name()));
    out << "summary:";
    writeFields(out, fields);
    out << '\n' << std::flush;
#ifdef KORVANE_HAS_SETTINGS
    Settings::close();
#endif
    return exitCode;
}

} // namespace kv::app
