#pragma once
// Several game clients, each a World of its own, in one process, talking to one room-server
// core through the in-process loopback. step() runs one frame on every client and then lets
// the server read what they sent, so a message sent in frame N arrives in frame N + 1.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/client/RoomClient.h"
#include "server/ServerCore.h"

namespace kv::test {

class LoopbackRoom {
public:
    explicit LoopbackRoom(int clients, float frameSeconds = 1.0f / 60.0f);
    ~LoopbackRoom();

    World& world(int i) { return *worlds_.at(static_cast<std::size_t>(i)); }
    RoomClient& client(int i) { return RoomClient::of(world(i)); }
    int size() const { return static_cast<int>(worlds_.size()); }
    net::LoopbackHub& hub() { return hub_; }
    server::ServerCore& server() { return *core_; }

    // One frame on every client, in order, then the server takes in what they sent.
    void step();
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Steps until `done` holds or `maxFrames` ran; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600);

    // Connects every client and puts them all in one room named `room` (client 0 creates it).
    // Returns false when that did not happen within a few hundred frames.
    bool joinAll(const std::string& room, int maxPlayers = 8);
    // Runs `fn` with client i's world current.
    void with(int i, const std::function<void()>& fn) {
        WorldScope s(world(i));
        fn();
    }

private:
    float dt_;
    double now_ = 0;
    net::LoopbackHub hub_;
    std::unique_ptr<server::ServerCore> core_;
    std::vector<std::unique_ptr<World>> worlds_;
};

} // namespace kv::test
