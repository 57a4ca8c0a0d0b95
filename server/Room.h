#pragma once
// One room of the server: its settings, its players in join order, and what it keeps for
// players who join later (cached creations and buffered messages, in the order they came).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/protocol/Messages.h"
#include "engine/net/protocol/PacketHost.h"
#include "server/PasswordHash.h"

namespace kv::server {

// An encoded packet, shared by the room's cache and every peer that may need it sent again.
using Packet = std::shared_ptr<const std::vector<std::uint8_t>>;

inline Packet packetOf(std::span<const std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

struct RoomMember {
    net::PeerId peer = 0;
    std::int32_t actor = 0;
    bool away = false;  // its link dropped; the place is kept for it to resume
};

struct CachedItem {
    // SceneRemoval: the master removed an object of the scene content; joiners remove it too,
    // until the room loads another scene. PartRemoval: a part of a creation (one of its views
    // after the first) was removed; joiners remove it too, for as long as the creation stays.
    enum class Kind : std::uint8_t { Creation, Message, SceneRemoval, PartRemoval } kind = Kind::Message;
    std::int32_t owner = 0;              // the creator, or the sender of a message
    std::vector<std::int32_t> viewIds;   // a creation's views; a message's one view
    Packet packet;                       // what a joiner is sent, encoded once
    std::uint64_t seq = 0;               // the room's count of cached items when it came: a replay's place
    // A creation that belongs to the room: it stays when its creator leaves, and the master
    // client of the moment controls it.
    bool roomObject = false;
};

struct Room {
    std::string name;
    net::LobbyRef lobby;
    std::uint64_t order = 0;  // creation order: lists and random joins go oldest first
    std::int32_t maxPlayers = 0;
    bool open = true, visible = true, publishUserId = false;
    net::PropList props;
    std::vector<std::string> lobbyKeys;
    std::optional<PasswordHash> password;
    std::vector<RoomMember> members;  // join order
    std::int32_t nextActor = 1;
    std::int32_t master = 0;
    net::SceneRef scene;
    std::vector<CachedItem> cache;  // in `seq` order
    std::uint64_t nextSeq = 1;
    std::unordered_map<std::int32_t, std::int32_t> viewOwners;  // views of live creations -> creator (0: the room's)
    std::optional<net::RoomInfo> lastListed;  // what the lobby was last told

    std::size_t cacheBytes() const {
        std::size_t n = 0;
        for (const CachedItem& c : cache) n += c.packet->size();
        return n;
    }
    bool full() const { return maxPlayers > 0 && static_cast<std::int32_t>(members.size()) >= maxPlayers; }
    bool listed() const { return visible && open && !full(); }
    net::PropList listedProps() const;
    net::RoomInfo info() const;
    const RoomMember* member(std::int32_t actor) const;
    std::int32_t lowestActor() const;
    // The lowest actor whose link is up; 0 when every member is away.
    std::int32_t lowestPresentActor() const;
    // Who controls a view of a live creation: its creator, or the master client for a room
    // object; 0 for a view that is no live creation's.
    std::int32_t controllerOf(std::int32_t viewId) const;
    std::int32_t controllerOf(const CachedItem& creation) const { return creation.roomObject ? master : creation.owner; }
    void keep(CachedItem item) {
        item.seq = nextSeq++;
        cache.push_back(std::move(item));
    }
};

} // namespace kv::server
