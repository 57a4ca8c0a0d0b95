/*
 * Checks a text as UTF-8 one code point at a time and refuses it whole at the first malformed
 * sequence or control character. The check reaches strings inside nested arrays by recursion. The
 * escaping function looks at single bytes, so it also takes input that the check refuses.
 */
#include "engine/net/protocol/TextRules.h"

#include <cstdint>

namespace kv::net {

bool isPlainText(std::string_view s, std::size_t maxBytes) {
    if (s.size() > maxBytes) return false;
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<std::uint8_t>(s[i]);
        std::uint32_t cp;
        std::size_t len;
        if (b < 0x80) {
            cp = b, len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, len = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text stops here, before the loop below could read
        // past it.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<std::uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static constexpr std::uint32_t minFor[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0 with len 2, which is below 0x80, so an overlong NUL is refused.
        if (cp < minFor[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return false;
        i += len;
    }
    return true;
}

bool argTextsArePlain(const Arg& a, std::size_t maxBytes) {
    if (const auto* s = a.get<std::string>()) return isPlainText(*s, maxBytes);
    if (const auto* arr = a.get<Arg::Array>()) {
        for (const Arg& e : *arr)
            if (!argTextsArePlain(e, maxBytes)) return false;
    }
    // Values without text, such as numbers and byte strings, pass.
    return true;
}

std::string printable(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        auto c = static_cast<std::uint8_t>(ch);
        // The backslash is escaped too, as \x5c, so a typed "\x0a" cannot pass for an escaped
        // newline.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

} // namespace kv::net
