#pragma once
// Private to engine/net: starts the ENet library once per process.

#include <chrono>
#include <cstdint>

namespace kv::net {
// The data of a client's own disconnect: the server tells a goodbye from a lost link by it.
inline constexpr std::uint32_t GoodbyeCode = 0x4B56;
// A goodbye waits this long for the packets before it to be acknowledged.
inline constexpr double CloseLingerSeconds = 1.0;
// False when ENet could not start (then no host can be made).
bool ensureEnet();
// The steady clock in seconds, for the hosts' own timers.
inline double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace kv::net
