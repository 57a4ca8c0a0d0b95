/*
 * Gives the game static access to the current world: cap, quit and last URL are kept by World, the
 * data path override in a slot here.
 */
#include "engine/render/Application.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"

namespace kv {
namespace {

struct ApplicationState {
    std::optional<std::string> dataPath;
};

// Plain per-world state: a class-wide slot, not a subsystem, as it has no frame hooks.
ClassWide<ApplicationState> applicationState;

ApplicationState& state() { return applicationState.get(); }

} // namespace

int Application::targetFrameRate() { return World::current()->time().targetFrameRate; }
// Zero and negative values are stored as -1, so setting 0 reads back as -1.
void Application::setTargetFrameRate(int fps) { World::current()->time().targetFrameRate = fps <= 0 ? -1 : fps; }

void Application::quit() { World::current()->quit(); }

void Application::openURL(const std::string& url) {
    World::current()->lastOpenedUrl = url;
    Log::info("open URL: " + url);
}

std::string Application::persistentDataPath() {
    ApplicationState& s = state();
    // An override wins even when empty, because the optional is tested, not its text; the settings
    // file's folder comes next.
    if (s.dataPath) return *s.dataPath;
    std::filesystem::path file = Settings::path();
    if (!file.empty()) return file.parent_path().string();
    return resolveDataDir("").string();
}

void Application::setPersistentDataPath(std::string path) { state().dataPath = std::move(path); }

} // namespace kv
