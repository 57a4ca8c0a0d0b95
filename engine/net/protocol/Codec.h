#pragma once
// Turning messages into packets and back. Decoding never throws and never reads out of
// bounds: a malformed packet is a false return with a short reason.

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/net/protocol/Messages.h"

namespace kv::net {

constexpr std::uint8_t ClientTypeBase = 1;
constexpr std::uint8_t ServerTypeBase = 64;

namespace detail {
template <class T, class V>
struct IndexIn;
template <class T, class... Ts>
struct IndexIn<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<T, Ts>...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (same[i]) return i;
        return sizeof...(Ts);
    }();
};
} // namespace detail

// The type byte of message struct T.
template <class T>
constexpr std::uint8_t messageType() {
    constexpr std::size_t c = detail::IndexIn<T, ClientMessage>::value;
    if constexpr (c < std::variant_size_v<ClientMessage>) {
        return static_cast<std::uint8_t>(ClientTypeBase + c);
    } else {
        constexpr std::size_t s = detail::IndexIn<T, ServerMessage>::value;
        static_assert(s < std::variant_size_v<ServerMessage>, "not a protocol message");
        return static_cast<std::uint8_t>(ServerTypeBase + s);
    }
}

std::uint8_t messageType(const ClientMessage& m);
std::uint8_t messageType(const ServerMessage& m);
// "CreateRoom", "Message", ... or "unknown", for logs.
const char* messageName(std::uint8_t type);

// Appends the packet to `out` (cleared first). False when a field is over its bound; `error`
// then says which kind.
bool encode(const ClientMessage& m, std::vector<std::uint8_t>& out, std::string* error = nullptr);
bool encode(const ServerMessage& m, std::vector<std::uint8_t>& out, std::string* error = nullptr);

bool decode(std::span<const std::uint8_t> packet, ClientMessage& out, std::string* error = nullptr);
bool decode(std::span<const std::uint8_t> packet, ServerMessage& out, std::string* error = nullptr);

// The encoded size of a property list (for the server's per-room and per-player budgets).
std::size_t encodedSize(const PropList& props);

} // namespace kv::net
