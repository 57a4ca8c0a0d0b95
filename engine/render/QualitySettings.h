#pragma once
// Graphics quality levels of the current world: "Low", "Medium", "High" (level 2 at start).

#include <string>
#include <vector>

namespace kv {

class QualitySettings {
public:
    static std::vector<std::string> names();
    static int getQualityLevel();
    // A level outside the list is reported and ignored.
    static void setQualityLevel(int level, bool applyExpensiveChanges = true);
    // 0 turns vertical sync off; 1 waits for every screen refresh (the start value).
    static int vSyncCount();
    static void setVSyncCount(int count);
};

} // namespace kv
