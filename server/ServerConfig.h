#pragma once
// Every limit the room server holds, with its default. korvane-server has one option per
// field (ServerOptions.cpp) and lists them all in --help.

#include <cstddef>

namespace kv::server {

struct ServerConfig {
    int maxRooms = 1000;
    int maxPlayersPerRoom = 16;       // a room's player limit is capped at this (and at 64)
    double sessionTimeout = 10.0;     // seconds without a packet before a peer is dropped
    double helloTimeout = 2.0;        // seconds a new connection has to say hello
    double reconnectGrace = 20.0;     // seconds a dropped player's place is kept for it to resume
    std::size_t maxCachedPerRoom = 2048;  // creations plus buffered messages kept for joiners
    std::size_t maxCachedBytesPerRoom = 4 * 1024 * 1024;  // and their encoded size

    // What one peer may make the server hold for it: bytes waiting to go out to it (a joiner's
    // replay is paced within half of it). Over it for longer than slowPeerSeconds, or over
    // twice it at any time, the peer is disconnected as too slow.
    std::size_t peerQueueBytes = 512 * 1024;
    double slowPeerSeconds = 2.0;

    // What one peer may send: messages and bytes a second, with bursts of twice that. Packets
    // over the rate are dropped (one log line per peer per minute).
    double peerMessagesPerSecond = 2000;
    double peerBytesPerSecond = 1024 * 1024;

    // Room joins and creations one peer may try a second (bursts of 4x), and one address
    // (bursts of 4x); wrong passwords one address may give a minute (bursts of half, at least 5).
    // Past them the answer is "too many attempts".
    double joinsPerSecond = 2;
    double addressJoinsPerSecond = 10;
    double wrongPasswordsPerMinute = 10;

    // Refusals and other per-peer lines written to the log a second, at most.
    double logLinesPerSecond = 20;

    double statsInterval = 5.0;       // seconds between statistics pushes to lobby members
    bool log = true;                  // one line per connect, join, leave and rejection
};

} // namespace kv::server
