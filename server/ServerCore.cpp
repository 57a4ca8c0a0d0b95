#include "server/ServerCore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/protocol/TextRules.h"
#include "server/LobbyFilter.h"

namespace kv::server {

using namespace kv::net;

namespace {

bool finite(Vec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quatf q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

std::string quoted(const std::string& s) { return "'" + printable(s) + "'"; }

// Property values: strings are property texts; everything else is bounded by the codec.
bool propValueIsPlain(const Arg& a) { return argTextsArePlain(a, limits::MaxPropertyText); }

} // namespace

ServerCore::ServerCore(PacketSink& sink, ServerConfig config) : sink_(sink), config_(config) {
    config_.maxPlayersPerRoom =
        std::clamp(config_.maxPlayersPerRoom, 1, static_cast<int>(limits::MaxPlayersPerRoom));
    config_.maxRooms = std::max(config_.maxRooms, 0);
}

ServerCore::~ServerCore() = default;

// ---- plumbing -------------------------------------------------------------------------------

void ServerCore::logLine(const std::string& line) const {
    if (config_.log) Log::info(line);
}

std::string ServerCore::who(const Peer& p) const {
    std::string s = "peer " + std::to_string(p.id);
    if (p.hello && !p.nickname.empty()) s += " (" + quoted(p.nickname) + ")";
    return s;
}

std::uint32_t ServerCore::serverTimeMs() const {
    double t = start_ ? now_ - *start_ : 0.0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::max(0.0, t) * 1000.0));
}

void ServerCore::send(PeerId to, const ServerMessage& m, Channel ch) {
    std::string err;
    if (!encode(m, scratch_, &err)) {
        Log::error("server: could not encode " + std::string(messageName(messageType(m))) + ": " + err);
        return;
    }
    sink_.send(std::span<const PeerId>(&to, 1), scratch_, ch);
}

void ServerCore::sendRaw(const std::vector<PeerId>& to, const std::vector<std::uint8_t>& packet, Channel ch) {
    if (!to.empty()) sink_.send(to, packet, ch);
}

void ServerCore::sendTo(const std::vector<PeerId>& to, const ServerMessage& m, Channel ch) {
    if (to.empty()) return;
    std::string err;
    if (!encode(m, scratch_, &err)) {
        Log::error("server: could not encode " + std::string(messageName(messageType(m))) + ": " + err);
        return;
    }
    sink_.send(to, scratch_, ch);
}

std::vector<PeerId> ServerCore::roomPeers(const Room& r, PeerId except) const {
    std::vector<PeerId> out;
    out.reserve(r.members.size());
    for (const RoomMember& m : r.members)
        if (m.peer != except) out.push_back(m.peer);
    return out;
}

void ServerCore::fail(Peer& p, std::uint8_t request, ErrorCode code, const std::string& message) {
    logLine("rejected " + who(p) + " " + messageName(request) + ": " + message);
    send(p.id, s2c::RequestFailed{request, code, message});
}

void ServerCore::drop(Peer& p, const std::string& cause) {
    if (p.closing) return;
    send(p.id, s2c::Disconnect{cause});
    if (p.room) leaveRoom(p, cause.c_str());
    leaveLobby(p);
    p.closing = true;
    logLine("disconnecting " + who(p) + ": " + cause);
    sink_.close(p.id);
}

// ---- transport events -----------------------------------------------------------------------

void ServerCore::peerConnected(PeerId peer, double now) {
    now_ = now;
    if (!start_) start_ = now;
    Peer& p = peers_[peer];
    p = Peer{};
    p.id = peer;
    p.lastHeard = now;
    logLine("peer " + std::to_string(peer) + " connected");
}

void ServerCore::peerDisconnected(PeerId peer, double now) {
    now_ = now;
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    if (!p.closing) {
        if (p.room) leaveRoom(p, "connection lost");
        leaveLobby(p);
        logLine(who(p) + " disconnected");
    }
    peers_.erase(it);
    flushLobbyUpdates();
}

void ServerCore::tick(double now) {
    now_ = now;
    if (!start_) start_ = now;
    std::vector<PeerId> idle;
    for (auto& [id, p] : peers_)
        if (!p.closing && now - p.lastHeard > config_.sessionTimeout) idle.push_back(id);
    for (PeerId id : idle) {
        auto it = peers_.find(id);
        if (it != peers_.end()) drop(it->second, "timeout");
    }
    if (now - lastStatsPush_ >= config_.statsInterval) pushStats(false);
    flushLobbyUpdates();
}

void ServerCore::shutdown() {
    std::vector<PeerId> ids;
    for (auto& [id, p] : peers_)
        if (!p.closing) ids.push_back(id);
    for (PeerId id : ids) drop(peers_[id], "server shutdown");
    flushLobbyUpdates();
}

ServerStats ServerCore::stats() const {
    ServerStats s;
    for (const auto& [id, p] : peers_)
        if (p.hello && !p.closing) ++s.peersOnline;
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

// ---- checks ---------------------------------------------------------------------------------

std::string ServerCore::checkProps(const PropList& props) const {
    for (const auto& [key, value] : props) {
        if (key.empty() || !isPlainText(key, limits::MaxPropKey)) return "bad property key " + quoted(key);
        if (!propValueIsPlain(value))
            return "property " + quoted(key) + " holds text that is too long or has control characters";
    }
    return {};
}

std::string ServerCore::checkOptions(const RoomOptions& o) const {
    if (std::string e = checkProps(o.props); !e.empty()) return e;
    for (const std::string& k : o.lobbyKeys)
        if (k.empty() || !isPlainText(k, limits::MaxPropKey)) return "bad lobby key " + quoted(k);
    if (encodedSize(o.props) > limits::MaxRoomPropsBytes) return "room properties too large";
    Room probe;
    probe.props = o.props;
    probe.lobbyKeys = o.lobbyKeys;
    if (encodedSize(probe.listedProps()) > limits::MaxListedPropsBytes) return "lobby-visible properties too large";
    return {};
}

LobbyRef ServerCore::lobbyFor(const Peer& p, const std::optional<LobbyRef>& asked) const {
    if (asked) return *asked;
    if (p.lobby) return *p.lobby;
    return LobbyRef{};
}

Room* ServerCore::findRoom(const std::string& name) {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

std::pair<ErrorCode, std::string> ServerCore::joinCheck(const Room& r, const std::string& password) const {
    if (!r.open || r.nextActor > limits::MaxActorNumber) return {ErrorCode::Closed, "room " + quoted(r.name) + " is closed"};
    if (r.full()) return {ErrorCode::Full, "room " + quoted(r.name) + " is full"};
    if (r.password && !r.password->matches(password)) return {ErrorCode::WrongPassword, "wrong password"};
    return {ErrorCode::None, {}};
}

// ---- lobbies --------------------------------------------------------------------------------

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

// ---- rooms ----------------------------------------------------------------------------------

Room* ServerCore::createRoom(Peer& p, std::string name, const RoomOptions& o, const LobbyRef& lobby) {
    auto room = std::make_unique<Room>();
    room->name = std::move(name);
    room->lobby = lobby;
    room->order = nextRoomOrder_++;
    int cap = config_.maxPlayersPerRoom;
    room->maxPlayers = (o.maxPlayers <= 0 || o.maxPlayers > cap) ? cap : o.maxPlayers;
    room->open = o.open;
    room->visible = o.visible;
    room->publishUserId = o.publishUserId;
    for (const auto& [k, v] : o.props) putProp(room->props, k, v);
    for (const std::string& k : o.lobbyKeys)
        if (std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), k) == room->lobbyKeys.end()) room->lobbyKeys.push_back(k);
    if (!o.password.empty()) room->password = PasswordHash::make(o.password);
    Room* r = room.get();
    roomOrder_[r->order] = r;
    rooms_.emplace(r->name, std::move(room));
    logLine(who(p) + " created room " + quoted(r->name) + (r->password ? " (with a password)" : ""));
    return r;
}

void ServerCore::enterRoom(Peer& p, Room& r, bool created) {
    leaveLobby(p);
    p.room = &r;
    p.actor = r.nextActor++;
    r.members.push_back({p.id, p.actor});
    if (r.master == 0) r.master = p.actor;

    if (created) send(p.id, s2c::CreatedRoom{r.name});
    s2c::JoinedRoom j;
    j.name = r.name;
    j.props = r.props;
    j.lobbyKeys = r.lobbyKeys;
    j.maxPlayers = r.maxPlayers;
    j.open = r.open, j.visible = r.visible, j.hasPassword = r.password.has_value(), j.publishUserId = r.publishUserId;
    for (const RoomMember& m : r.members) {
        const Peer& q = peers_[m.peer];
        j.players.push_back({m.actor, q.nickname, r.publishUserId ? q.userId : std::string(), q.props});
    }
    j.localActor = p.actor;
    j.masterActor = r.master;
    j.scene = r.scene;
    send(p.id, j);
    std::vector<PeerId> me{p.id};
    for (const CachedItem& c : r.cache) sendRaw(me, c.packet);
    send(p.id, s2c::ReplayDone{});

    PlayerInfo info{p.actor, p.nickname, r.publishUserId ? p.userId : std::string(), p.props};
    sendTo(roomPeers(r, p.id), s2c::PlayerEntered{info});
    noteListing(r);
    logLine(who(p) + " joined room " + quoted(r.name) + " as actor " + std::to_string(p.actor));
}

void ServerCore::removeCreation(Room& r, std::size_t index) {
    CachedItem& c = r.cache[index];
    std::vector<std::int32_t> views = c.viewIds;
    for (std::int32_t v : views) r.viewOwners.erase(v);
    r.cache.erase(r.cache.begin() + static_cast<std::ptrdiff_t>(index));
    // Buffered messages aimed at a removed view go with it.
    std::erase_if(r.cache, [&](const CachedItem& m) {
        return m.kind == CachedItem::Kind::Message &&
               std::find(views.begin(), views.end(), m.viewIds.front()) != views.end();
    });
}

void ServerCore::removeCacheOf(Room& r, std::int32_t actor, std::vector<std::int32_t>& removedRoots) {
    for (std::size_t i = 0; i < r.cache.size();) {
        if (r.cache[i].kind == CachedItem::Kind::Creation && r.cache[i].owner == actor) {
            removedRoots.push_back(r.cache[i].viewIds.front());
            removeCreation(r, i);
            i = 0;  // removeCreation may have erased earlier entries too
        } else {
            ++i;
        }
    }
    std::erase_if(r.cache, [&](const CachedItem& m) { return m.kind == CachedItem::Kind::Message && m.owner == actor; });
}

void ServerCore::leaveRoom(Peer& p, const char* why) {
    Room* rp = p.room;
    if (!rp) return;
    Room& r = *rp;
    std::int32_t actor = p.actor;
    std::erase_if(r.members, [&](const RoomMember& m) { return m.actor == actor; });
    p.room = nullptr;
    p.actor = 0;
    logLine(who(p) + " left room " + quoted(r.name) + " (" + why + ")");

    std::vector<std::int32_t> removed;
    removeCacheOf(r, actor, removed);
    if (r.members.empty()) {
        r.visible = false;  // makes noteListing send the removal
        noteListing(r);
        logLine("room " + quoted(r.name) + " closed (empty)");
        roomOrder_.erase(r.order);
        rooms_.erase(r.name);  // r is gone after this
        return;
    }
    std::vector<PeerId> rest = roomPeers(r);
    for (std::int32_t v : removed) sendTo(rest, s2c::Destroyed{v, 0});
    sendTo(rest, s2c::PlayerLeft{actor});
    if (r.master == actor) {
        r.master = r.lowestActor();
        sendTo(rest, s2c::MasterSwitched{r.master});
        logLine("room " + quoted(r.name) + ": actor " + std::to_string(r.master) + " is the master client now");
    }
    noteListing(r);
}

// ---- requests -------------------------------------------------------------------------------

template <>
void ServerCore::on(Peer& p, const c2s::Hello& m) {
    if (!isPlainText(m.nickname, limits::MaxNickname) || !isPlainText(m.userId, limits::MaxUserId)) {
        logLine("rejected peer " + std::to_string(p.id) + " Hello: bad nickname or user id");
        drop(p, "bad nickname or user id");
        return;
    }
    p.hello = true;
    p.nickname = m.nickname;
    p.userId = m.userId;
    send(p.id, s2c::Welcome{serverTimeMs(), static_cast<std::uint32_t>(config_.sessionTimeout * 1000.0)});
    logLine(who(p) + " said hello");
}

template <>
void ServerCore::on(Peer&, const c2s::KeepAlive&) {}

template <>
void ServerCore::on(Peer& p, const c2s::SetNickname& m) {
    if (!isPlainText(m.nickname, limits::MaxNickname))
        return fail<c2s::SetNickname>(p, ErrorCode::BadRequest, "nickname has control characters or is too long");
    p.nickname = m.nickname;
    if (p.room) sendTo(roomPeers(*p.room), s2c::NicknameChanged{p.actor, p.nickname});
}

template <>
void ServerCore::on(Peer& p, const c2s::SetUserId& m) {
    if (!isPlainText(m.userId, limits::MaxUserId))
        return fail<c2s::SetUserId>(p, ErrorCode::BadRequest, "user id has control characters or is too long");
    if (p.room) return fail<c2s::SetUserId>(p, ErrorCode::BadRequest, "the user id cannot change inside a room");
    p.userId = m.userId;
}

template <>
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

template <>
void ServerCore::on(Peer& p, const c2s::LeaveLobby&) {
    if (!p.lobby) return fail<c2s::LeaveLobby>(p, ErrorCode::BadRequest, "not in a lobby");
    leaveLobby(p);
    send(p.id, s2c::LeftLobby{});
}

template <>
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

template <>
void ServerCore::on(Peer& p, const c2s::CreateRoom& m) {
    using M = c2s::CreateRoom;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    std::string name = m.name;
    if (name.empty()) {
        do name = "room-" + std::to_string(++generatedNames_);
        while (rooms_.count(name));
    }
    if (!isPlainText(name, limits::MaxRoomName)) return fail<M>(p, ErrorCode::BadRequest, "bad room name");
    if (rooms_.count(name)) return fail<M>(p, ErrorCode::NameTaken, "a room named " + quoted(name) + " exists");
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms)
        return fail<M>(p, ErrorCode::Full, "the server's room limit is reached");
    if (std::string e = checkOptions(m.options); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    LobbyRef lobby = lobbyFor(p, m.lobby);
    if (!isPlainText(lobby.name, limits::MaxLobbyName)) return fail<M>(p, ErrorCode::BadRequest, "bad lobby name");
    Room* r = createRoom(p, std::move(name), m.options, lobby);
    enterRoom(p, *r, true);
}

template <>
void ServerCore::on(Peer& p, const c2s::JoinRoom& m) {
    using M = c2s::JoinRoom;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    Room* r = findRoom(m.name);
    if (!r) return fail<M>(p, ErrorCode::NotFound, "room " + quoted(m.name) + " not found");
    auto [code, why] = joinCheck(*r, m.password);
    if (code != ErrorCode::None) return fail<M>(p, code, why);
    enterRoom(p, *r, false);
}

template <>
void ServerCore::on(Peer& p, const c2s::JoinOrCreate& m) {
    using M = c2s::JoinOrCreate;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    if (m.name.empty() || !isPlainText(m.name, limits::MaxRoomName)) return fail<M>(p, ErrorCode::BadRequest, "bad room name");
    if (Room* r = findRoom(m.name)) {
        auto [code, why] = joinCheck(*r, m.options.password);
        if (code != ErrorCode::None) return fail<M>(p, code, why);
        return enterRoom(p, *r, false);
    }
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms)
        return fail<M>(p, ErrorCode::Full, "the server's room limit is reached");
    if (std::string e = checkOptions(m.options); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    LobbyRef lobby = lobbyFor(p, m.lobby);
    if (!isPlainText(lobby.name, limits::MaxLobbyName)) return fail<M>(p, ErrorCode::BadRequest, "bad lobby name");
    Room* r = createRoom(p, m.name, m.options, lobby);
    enterRoom(p, *r, true);
}

template <>
void ServerCore::on(Peer& p, const c2s::JoinRandom& m) {
    using M = c2s::JoinRandom;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    if (std::string e = checkProps(m.expected); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    std::optional<LobbyFilter> filter;
    if (!m.filter.empty()) {
        std::string err;
        filter = LobbyFilter::parse(m.filter, &err);
        if (!filter) return fail<M>(p, ErrorCode::BadRequest, "bad filter " + err);
    }
    LobbyRef lobby = lobbyFor(p, m.lobby);
    for (auto& [order, r] : roomOrder_) {
        // Random join never picks a room with a password: only someone told it may enter.
        if (!(r->lobby == lobby) || !r->listed() || r->password || r->nextActor > limits::MaxActorNumber) continue;
        if (m.maxPlayers > 0 && r->maxPlayers != m.maxPlayers) continue;
        PropList listed = r->listedProps();
        bool ok = true;
        for (const auto& [k, v] : m.expected) {
            const Arg* have = findProp(listed, k);
            if (!have || !(*have == v)) {
                ok = false;
                break;
            }
        }
        if (!ok || (filter && !filter->matches(listed))) continue;
        return enterRoom(p, *r, false);
    }
    fail<M>(p, ErrorCode::NoMatch, "no room matches");
}

template <>
void ServerCore::on(Peer& p, const c2s::LeaveRoom&) {
    if (!p.room) return fail<c2s::LeaveRoom>(p, ErrorCode::BadRequest, "not in a room");
    leaveRoom(p, "left");
    send(p.id, s2c::LeftRoom{});
}

template <>
void ServerCore::on(Peer& p, const c2s::SetRoomProps& m) {
    using M = c2s::SetRoomProps;
    if (!p.room) return fail<M>(p, ErrorCode::BadRequest, "not in a room");
    Room& r = *p.room;
    if (r.master != p.actor) return fail<M>(p, ErrorCode::NotAllowed, "only the master client can change room properties");
    if (std::string e = checkProps(m.props); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    PropList next = r.props;
    for (const auto& [k, v] : m.props) putProp(next, k, v);
    if (encodedSize(next) > limits::MaxRoomPropsBytes) return fail<M>(p, ErrorCode::BadRequest, "room properties too large");
    std::swap(r.props, next);
    if (encodedSize(r.listedProps()) > limits::MaxListedPropsBytes) {
        std::swap(r.props, next);
        return fail<M>(p, ErrorCode::BadRequest, "lobby-visible properties too large");
    }
    sendTo(roomPeers(r), s2c::RoomPropsChanged{m.props});
    noteListing(r);
}

template <>
void ServerCore::on(Peer& p, const c2s::SetPlayerProps& m) {
    using M = c2s::SetPlayerProps;
    if (std::string e = checkProps(m.props); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    PropList next = p.props;
    for (const auto& [k, v] : m.props) putProp(next, k, v);
    if (encodedSize(next) > limits::MaxPlayerPropsBytes) return fail<M>(p, ErrorCode::BadRequest, "player properties too large");
    p.props = std::move(next);
    if (p.room) sendTo(roomPeers(*p.room), s2c::PlayerPropsChanged{p.actor, m.props});
}

template <>
void ServerCore::on(Peer& p, const c2s::SetRoomFlags& m) {
    using M = c2s::SetRoomFlags;
    if (!p.room) return fail<M>(p, ErrorCode::BadRequest, "not in a room");
    Room& r = *p.room;
    if (r.master != p.actor) return fail<M>(p, ErrorCode::NotAllowed, "only the master client can open, close, show or hide the room");
    if (m.open != FlagChange::Keep) r.open = m.open == FlagChange::On;
    if (m.visible != FlagChange::Keep) r.visible = m.visible == FlagChange::On;
    sendTo(roomPeers(r), s2c::RoomFlagsChanged{r.open, r.visible});
    noteListing(r);
}

template <>
void ServerCore::on(Peer& p, const c2s::SendMessage& m) {
    using M = c2s::SendMessage;
    if (!p.room) return fail<M>(p, ErrorCode::BadRequest, "not in a room");
    Room& r = *p.room;
    if (m.name.empty() || !isPlainText(m.name, limits::MaxOperationName))
        return fail<M>(p, ErrorCode::BadRequest, "bad operation name");
    for (const Arg& a : m.args)
        if (!argTextsArePlain(a, limits::MaxStringArg))
            return fail<M>(p, ErrorCode::BadRequest, "message text has control characters");
    bool buffered = m.target == Target::AllBuffered || m.target == Target::OthersBuffered;
    if (buffered && r.cache.size() >= config_.maxCachedPerRoom)
        return fail<M>(p, ErrorCode::Full, "the room keeps no more buffered messages");

    // The sender is the connection's actor; nothing in the request can name another.
    s2c::Message out{p.actor, m.viewId, m.name, m.target, m.args, serverTimeMs()};
    std::string err;
    if (!encode(ServerMessage(std::move(out)), scratch_, &err)) return fail<M>(p, ErrorCode::BadRequest, err);
    std::vector<PeerId>& to = scratchPeers_;
    to.clear();
    switch (m.target) {
    case Target::All:
    case Target::AllBuffered:
        for (const RoomMember& mem : r.members) to.push_back(mem.peer);
        break;
    case Target::Others:
    case Target::OthersBuffered:
        for (const RoomMember& mem : r.members)
            if (mem.peer != p.id) to.push_back(mem.peer);
        break;
    case Target::MasterClient:
        if (const RoomMember* master = r.member(r.master)) to.push_back(master->peer);
        break;
    }
    if (buffered && r.cacheBytes() + scratch_.size() > config_.maxCachedBytesPerRoom)
        return fail<M>(p, ErrorCode::Full, "the room keeps no more buffered messages");
    if (buffered) r.cache.push_back({CachedItem::Kind::Message, p.actor, {m.viewId}, scratch_});
    if (!to.empty()) sink_.send(to, scratch_, Channel::Reliable);
}

template <>
void ServerCore::on(Peer& p, const c2s::Instantiate& m) {
    using M = c2s::Instantiate;
    if (!p.room) return fail<M>(p, ErrorCode::BadRequest, "not in a room");
    Room& r = *p.room;
    if (m.templateName.empty() || !isPlainText(m.templateName, limits::MaxTemplateName))
        return fail<M>(p, ErrorCode::BadRequest, "bad template name");
    if (m.viewIds.empty()) return fail<M>(p, ErrorCode::BadRequest, "a created object needs a view id");
    std::int64_t lo = std::int64_t(p.actor) * limits::ViewsPerActor;
    for (std::size_t i = 0; i < m.viewIds.size(); ++i) {
        std::int32_t v = m.viewIds[i];
        if (v <= lo || v >= lo + limits::ViewsPerActor)
            return fail<M>(p, ErrorCode::NotAllowed, "view id " + std::to_string(v) + " is outside actor " +
                                                         std::to_string(p.actor) + "'s range");
        if (r.viewOwners.count(v) || std::find(m.viewIds.begin(), m.viewIds.begin() + static_cast<std::ptrdiff_t>(i), v) !=
                                         m.viewIds.begin() + static_cast<std::ptrdiff_t>(i))
            return fail<M>(p, ErrorCode::BadRequest, "view id " + std::to_string(v) + " is in use");
    }
    if (!finite(m.position) || !finite(m.rotation)) return fail<M>(p, ErrorCode::BadRequest, "position or rotation is not finite");
    for (const Arg& a : m.data)
        if (!argTextsArePlain(a, limits::MaxStringArg))
            return fail<M>(p, ErrorCode::BadRequest, "creation data text has control characters");
    if (r.cache.size() >= config_.maxCachedPerRoom) return fail<M>(p, ErrorCode::Full, "the room keeps no more created objects");

    s2c::Instantiated out{p.actor, m.templateName, m.position, m.rotation, m.viewIds, m.data, serverTimeMs()};
    std::string err;
    if (!encode(ServerMessage(std::move(out)), scratch_, &err)) return fail<M>(p, ErrorCode::BadRequest, err);
    if (r.cacheBytes() + scratch_.size() > config_.maxCachedBytesPerRoom)
        return fail<M>(p, ErrorCode::Full, "the room keeps no more created objects");
    for (std::int32_t v : m.viewIds) r.viewOwners[v] = p.actor;
    r.cache.push_back({CachedItem::Kind::Creation, p.actor, m.viewIds, scratch_});
    sendRaw(roomPeers(r, p.id), r.cache.back().packet);
}

template <>
void ServerCore::on(Peer& p, const c2s::Destroy& m) {
    using M = c2s::Destroy;
    if (!p.room) return fail<M>(p, ErrorCode::BadRequest, "not in a room");
    Room& r = *p.room;
    for (std::size_t i = 0; i < r.cache.size(); ++i) {
        const CachedItem& c = r.cache[i];
        if (c.kind != CachedItem::Kind::Creation || c.viewIds.front() != m.viewId) continue;
        if (c.owner != p.actor && r.master != p.actor)
            return fail<M>(p, ErrorCode::NotAllowed,
                           "only the owner or the master client can remove view " + std::to_string(m.viewId));
        removeCreation(r, i);
        sendTo(roomPeers(r, p.id), s2c::Destroyed{m.viewId, p.actor});
        return;
    }
    if (m.viewId > 0 && m.viewId < limits::ViewsPerActor) {
        // A view of the scene content (a pre-placed vehicle that died): the master's to remove,
        // for everyone in the room now and for those who join before the next scene load.
        if (r.master != p.actor)
            return fail<M>(p, ErrorCode::NotAllowed, "only the master client can remove scene view " + std::to_string(m.viewId));
        for (const CachedItem& c : r.cache)
            if (c.kind == CachedItem::Kind::SceneRemoval && c.viewIds.front() == m.viewId) return;
        std::string err;
        if (!encode(ServerMessage(s2c::Destroyed{m.viewId, p.actor}), scratch_, &err))
            return fail<M>(p, ErrorCode::BadRequest, err);
        if (r.cacheBytes() + scratch_.size() > config_.maxCachedBytesPerRoom || r.cache.size() >= config_.maxCachedPerRoom)
            return fail<M>(p, ErrorCode::Full, "the room keeps no more removals");
        r.cache.push_back({CachedItem::Kind::SceneRemoval, p.actor, {m.viewId}, scratch_});
        sendRaw(roomPeers(r, p.id), r.cache.back().packet);
        return;
    }
    fail<M>(p, ErrorCode::NotFound, "no created object has view id " + std::to_string(m.viewId));
}

template <>
void ServerCore::on(Peer& p, const c2s::Stream& m) {
    if (!p.room) return;  // streams are fire-and-forget; a late one after leaving is no fault
    Room& r = *p.room;
    auto owner = r.viewOwners.find(m.viewId);
    if (owner != r.viewOwners.end() && owner->second != p.actor) return;  // only a creation's owner streams it
    std::vector<PeerId>& to = scratchPeers_;
    to.clear();
    for (const RoomMember& mem : r.members)
        if (mem.peer != p.id) to.push_back(mem.peer);
    if (to.empty()) return;
    if (encode(ServerMessage(s2c::StreamData{p.actor, m.viewId, m.data}), scratch_)) sink_.send(to, scratch_, Channel::Stream);
}

template <>
void ServerCore::on(Peer& p, const c2s::LoadScene& m) {
    using M = c2s::LoadScene;
    if (!p.room) return fail<M>(p, ErrorCode::BadRequest, "not in a room");
    Room& r = *p.room;
    if (r.master != p.actor) return fail<M>(p, ErrorCode::NotAllowed, "only the master client can load a scene for the room");
    if (m.scene.empty() || !isPlainText(m.scene.name, limits::MaxSceneName))
        return fail<M>(p, ErrorCode::BadRequest, "bad scene");
    r.scene = m.scene;
    // The new scene brings its own content: removals of the old one's objects are void.
    std::erase_if(r.cache, [](const CachedItem& c) { return c.kind == CachedItem::Kind::SceneRemoval; });
    sendTo(roomPeers(r, p.id), s2c::SceneLoad{m.scene, p.actor});
    logLine("room " + quoted(r.name) + " loads scene " +
            (m.scene.name.empty() ? std::to_string(m.scene.index) : quoted(m.scene.name)));
}

template <>
void ServerCore::on(Peer& p, const c2s::FindFriends& m) {
    s2c::FriendsList out;
    for (const std::string& id : m.userIds) {
        if (!isPlainText(id, limits::MaxUserId))
            return fail<c2s::FindFriends>(p, ErrorCode::BadRequest, "bad user id");
        FriendInfo f{id, false, {}};
        if (!id.empty()) {
            for (const auto& [pid, q] : peers_) {
                if (!q.hello || q.closing || q.userId != id) continue;
                f.online = true;
                if (q.room) {
                    f.roomName = q.room->name;
                    break;
                }
            }
        }
        out.friends.push_back(std::move(f));
    }
    send(p.id, out);
}

template <>
void ServerCore::on(Peer& p, const c2s::Kick& m) {
    using M = c2s::Kick;
    if (!p.room) return fail<M>(p, ErrorCode::BadRequest, "not in a room");
    Room& r = *p.room;
    if (r.master != p.actor) return fail<M>(p, ErrorCode::NotAllowed, "only the master client can kick");
    const RoomMember* target = r.member(m.actor);
    if (!target) return fail<M>(p, ErrorCode::NotFound, "no actor " + std::to_string(m.actor) + " in the room");
    if (m.actor == p.actor) return fail<M>(p, ErrorCode::BadRequest, "the master client cannot kick itself");
    Peer& q = peers_[target->peer];
    logLine(who(q) + " kicked from room " + quoted(r.name) + " by actor " + std::to_string(p.actor));
    drop(q, "kicked");
}

template <>
void ServerCore::on(Peer& p, const c2s::Ping& m) {
    send(p.id, s2c::Pong{m.clientTimeMs, serverTimeMs()});
}

// ---- dispatch (after the handlers, so every specialisation is declared before use) ----------

void ServerCore::receive(PeerId peer, std::span<const std::uint8_t> packet, Channel, double now) {
    now_ = now;
    if (!start_) start_ = now;
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second.closing) return;
    Peer& p = it->second;
    p.lastHeard = now;

    ClientMessage msg;
    std::string err;
    if (!decode(packet, msg, &err)) {
        logLine(who(p) + " sent a malformed packet (" + err + ")");
        drop(p, err == "wrong protocol version" ? "version mismatch" : "malformed packet");
        flushLobbyUpdates();
        return;
    }
    bool isHello = std::holds_alternative<c2s::Hello>(msg);
    if (isHello == p.hello) {
        logLine(who(p) + (isHello ? " said hello twice" : " sent a request before hello"));
        drop(p, "protocol error");
        flushLobbyUpdates();
        return;
    }
    std::visit([&](const auto& m) { on(p, m); }, msg);
    flushLobbyUpdates();
}

} // namespace kv::server
