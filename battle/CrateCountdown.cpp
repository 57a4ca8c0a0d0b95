/*
 * Counts one crate use and, when the count reaches zero, spawns a full set through the caller's
 * function.
 */
#include "battle/CrateCountdown.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace kv {

bool countCrateUse(int& counter, const std::vector<Ref<Transform>>& positions, bool canSpawn,
                   const CrateSpawner& spawn, std::string_view kind) {
    constexpr std::size_t kCrates = 4;
    bool placesOk = positions.size() >= kCrates;
    // All four places are checked before the counter changes, so a set never appears in part.
    for (std::size_t i = 0; placesOk && i < kCrates; ++i) placesOk = static_cast<bool>(positions[i]);
    if (!placesOk || !canSpawn) {
        Log::oncePerScene(LogLevel::Warning, "crates:" + std::string(kind),
                  std::string(kind) + " crates need a template and four positions; none spawned");
        return false;
    }
    // From 0 a use spawns and leaves 4; the next uses give 3, 2, 1, then 0, which spawns again.
    if (counter > 0) --counter;
    if (counter != 0) return false;
    for (std::size_t i = 0; i < kCrates; ++i) spawn(positions[i]->position(), positions[i]->rotation());
    counter += 4;
    return true;
}

} // namespace kv
