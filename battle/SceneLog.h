#pragma once
// Scene-data faults (an empty spawn list, a missing template) are reported once per loaded
// scene, not every time a spawn is asked for.

#include <string_view>

namespace kv {

void warnOncePerScene(std::string_view key, std::string_view text);

} // namespace kv
