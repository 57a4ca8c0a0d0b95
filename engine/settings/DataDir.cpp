/*
 * Picks the data folder from the first source that gives one, without creating it or checking that
 * it exists.
 */
#include "engine/settings/Settings.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace kv {
namespace fs = std::filesystem;

namespace {

// An unset variable reads like an empty one. The view points into the environment and owns
// nothing.
std::string_view env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

fs::path homeDir() {
    if (std::string_view home = env("HOME"); !home.empty()) return fs::path(home);
    // Without HOME the user database is asked, and the working directory is the last resort.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
    return fs::path(".");
}

} // namespace

fs::path resolveDataDir(std::string_view explicitDir) {
    if (!explicitDir.empty()) return fs::path(explicitDir);
    if (std::string_view dir = env("KORVANE_DATA_DIR"); !dir.empty()) return fs::path(dir);
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (std::string_view xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "korvane";
    return homeDir() / ".local" / "share" / "korvane";
}

} // namespace kv
