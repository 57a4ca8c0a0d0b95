/*
 * Picks a list entry by random index and resolves it to a transform. Both failures return null,
 * with a warning keyed by `what` so that each kind of position is reported separately.
 */
#include "battle/SpawnPoints.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace kv {

Transform* randomSpawnPoint(const std::vector<Ref<Transform>>& points, std::string_view what) {
    if (points.empty()) {
        Log::oncePerScene(LogLevel::Warning, "spawn-empty:" + std::string(what),
                  "no " + std::string(what) + " positions in this scene; nothing spawned");
        return nullptr;
    }
    // The upper bound is exclusive: 4 points give an index from 0 to 3. A missing entry is not
    // drawn again.
    Transform* t = points[static_cast<std::size_t>(Random::range(0, static_cast<int>(points.size())))].get();
    if (!t)
        Log::oncePerScene(LogLevel::Warning, "spawn-gone:" + std::string(what),
                  "a " + std::string(what) + " position is missing; nothing spawned");
    return t;
}

} // namespace kv
