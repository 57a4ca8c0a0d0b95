#pragma once
// Game clients over real UDP in one process: each a World of its own whose RoomClient talks to
// a real korvane-server (tests/support/ServerProcess), straight or through a UdpProxy. Frames
// run on a fixed step as in LoopbackRoom; the wall clock only decides when packets arrive, so
// every wait is bounded in seconds, with a short sleep between frames.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/client/RoomClient.h"

namespace kv::test {

class UdpRoom {
public:
    // One client per address ("127.0.0.1:PORT"), in order.
    explicit UdpRoom(std::vector<std::string> addresses, float frameSeconds = 1.0f / 60.0f);
    ~UdpRoom();

    World& world(int i) { return *worlds_.at(static_cast<std::size_t>(i)); }
    RoomClient& client(int i) { return RoomClient::of(world(i)); }
    int size() const { return static_cast<int>(worlds_.size()); }

    // One frame on every client, in order, then a millisecond for the network.
    void step();
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Steps until `done` holds or `seconds` of wall time have passed; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, double seconds = 20.0);
    // Connects every client and puts them all in one room named `room` (client 0 creates it).
    bool joinAll(const std::string& room, int maxPlayers = 8);
    void with(int i, const std::function<void()>& fn) {
        WorldScope s(world(i));
        fn();
    }

private:
    float dt_;
    std::vector<std::string> addresses_;
    std::vector<std::unique_ptr<World>> worlds_;
};

} // namespace kv::test
