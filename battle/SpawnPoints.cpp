#include "battle/SpawnPoints.h"

#include <string>

#include "battle/SceneLog.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace kv {

Transform* randomSpawnPoint(const std::vector<Ref<Transform>>& points, std::string_view what) {
    if (points.empty()) {
        warnOncePerScene("spawn-empty:" + std::string(what),
                  "no " + std::string(what) + " positions in this scene; nothing spawned");
        return nullptr;
    }
    Transform* t = points[static_cast<std::size_t>(Random::range(0, static_cast<int>(points.size())))].get();
    if (!t)
        warnOncePerScene("spawn-gone:" + std::string(what),
                  "a " + std::string(what) + " position is missing; nothing spawned");
    return t;
}

} // namespace kv
