#pragma once
// Private to engine/net: starts the ENet library once per process.

namespace kv::net {
// False when ENet could not start (then no host can be made).
bool ensureEnet();
} // namespace kv::net
