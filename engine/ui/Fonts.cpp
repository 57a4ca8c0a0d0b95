/*
 * Keeps one table from font names to files, shared by all callers.
 */
#include "engine/ui/Fonts.h"

#include <map>

namespace kv {

namespace {
// The transparent comparison lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& registry() {
    static std::map<std::string, std::string, std::less<>> fonts;
    return fonts;
}
} // namespace

void Fonts::add(std::string_view name, std::string_view file) { registry()[std::string(name)] = std::string(file); }

std::string Fonts::file(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? std::string() : it->second;
}

} // namespace kv
