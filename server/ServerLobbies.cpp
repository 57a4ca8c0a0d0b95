// Lobby membership, the room listings lobby members are sent (whole on entry, changes after
// each request), and the statistics pushed to them.

#include "server/ServerCore.h"

#include "engine/net/protocol/TextRules.h"
#include "server/LobbyFilter.h"

namespace kv::server {

using namespace kv::net;

void ServerCore::enterLobby(Peer& p, const LobbyRef& lobby) {
    leaveLobby(p);
    p.lobby = lobby;
    lobbyMembers_[keyOf(lobby)].insert(p.id);
}

void ServerCore::leaveLobby(Peer& p) {
    if (!p.lobby) return;
    auto it = lobbyMembers_.find(keyOf(*p.lobby));
    if (it != lobbyMembers_.end()) {
        it->second.erase(p.id);
        if (it->second.empty()) lobbyMembers_.erase(it);
    }
    p.lobby.reset();
}

void ServerCore::noteListing(Room& r) {
    std::optional<RoomInfo> now;
    if (r.listed() && rooms_.count(r.name)) now = r.info();
    if (now == r.lastListed) return;
    if (!now && !r.lastListed) return;
    RoomInfo entry;
    if (now) {
        entry = *now;
    } else {
        entry.name = r.name;
        entry.removed = true;
    }
    r.lastListed = now;
    if (r.lobby.kind == LobbyKind::Default) pendingListings_[keyOf(r.lobby)][r.name] = std::move(entry);
}

void ServerCore::flushLobbyUpdates() {
    for (auto& [key, changes] : pendingListings_) {
        auto members = lobbyMembers_.find(key);
        if (members == lobbyMembers_.end() || members->second.empty()) continue;
        std::vector<PeerId> to(members->second.begin(), members->second.end());
        s2c::RoomList list;
        for (auto& [name, info] : changes) {
            list.rooms.push_back(std::move(info));
            if (list.rooms.size() == limits::MaxRoomsListed) {
                sendTo(to, list);
                list.rooms.clear();
            }
        }
        if (!list.rooms.empty()) sendTo(to, list);
    }
    pendingListings_.clear();
}

void ServerCore::sendFullList(Peer& p, const LobbyRef& lobby) {
    s2c::RoomList list;
    list.full = true;
    for (auto& [order, r] : roomOrder_) {
        if (!(r->lobby == lobby) || !r->listed()) continue;
        list.rooms.push_back(r->info());
        if (list.rooms.size() == limits::MaxRoomsListed) {
            send(p.id, list);
            list.rooms.clear();
            list.full = false;
        }
    }
    if (!list.rooms.empty() || list.full) send(p.id, list);
}

ServerStats ServerCore::stats() const {
    ServerStats s;
    for (const auto& [id, p] : peers_) {
        if (p.hold == Peer::Hold::Away) ++s.playersAway;
        else if (p.hello && !p.closing) ++s.peersOnline;
    }
    s.rooms = static_cast<int>(rooms_.size());
    for (const auto& [name, r] : rooms_) s.playersInRooms += static_cast<int>(r->members.size());
    return s;
}

void ServerCore::pushStats(bool force) {
    lastStatsPush_ = now_;
    ServerStats s = stats();
    if (!force && s.peersOnline == lastStats_.peersOnline && s.rooms == lastStats_.rooms &&
        s.playersInRooms == lastStats_.playersInRooms)
        return;
    lastStats_ = s;
    std::vector<PeerId> to;
    for (const auto& [key, members] : lobbyMembers_) to.insert(to.end(), members.begin(), members.end());
    sendTo(to, s2c::AppStats{s.peersOnline, s.rooms, s.playersInRooms});
}

LobbyRef ServerCore::lobbyFor(const Peer& p, const std::optional<LobbyRef>& asked) const {
    if (asked) return *asked;
    if (p.lobby) return *p.lobby;
    return LobbyRef{};
}

void ServerCore::on(Peer& p, const c2s::JoinLobby& m) {
    if (p.room) return fail<c2s::JoinLobby>(p, ErrorCode::BadRequest, "already in a room");
    if (!isPlainText(m.lobby.name, limits::MaxLobbyName))
        return fail<c2s::JoinLobby>(p, ErrorCode::BadRequest, "bad lobby name");
    enterLobby(p, m.lobby);
    send(p.id, s2c::JoinedLobby{m.lobby});
    ServerStats s = stats();
    send(p.id, s2c::AppStats{s.peersOnline, s.rooms, s.playersInRooms});
    if (m.lobby.kind == LobbyKind::Default) sendFullList(p, m.lobby);
}

void ServerCore::on(Peer& p, const c2s::LeaveLobby&) {
    if (!p.lobby) return fail<c2s::LeaveLobby>(p, ErrorCode::BadRequest, "not in a lobby");
    leaveLobby(p);
    send(p.id, s2c::LeftLobby{});
}

void ServerCore::on(Peer& p, const c2s::GetRoomList& m) {
    LobbyRef lobby = lobbyFor(p, m.lobby);
    std::optional<LobbyFilter> filter;
    if (!m.filter.empty()) {
        std::string err;
        filter = LobbyFilter::parse(m.filter, &err);
        if (!filter) return fail<c2s::GetRoomList>(p, ErrorCode::BadRequest, "bad filter " + err);
    }
    s2c::RoomList list;
    list.full = true;
    for (auto& [order, r] : roomOrder_) {
        if (!(r->lobby == lobby) || !r->listed()) continue;
        RoomInfo info = r->info();
        if (filter && !filter->matches(info.props)) continue;
        list.rooms.push_back(std::move(info));
        if (list.rooms.size() == limits::MaxRoomsListed) break;
    }
    send(p.id, list);
}

} // namespace kv::server
