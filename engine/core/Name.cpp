/*
 * Gives each distinct spelling a permanent id, its index in one process-wide table; intern adds
 * unseen text, while find only looks it up.
 */
#include "engine/core/Name.h"

#include <deque>
#include <unordered_map>

namespace kv {
namespace {

struct NameTable {
    // The map's keys view these strings, so they must never move: a deque keeps its elements in
    // place as it grows at the end. Slot 0 is the empty name.
    std::deque<std::string> spellings{std::string()};
    std::unordered_map<std::string_view, std::uint32_t> ids{{std::string_view(), 0u}};
};

NameTable& table() {
    static NameTable t;
    return t;
}

} // namespace

std::uint32_t Name::intern(std::string_view text) {
    NameTable& t = table();
    auto it = t.ids.find(text);
    if (it != t.ids.end()) return it->second;
    t.spellings.emplace_back(text);
    auto id = static_cast<std::uint32_t>(t.spellings.size() - 1);
    t.ids.emplace(std::string_view(t.spellings.back()), id);
    return id;
}

const std::string& Name::str() const { return table().spellings[id_]; }

Name Name::find(std::string_view text) {
    NameTable& t = table();
    auto it = t.ids.find(text);
    Name n;
    if (it != t.ids.end()) n.id_ = it->second;
    return n;
}

} // namespace kv
