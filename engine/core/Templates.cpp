// Templates by name: one entry per name, a later add replacing the build of an earlier one.
#include "engine/core/Template.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {
struct TemplateStore {
    // A deque keeps its elements in place on push_back, so the pointers in byName and those handed
    // to callers survive later additions.
    std::deque<Template> items;
    std::map<std::string, Template*, std::less<>> byName;
};
TemplateStore& templates() {
    static TemplateStore s;
    return s;
}
} // namespace

const Template* Templates::add(std::string name, std::function<void(GameObject&)> build) {
    TemplateStore& s = templates();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) {
        // Replaced in place: holders of the old pointer get the new build too, and maps keyed by
        // that pointer still match.
        it->second->build = std::move(build);
        return it->second;
    }
    // The name is copied here because the next line moves it into the map key.
    s.items.push_back(Template{name, std::move(build)});
    s.byName.emplace(std::move(name), &s.items.back());
    return &s.items.back();
}

const Template* Templates::find(std::string_view name) {
    TemplateStore& s = templates();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

std::vector<std::string> Templates::names() {
    std::vector<std::string> out;
    for (auto& [n, t] : templates().byName) out.push_back(n);
    return out;
}

} // namespace kv
