#pragma once
// Several game clients in one process, each a World of its own with its RoomClient: what the
// in-process loopback room (LoopbackRoom) and the room over real UDP (UdpRoom) share. They
// differ in how a client connects and in what one step and a bounded wait are.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/client/RoomClient.h"

namespace kv::test {

class ClientWorlds {
public:
    virtual ~ClientWorlds();
    ClientWorlds(const ClientWorlds&) = delete;
    ClientWorlds& operator=(const ClientWorlds&) = delete;

    World& world(int i) { return *worlds_.at(static_cast<std::size_t>(i)); }
    RoomClient& client(int i) { return RoomClient::of(world(i)); }
    int size() const { return static_cast<int>(worlds_.size()); }

    // One frame on every client, in order, and whatever the network does after it.
    virtual void step() = 0;
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Connects every client and puts the first `players` (all when < 0) in one room named `room`
    // (client 0 creates it); the others wait connected, to join later. Returns false when that
    // did not happen within the room's bounded wait.
    bool joinAll(const std::string& room, int maxPlayers = 8, int players = -1);
    // Runs `fn` with client i's world current.
    void with(int i, const std::function<void()>& fn) {
        WorldScope s(world(i));
        fn();
    }

protected:
    // `clients` worlds, named player1, player2, ...
    explicit ClientWorlds(int clients);
    virtual bool connect(int i) = 0;
    // Steps until `done` holds, within the room's bound; returns whether it held.
    virtual bool settle(const std::function<bool()>& done) = 0;
    void dropWorlds() { worlds_.clear(); }

private:
    std::vector<std::unique_ptr<World>> worlds_;
};

} // namespace kv::test
