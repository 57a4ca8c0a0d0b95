#pragma once
// Interned names of messages, operations and inputs. Interning happens once per spelling;
// afterwards a Name compares and hashes as an integer.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

class Name {
public:
    Name() = default;
    Name(std::string_view text) : id_(intern(text)) {}
    Name(const char* text) : id_(intern(text)) {}
    Name(const std::string& text) : id_(intern(text)) {}

    std::uint32_t id() const { return id_; }
    const std::string& str() const;
    bool empty() const { return id_ == 0; }
    bool operator==(const Name&) const = default;
    bool operator<(const Name& o) const { return id_ < o.id_; }

    // Looks a spelling up without adding it; an empty Name when it was never interned.
    static Name find(std::string_view text);

private:
    static std::uint32_t intern(std::string_view text);
    std::uint32_t id_ = 0;
};

} // namespace kv

template <>
struct std::hash<kv::Name> {
    std::size_t operator()(const kv::Name& n) const noexcept { return n.id(); }
};
