#pragma once
// One JSON object per line, for the program's event output.

#include <string>
#include <string_view>

namespace kv::app {

class JsonLine {
public:
    JsonLine& field(std::string_view key, std::string_view value);
    JsonLine& field(std::string_view key, const char* value) { return field(key, std::string_view(value)); }
    JsonLine& field(std::string_view key, long long value);
    JsonLine& field(std::string_view key, int value) { return field(key, static_cast<long long>(value)); }
    JsonLine& field(std::string_view key, double value);
    JsonLine& field(std::string_view key, bool value);
    // A value that is already JSON (an array, a nested object).
    JsonLine& raw(std::string_view key, std::string_view json);
    std::string str() const { return body_ + "}"; }

    static std::string quote(std::string_view s);

private:
    void key(std::string_view k);
    std::string body_ = "{";
};

} // namespace kv::app
