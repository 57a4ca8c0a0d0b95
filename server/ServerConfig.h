#pragma once

#include <cstddef>

namespace kv::server {

struct ServerConfig {
    int maxRooms = 1000;
    int maxPlayersPerRoom = 16;       // a room's player limit is capped at this (and at 64)
    double sessionTimeout = 10.0;     // seconds without a packet before a peer is dropped
    std::size_t maxCachedPerRoom = 2048;  // creations plus buffered messages kept for joiners
    std::size_t maxCachedBytesPerRoom = 4 * 1024 * 1024;  // and their encoded size
    double statsInterval = 5.0;       // seconds between statistics pushes to lobby members
    bool log = true;                  // one line per connect, join, leave and rejection
};

} // namespace kv::server
