/*
 * Creates the named worlds and brings them into one room in stages, each of which must settle
 * before the next begins, while the derived class supplies connecting and waiting.
 */
#include "tests/support/ClientWorlds.h"

namespace kv::test {

ClientWorlds::ClientWorlds(int clients) {
    for (int i = 0; i < clients; ++i) {
        worlds_.push_back(std::make_unique<World>());
        // Makes the new world current while its client is set up.
        WorldScope s(*worlds_.back());
        RoomClient::of(*worlds_.back()).setNickName("player" + std::to_string(i + 1));
    }
}

ClientWorlds::~ClientWorlds() = default;

bool ClientWorlds::joinAll(const std::string& room, int maxPlayers, int players) {
    if (players < 0) players = size();
    for (int i = 0; i < size(); ++i)
        if (!connect(i)) return false;
    if (!settle([&] {
            for (int i = 0; i < size(); ++i)
                if (!client(i).isConnected()) return false;
            return true;
        }))
        return false;
    CreateRoomOptions o;
    o.maxPlayers = maxPlayers;
    client(0).createRoom(room, o);
    if (!settle([&] { return client(0).inRoom(); })) return false;
    // Joining goes by room name, so client 0 must already be in the room. The others enter one at
    // a time, which keeps the order of arrival fixed.
    for (int i = 1; i < players; ++i) {
        client(i).joinRoom(room);
        if (!settle([&] { return client(i).inRoom(); })) return false;
    }
    // Let every client see every player.
    return settle([&] {
        for (int i = 0; i < players; ++i)
            if (client(i).roomPlayerCount() != players) return false;
        return true;
    });
}

} // namespace kv::test
