#pragma once
// Strict number parsing for text from users and files: the whole text must be the number,
// in plain decimal, within [lo, hi]. "7777.9", "0x1F91", " 5", "5s", "nan" and "1e999" are
// all refused, so a typo never turns into a different value.

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace kv {

template <class Int>
bool parseWhole(std::string_view text, Int lo, Int hi, Int& out) {
    Int v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

inline bool parseNumber(std::string_view text, double lo, double hi, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace kv
