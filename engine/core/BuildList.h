#pragma once
// The scenes of the game, by build index and by name. Scene content is a function that
// creates the scene's objects in order.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Scene;

struct SceneEntry {
    int index = -1;
    std::string name;
    std::function<void(Scene&)> build;
};

class BuildList {
public:
    // Sets the scene at `index` (replacing any there).
    static void set(int index, std::string name, std::function<void(Scene&)> build);
    static const SceneEntry* at(int index);
    static const SceneEntry* byName(std::string_view name);
    static int count();
    // The indices in use, rising.
    static std::vector<int> indices();
    static void clear();
};

} // namespace kv
