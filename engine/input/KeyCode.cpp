/*
 * Maps key codes to names and back through one table, built on first use and indexed by the enum's
 * value. The forward lookup is a bounds-checked index, the reverse one a linear scan.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <string>

namespace kv {
namespace {

const std::array<std::string, keyCodeCount>& names() {
    static const std::array<std::string, keyCodeCount> table = [] {
        std::array<std::string, keyCodeCount> t;
        t[0] = "None";
        for (int i = 0; i < 26; ++i) t[static_cast<int>(KeyCode::A) + i] = std::string(1, static_cast<char>('A' + i));
        for (int i = 0; i < 10; ++i) t[static_cast<int>(KeyCode::Alpha0) + i] = "Alpha" + std::to_string(i);
        const char* named[] = {"Space",     "Escape",     "Return",      "Tab",          "Backspace", "Delete",
                               "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",   "RightAlt",
                               "UpArrow",   "DownArrow",  "LeftArrow",   "RightArrow"};
        // These sixteen names fill consecutive slots from Space to RightArrow, so their order must
        // match the enum's; swapping two would mislabel both keys.
        int at = static_cast<int>(KeyCode::Space);
        for (const char* n : named) t[at++] = n;
        for (int i = 0; i < 12; ++i) t[static_cast<int>(KeyCode::F1) + i] = std::string("F").append(std::to_string(i + 1));
        for (int i = 0; i < 7; ++i) t[static_cast<int>(KeyCode::Mouse0) + i] = std::string("Mouse").append(std::to_string(i));
        return t;
    }();
    return table;
}

} // namespace

std::string_view keyName(KeyCode k) {
    int i = static_cast<int>(k);
    if (i < 0 || i >= keyCodeCount) return names()[0];
    return names()[i];
}

KeyCode keyFromName(std::string_view name) {
    const auto& t = names();
    // Starts past None, so the text "None" and an unknown name both give KeyCode::None. Case
    // matters.
    for (int i = 1; i < keyCodeCount; ++i)
        if (t[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

} // namespace kv
