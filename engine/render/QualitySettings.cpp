/*
 * Keeps the quality level and vertical sync count in one state slot per world, which the accessors
 * share. Bad input is treated in two ways: an unknown level leaves the old one in force, while a
 * sync count is forced into range.
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kv {
namespace {

struct QualityState {
    std::vector<std::string> names{"Low", "Medium", "High"};
    // An index into names, so it must stay below the list's size.
    int level = 2;
    int vSync = 1;
};

// Plain per-world state: a class-wide slot, not a subsystem, as it has no frame hooks.
ClassWide<QualityState> qualityState;

QualityState& state() { return qualityState.get(); }

} // namespace

// Returns a copy, so changing the result does not alter the world's list.
std::vector<std::string> QualitySettings::names() { return state().names; }
int QualitySettings::getQualityLevel() { return state().level; }

void QualitySettings::setQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    QualityState& s = state();
    if (level < 0 || level >= static_cast<int>(s.names.size())) {
        Log::error("quality level " + std::to_string(level) + " does not exist");
        return;
    }
    s.level = level;
}

int QualitySettings::vSyncCount() { return state().vSync; }
// Limits the count to 0 through 4: -1 becomes 0 and 9 becomes 4.
void QualitySettings::setVSyncCount(int count) { state().vSync = count < 0 ? 0 : (count > 4 ? 4 : count); }

} // namespace kv
