/*
 * Builds a one-line JSON object as text, where each field call adds a key and a value and returns
 * the same object for chaining.
 */
#include "app/Json.h"

#include <cmath>
#include <cstdio>

namespace kv::app {

std::string JsonLine::quote(std::string_view s) {
    std::string out = "\"";
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass through unchanged instead of
    // comparing below 0x20.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void JsonLine::key(std::string_view k) {
    // The body starts as a lone brace, so a length of 1 means no comma is due yet.
    if (body_.size() > 1) body_ += ',';
    body_ += quote(k);
    body_ += ':';
}

JsonLine& JsonLine::field(std::string_view k, std::string_view v) {
    key(k);
    body_ += quote(v);
    return *this;
}

JsonLine& JsonLine::field(std::string_view k, long long v) {
    key(k);
    body_ += std::to_string(v);
    return *this;
}

JsonLine& JsonLine::field(std::string_view k, double v) {
    key(k);
    // JSON has no NaN or infinity.
    if (!std::isfinite(v)) {
        body_ += "null";
        return *this;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    body_ += buf;
    return *this;
}

JsonLine& JsonLine::field(std::string_view k, bool v) {
    key(k);
    body_ += v ? "true" : "false";
    return *this;
}

// The text goes in unescaped, so the caller must pass valid JSON.
JsonLine& JsonLine::raw(std::string_view k, std::string_view json) {
    key(k);
    body_ += json;
    return *this;
}

} // namespace kv::app
