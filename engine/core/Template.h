#pragma once
// Templates: named functions that build an object tree. Registered once per process, so a
// networked creation by name finds the same template on every client.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class GameObject;

struct Template {
    std::string name;
    // Fills in the root (already named after the template) and creates its children.
    std::function<void(GameObject& root)> build;
};

class Templates {
public:
    // Registers or replaces the template of that name; the returned pointer stays valid.
    static const Template* add(std::string name, std::function<void(GameObject&)> build);
    static const Template* find(std::string_view name);
    static std::vector<std::string> names();
};

} // namespace kv
