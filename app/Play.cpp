#include "app/Play.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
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

} // namespace

void addPlayAgent(AgentFactory f) { factories().push_back(std::move(f)); }

int runPlay(const PlayOptions& o, std::ostream& out) {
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

    const float dt = 1.0f / static_cast<float>(o.fps);
    const auto totalFrames = static_cast<std::uint64_t>(std::llround(o.seconds * o.fps));
    const auto framesPerProgress = static_cast<std::uint64_t>(10 * o.fps);
    const auto wallStart = std::chrono::steady_clock::now();
    std::uint64_t frames = 0;
    while (frames < totalFrames && !world.quitRequested()) {
        for (auto& a : agents) a->beforeFrame(world);
        world.frame(dt);
        ++frames;
        for (auto& a : agents) a->afterFrame(world, frames);
        if (!o.quiet && frames % framesPerProgress == 0 && frames < totalFrames) {
            std::vector<std::pair<std::string, std::string>> fields{
                {"scene", std::to_string(world.scene().buildIndex())}};
            for (auto& a : agents) a->progressFields(world, fields);
            out << "progress: " << fixed(static_cast<double>(frames) / o.fps, 1) << " s";
            writeFields(out, fields);
            out << '\n' << std::flush;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double simulated = static_cast<double>(frames) / o.fps;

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
    return 0;
}

} // namespace kv::app
