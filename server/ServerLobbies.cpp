// Lobby membership, the room listings lobby members are sent (whole on entry, changes after
// each request), and the statistics pushed to them.

#include "server/ServerCore.h"

#include <algorithm>

#include "engine/net/protocol/TextRules.h"
#include "server/LobbyFilter.h"

namespace kv::server {

using namespace kv::net;

// Moves the peer rather than adding a second membership, so an id is in at most one lobby's set
// and `p.lobby` names that set. `lobby` must not refer to `p.lobby` itself, because leaveLobby
// resets that before it is read here.
void ServerCore::enterLobby(Peer& p, const LobbyRef& lobby) {
    leaveLobby(p);
    p.lobby = lobby;
    lobbyMembers_[keyOf(lobby)].insert(p.id);
}

// Does nothing outside a lobby. The key comes from `p.lobby`, so the reset has to come last. A set
// that becomes empty is erased, which keeps lobby names that clients once used from piling up in
// the map.
void ServerCore::leaveLobby(Peer& p) {
    if (!p.lobby) return;
    auto it = lobbyMembers_.find(keyOf(*p.lobby));
    if (it != lobbyMembers_.end()) {
        it->second.erase(p.id);
        if (it->second.empty()) lobbyMembers_.erase(it);
    }
    p.lobby.reset();
}

// Compares what lobby members may see of the room now with `r.lastListed` and queues the
// difference for flushLobbyUpdates. A room that closes is announced as removed only if it has
// already left `rooms_`, while `r` itself must still be alive.
void ServerCore::noteListing(Room& r) {
    std::optional<RoomInfo> now;
    bool exists = rooms_.count(r.name) > 0;
    if (r.listed() && exists) now = r.info();
    // Runs before the comparison below, so the directory gets the entry even when the listing is
    // the same, and an unlisted room is still published, with `listed` false.
    if (directory_ && exists) {
        DirectoryRoom d;
        d.location = directory_->self();
        d.lobby = r.lobby;
        d.order = r.order;
        d.listed = now.has_value();
        // A password or used-up actor numbers keep a listed room out of random joins without
        // taking it off the list.
        d.randomJoinable = d.listed && !r.password && r.nextActor <= limits::MaxActorNumber;
        d.info = r.info();
        directory_->update(r.name, d);
    }
    // Two empty optionals are equal too, so a room that was hidden and still is queues nothing.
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
    // Queued by name, so later changes before a flush replace earlier ones: a room listed and then
    // closed goes out as one removal. Changes in other kinds of lobby are not pushed; their
    // members ask with GetRoomList.
    if (r.lobby.kind == LobbyKind::Default) pendingListings_[keyOf(r.lobby)][r.name] = std::move(entry);
}

void ServerCore::flushLobbyUpdates() {
    for (auto& [key, changes] : pendingListings_) {
        auto members = lobbyMembers_.find(key);
        // Without members the changes are simply dropped: whoever enters a Default lobby later
        // gets the whole list from JoinLobby.
        if (members == lobbyMembers_.end() || members->second.empty()) continue;
        std::vector<PeerId> to(members->second.begin(), members->second.end());
        s2c::RoomList list;
        for (auto& [name, info] : changes) {
            list.rooms.push_back(std::move(info));
            // Splits long lists: with a limit of N, 2N + 1 changes go out as N, N and 1. Moving
            // the entries out is fine because the whole queue is cleared at the end.
            if (list.rooms.size() == limits::MaxRoomsListed) {
                sendTo(to, list);
                list.rooms.clear();
            }
        }
        if (!list.rooms.empty()) sendTo(to, list);
    }
    pendingListings_.clear();
}

// The pointers in the result lead into this server's rooms and the directory's entries, so use it
// before either changes.
std::vector<ServerCore::ListedRoom> ServerCore::listedRooms(const LobbyRef& lobby) const {
    std::vector<ListedRoom> out;
    for (const auto& [order, r] : roomOrder_)
        if (r->lobby == lobby && r->listed()) out.push_back({order, r, nullptr});
    if (!directory_) return out;
    std::size_t local = out.size();
    for (const auto& [name, d] : directory_->others())
        if (d.listed && d.lobby == lobby && !rooms_.count(name)) out.push_back({d.order, nullptr, &d});
    // `roomOrder_` already yields local rooms in ascending order; sorting is needed only once
    // remote ones were appended.
    if (out.size() > local)
        std::sort(out.begin(), out.end(), [](const ListedRoom& a, const ListedRoom& b) { return a.order < b.order; });
    return out;
}

void ServerCore::refreshDirectory() {
    if (!directory_) return;
    // Who can be found, and where: peers that are away, closing or without a user id are left out,
    // and an empty room name means online but in no room.
    auto presence = [&] {
        std::vector<DirectoryPresence> out;
        for (const auto& [id, q] : peers_)
            if (q.hello && !q.closing && q.hold != Peer::Hold::Away && !q.userId.empty())
                out.push_back({q.userId, q.room ? q.room->name : std::string()});
        return out;
    };
    auto counts = [&] {
        ServerStats s = stats();
        return DirectoryCounts{s.peersOnline, s.rooms, s.playersInRooms};
    };
    const bool live = directory_->livePresence();
    // A live directory is told at once, without waiting for the refresh to be due. The flag keeps
    // unchanged presence from being published again on each call.
    if (live && presenceDirty_) {
        presenceDirty_ = false;
        directory_->publish(presence(), counts());
    }
    if (!directory_->refreshDue(now_)) return;
    // A live directory holds what was published; the others take it with each refresh.
    if (!directory_->refresh(now_, live ? std::vector<DirectoryPresence>() : presence(), counts())) return;
    // Lobby members hear of the other servers' rooms as of their own: changes only.
    if (const std::vector<std::string>* names = directory_->changedNames()) {
        // With the names known, only those are compared with what members were last told;
        // otherwise everything is compared further down.
        const auto& others = directory_->others();
        for (const std::string& name : *names) {
            std::optional<std::pair<LobbyKey, RoomInfo>> now;
            if (auto d = others.find(name); d != others.end() && d->second.listed && d->second.lobby.kind == LobbyKind::Default &&
                                            !rooms_.count(name))
                now.emplace(keyOf(d->second.lobby), d->second.info);
            auto was = remoteListed_.find(name);
            // Also covers a room that moved to another lobby: the old lobby gets a removal here
            // and the new one gets the entry below.
            if (was != remoteListed_.end() && (!now || now->first != was->second.first)) {
                RoomInfo gone;
                gone.name = name;
                gone.removed = true;
                pendingListings_[was->second.first][name] = std::move(gone);
            }
            if (!now) {
                if (was != remoteListed_.end()) remoteListed_.erase(was);
                continue;
            }
            // A changed name need not mean a changed listing, so equal entries are not sent again.
            if (was != remoteListed_.end() && was->second == *now) continue;
            pendingListings_[now->first][name] = now->second;
            remoteListed_[name] = std::move(*now);
        }
        return;
    }
    std::map<std::string, std::pair<LobbyKey, RoomInfo>> listed;
    for (const auto& [name, d] : directory_->others())
        if (d.listed && d.lobby.kind == LobbyKind::Default && !rooms_.count(name)) listed[name] = {keyOf(d.lobby), d.info};
    for (const auto& [name, was] : remoteListed_) {
        auto it = listed.find(name);
        // Still listed in the same lobby means not gone; changed details are left to the next
        // loop.
        if (it != listed.end() && it->second.first == was.first) continue;
        RoomInfo gone;
        gone.name = name;
        gone.removed = true;
        pendingListings_[was.first][name] = std::move(gone);
    }
    for (const auto& [name, now] : listed) {
        auto it = remoteListed_.find(name);
        if (it != remoteListed_.end() && it->second == now) continue;
        pendingListings_[now.first][name] = now.second;
    }
    // Replaced only after both loops, which compare against the old contents.
    remoteListed_ = std::move(listed);
}

void ServerCore::sendFullList(Peer& p, const LobbyRef& lobby) {
    s2c::RoomList list;
    list.full = true;
    for (const ListedRoom& lr : listedRooms(lobby)) {
        list.rooms.push_back(lr.local ? lr.local->info() : lr.remote->info);
        if (list.rooms.size() == limits::MaxRoomsListed) {
            send(p.id, list);
            list.rooms.clear();
            list.full = false;
        }
    }
    // An empty lobby still gets one empty full list, so the client knows there is nothing. When
    // the rooms fill the last packet exactly, `full` is already false and no empty packet follows.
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

// Adds the three counts the directory shares; `playersAway` remains this server's own.
ServerStats ServerCore::fleetStats() const {
    ServerStats s = stats();
    if (directory_) {
        DirectoryCounts o = directory_->othersCounts();
        s.peersOnline += o.peersOnline, s.rooms += o.rooms, s.playersInRooms += o.playersInRooms;
    }
    return s;
}

// The time is noted even when nothing is sent, so it marks the last check and not the last
// message. `playersAway` is not compared because AppStats does not carry it.
void ServerCore::pushStats(bool force) {
    lastStatsPush_ = now_;
    ServerStats s = fleetStats();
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
    // Checked before enterLobby, so a refused request leaves the peer in the lobby it had.
    if (!isPlainText(m.lobby.name, limits::MaxLobbyName))
        return fail<c2s::JoinLobby>(p, ErrorCode::BadRequest, "bad lobby name");
    enterLobby(p, m.lobby);
    send(p.id, s2c::JoinedLobby{m.lobby});
    ServerStats s = fleetStats();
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
    for (const ListedRoom& lr : listedRooms(lobby)) {
        RoomInfo info = lr.local ? lr.local->info() : lr.remote->info;
        if (filter && !filter->matches(info.props)) continue;
        list.rooms.push_back(std::move(info));
        // The answer is a single packet, cut at the limit. Only rooms that passed the filter count
        // towards it, and the oldest come first.
        if (list.rooms.size() == limits::MaxRoomsListed) break;
    }
    send(p.id, list);
}

} // namespace kv::server
