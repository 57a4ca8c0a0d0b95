/*
 * Keeps the process-wide table of scenes by build index, made on first use and sorted by index,
 * and looks entries up in it.
 */
#include "engine/core/BuildList.h"

#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {
std::map<int, SceneEntry>& scenes() {
    static std::map<int, SceneEntry> s;
    return s;
}
} // namespace

void BuildList::set(int index, std::string name, std::function<void(Scene&)> build) {
    scenes()[index] = SceneEntry{index, std::move(name), std::move(build)};
}
// The pointer survives other scenes being set, since map nodes don't move, but not clear().
const SceneEntry* BuildList::at(int index) {
    auto it = scenes().find(index);
    return it == scenes().end() ? nullptr : &it->second;
}
const SceneEntry* BuildList::byName(std::string_view name) {
    // Indices are walked upwards, so of two scenes sharing a name the lower index wins.
    for (auto& [i, e] : scenes())
        if (e.name == name) return &e;
    return nullptr;
}
int BuildList::count() { return static_cast<int>(scenes().size()); }
std::vector<int> BuildList::indices() {
    std::vector<int> out;
    for (auto& [i, e] : scenes()) out.push_back(i);
    return out;
}
void BuildList::clear() { scenes().clear(); }

} // namespace kv
