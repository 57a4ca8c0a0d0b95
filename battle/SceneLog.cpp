#include "battle/SceneLog.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"

namespace kv {

namespace {
// The warnings already given in one scene; it goes with the scene.
class SceneWarnings : public Subsystem {
public:
    explicit SceneWarnings(Scene&) {}
    std::set<std::string, std::less<>> given;
};
} // namespace

void warnOncePerScene(std::string_view key, std::string_view text) {
    World* w = World::current();
    if (!w) {
        Log::warning(text);
        return;
    }
    auto& given = w->scene().system<SceneWarnings>().given;
    if (given.emplace(key).second) Log::warning(text);
}

} // namespace kv
