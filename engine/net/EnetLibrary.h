#pragma once
// Private to engine/net: starts the ENet library once per process.

#include <cstdint>

namespace kv::net {
// The data of a client's own disconnect: the server tells a goodbye from a lost link by it.
inline constexpr std::uint32_t GoodbyeCode = 0x4B56;
// False when ENet could not start (then no host can be made).
bool ensureEnet();
} // namespace kv::net
