#pragma once
// What several room servers share so that they show one lobby: every room's name (unique
// across them), where it is held, and what the lobby shows of it; who is online and in which
// room; each server's counts. A server writes its own part and reads the others'. Without a
// directory a server is alone and its lobby is its own rooms.
//
// Calls are made from the server's loop. Reads of the others' part answer from what the last
// refresh() saw; claims and lookups by name ask the shared store itself.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/protocol/Messages.h"

namespace kv::server {

// One room as the directory lists it.
struct DirectoryRoom {
    std::string location;     // the server holding it: the "host:port" clients connect to
    net::LobbyRef lobby;
    std::uint64_t order = 0;  // creation order across every server: lists go oldest first
    bool listed = false;      // open, visible and not full
    bool randomJoinable = false;  // listed, no password, an actor number left
    net::RoomInfo info;       // what the lobby shows (never the password)
    int worker = -1;          // the core of this process holding it; -1: another server's

    template <class IO> void io(IO& io) {
        std::uint32_t lo = static_cast<std::uint32_t>(order), hi = static_cast<std::uint32_t>(order >> 32);
        io.text(location, net::limits::MaxAddress), io.obj(lobby), io.u32(lo), io.u32(hi);
        io.boolean(listed), io.boolean(randomJoinable), io.obj(info);
        if constexpr (IO::reading) order = (static_cast<std::uint64_t>(hi) << 32) | lo;
    }
};

// One player online on some server: its user id and its room ("" in the lobby).
struct DirectoryPresence {
    std::string userId;
    std::string roomName;
    template <class IO> void io(IO& io) {
        io.text(userId, net::limits::MaxUserId), io.text(roomName, net::limits::MaxRoomName);
    }
};

struct DirectoryCounts {
    std::int32_t peersOnline = 0, rooms = 0, playersInRooms = 0;
};

class Directory {
public:
    virtual ~Directory() = default;

    // Where this server's rooms are: what other servers send their clients to.
    virtual const std::string& self() const = 0;

    // Takes `name` for a room of this server and gives it its place in the order. False with
    // `*error` empty when another server holds the name; with a message when the directory
    // could not be asked.
    virtual bool claim(const std::string& name, std::uint64_t& order, std::string* error) = 0;
    // This server's room changed what the lobby shows of it (or was created).
    virtual void update(const std::string& name, const DirectoryRoom& room) = 0;
    // This server's room is gone; its name is free again.
    virtual void release(const std::string& name) = 0;
    // A room of another server, asked of the shared store now (a join by name).
    virtual std::optional<DirectoryRoom> locate(const std::string& name) = 0;

    // A refresh is due (refresh() would do something).
    virtual bool refreshDue(double now) const = 0;
    // Keeps this server's entries alive and reads the others' when it is time; `presence` and
    // `counts` are this server's now. True when the others' part changed.
    virtual bool refresh(double now, const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) = 0;

    // The other servers' rooms as the last refresh saw them, by name.
    virtual const std::unordered_map<std::string, DirectoryRoom>& others() const = 0;
    // The other servers' players with this user id: the first in a room wins, else any online.
    virtual std::optional<DirectoryPresence> findUser(const std::string& userId) const = 0;
    virtual DirectoryCounts othersCounts() const = 0;

    // The directory wants this server's presence and counts as soon as they change (sibling
    // cores answer friends and counts at once); otherwise at each due refresh.
    virtual bool livePresence() const { return false; }
    // A live directory's way in for them (its refresh() then ignores its presence and counts).
    virtual void publish(const std::vector<DirectoryPresence>& /*presence*/, const DirectoryCounts& /*counts*/) {}
    // The names whose entries in others() may have changed at the last refresh that returned
    // true; null: any of them.
    virtual const std::vector<std::string>* changedNames() const { return nullptr; }
};

} // namespace kv::server
