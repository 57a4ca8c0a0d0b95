#pragma once
// A room password as the server keeps it: a random salt and SHA-256(salt || password).
// The clear text is dropped as soon as the hash is made and never logged or listed.

#include <array>
#include <cstdint>
#include <string_view>

namespace kv::server {

class PasswordHash {
public:
    static PasswordHash make(std::string_view password);
    // Constant-time comparison, so timing does not tell how much of a guess was right.
    bool matches(std::string_view password) const;

private:
    std::array<std::uint8_t, 16> salt_{};
    std::array<std::uint8_t, 32> digest_{};
};

// SHA-256 of the concatenation of the given parts.
std::array<std::uint8_t, 32> sha256(std::initializer_list<std::string_view> parts);

} // namespace kv::server
