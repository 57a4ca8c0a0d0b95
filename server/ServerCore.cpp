/*
 * Runs the peers and rooms of one core. Transport events and ticks enter with the current time,
 * which goes into now_ first because budgets and timeouts read it from there. A packet is charged
 * to its peer's budgets, decoded, checked against the hello state and dispatched to an on()
 * overload; answers leave through out, or through sendNow and deliver, which pass by a hold.
 * Reliable packets to room members stay in unacked until acknowledged, so that a resumed place can
 * have them again. A handler may erase its peer, so callers look it up again by id.
 */
#include "server/ServerCore.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/net/protocol/TextRules.h"
#include "server/Quoted.h"

namespace kv::server {

using namespace kv::net;

namespace {

// Property values: strings are property texts; everything else is bounded by the codec.
bool propValueIsPlain(const Arg& a) { return argTextsArePlain(a, limits::MaxPropertyText); }

} // namespace

// A handed-over peer is out of any room, so nothing in it points into this core.
struct ServerCore::Handed {
    Peer peer;
    ClientMessage request;
};

// delete needs the complete type, and Handed is complete only in this file; through this deleter
// other code can still own one.
void ServerCore::HandedDeleter::operator()(Handed* h) const { delete h; }

ServerCore::ServerCore(PacketSink& sink, ServerConfig config) : sink_(sink), config_(config) {
    // Out-of-range options move to the nearer end: a configured 0 becomes 1, and 100 becomes
    // MaxPlayersPerRoom.
    config_.maxPlayersPerRoom =
        std::clamp(config_.maxPlayersPerRoom, 1, static_cast<int>(limits::MaxPlayersPerRoom));
    config_.maxRooms = std::max(config_.maxRooms, 0);
    addresses_ = std::make_shared<AddressBook>(config_);
    logBudget_ = TokenBucket(config_.logLinesPerSecond, 2 * config_.logLinesPerSecond, 0);
}

ServerCore::~ServerCore() = default;

// ---- plumbing -------------------------------------------------------------------------------

void ServerCore::logLine(const std::string& line) {
    if (!config_.log) return;
    // A refused line is only counted. The next line that gets through reports the count first, and
    // that report takes nothing from the bucket, so it cannot be refused itself.
    if (!logBudget_.take(now_)) {
        ++logsLeftOut_;
        return;
    }
    if (logsLeftOut_ > 0) {
        Log::info("(" + std::to_string(logsLeftOut_) + " log lines left out: more than " +
                  std::to_string(static_cast<int>(config_.logLinesPerSecond)) + " a second)");
        logsLeftOut_ = 0;
    }
    Log::info(line);
}

std::string ServerCore::who(const Peer& p) const {
    std::string s = "peer " + std::to_string(p.id);
    if (p.hello && !p.nickname.empty()) s += " (" + quoted(p.nickname) + ")";
    return s;
}

std::uint32_t ServerCore::serverTimeMs() const {
    // Time runs from the first event this core saw, and is 0 before it.
    double t = start_ ? now_ - *start_ : 0.0;
    // The step through 64 bits makes the value wrap after 2^32 ms, about 49.7 days; converting a
    // double that is too large straight to 32 bits would be undefined.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::max(0.0, t) * 1000.0));
}

void ServerCore::out(std::span<const PeerId> to, std::span<const std::uint8_t> packet, Channel ch, const Packet* cached) {
    if (to.empty()) return;
    // With nobody on hold, an unreliable packet needs no work per peer. A reliable one always
    // takes the loop, since each peer has its own count and unacked list.
    if (ch != Channel::Reliable && holding_ == 0) {
        sink_.send(to, packet, ch);
        return;
    }
    // The buffer is reused between calls, so `to` must not be a view of it.
    std::vector<PeerId>& now = scratchOut_;
    now.clear();
    // Empty for an uncached packet: the first hold or track that has to keep the bytes fills it,
    // and the later ones share it. A packet for 16 members is copied at most once.
    Packet shared = cached ? *cached : Packet();
    for (PeerId id : to) {
        auto it = peers_.find(id);
        if (it == peers_.end()) continue;
        Peer& p = it->second;
        // A peer on hold gets reliable packets later, in order; unreliable ones are simply lost to
        // it.
        if (p.hold != Peer::Hold::None) {
            if (ch == Channel::Reliable) hold(p, packet, shared);
            continue;
        }
        now.push_back(id);
        if (ch == Channel::Reliable) track(p, packet, shared, cached != nullptr);
    }
    if (!now.empty()) sink_.send(now, packet, ch);
}

// Queues a packet without numbering it. It gets its place in sentReliable when releaseHold passes
// it to deliver.
void ServerCore::hold(Peer& p, std::span<const std::uint8_t> packet, Packet& shared) {
    if (!shared) shared = packetOf(packet);
    p.held.push_back(shared);
    p.heldBytes += packet.size();
}

void ServerCore::track(Peer& p, std::span<const std::uint8_t> packet, Packet& shared, bool cached) {
    // Counted outside rooms too, because acknowledgements are compared with everything sent
    // reliably on this link.
    ++p.sentReliable;
    if (!p.room) return;  // only a room place is ever resumed
    if (!shared) shared = packetOf(packet);
    p.unacked.push_back({p.sentReliable, shared, cached});
    // Cached packets stay out of unackedBytes, which owed() weighs against the peer's budget, so a
    // long replay does not count there. acknowledged must skip them in the same way, or the
    // unsigned total would wrap below zero.
    if (!cached) p.unackedBytes += packet.size();
}

// Sends without looking at the hold, which pumpReplay relies on: its peer is still on hold while
// the cache goes out.
void ServerCore::deliver(Peer& p, const Packet& packet, bool cached) {
    sink_.send(std::span<const PeerId>(&p.id, 1), *packet, Channel::Reliable);
    // track takes a reference it may fill, so it gets a copy of the pointer; the bytes are not
    // copied.
    Packet shared = packet;
    track(p, *packet, shared, cached);
}

void ServerCore::acknowledged(Peer& p, std::uint32_t received) {
    if (received > p.sentReliable) return;  // not a count this link ever reached
    // confirmSeq is the count at which the resumed JoinedRoom went out. If that was packet 2 of
    // this link, an acknowledgement of 2 or more retires the older token.
    if (!p.priorToken.empty() && received >= p.confirmSeq) forgetPriorToken(p);  // the client has the new token
    // Acknowledgements are cumulative: with 5, 6 and 7 waiting, a received count of 6 leaves only
    // 7. A repeated or late, lower count removes nothing.
    while (!p.unacked.empty() && p.unacked.front().seq <= received) {
        if (!p.unacked.front().cached) p.unackedBytes -= p.unacked.front().packet->size();
        p.unacked.pop_front();
    }
}

void ServerCore::sendAck(Peer& p) {
    // Only a room member's client keeps what it sent for a resume. Acknowledgements go
    // unreliably and past any hold: a lost one is superseded by the next, and one a second
    // goes out even when nothing new came, so a lost last one does not keep the client's copies.
    constexpr double Interval = 0.1, Repeat = 1.0;
    if (!p.room || !p.hello || p.closing || p.hold == Peer::Hold::Away || p.receivedReliable == 0) return;
    const double since = now_ - p.ackSentAt;
    // A changed count goes out once 0.1 s have passed since the last acknowledgement, an unchanged
    // one after 1 s. At 0.05 s neither does; at 0.5 s only a changed one.
    if (!(p.receivedReliable != p.ackedToPeer && since >= Interval) && since < Repeat) return;
    if (!encode(ServerMessage(s2c::Ack{p.receivedReliable}), scratchNow_)) return;
    sink_.send(std::span<const PeerId>(&p.id, 1), scratchNow_, Channel::Stream);
    p.ackedToPeer = p.receivedReliable;
    p.ackSentAt = now_;
}

// Reliable, but past any hold: resume and pumpReplay use it for messages the client must get
// before what is held. With send they would land at the end of p.held. It encodes into
// scratchNow_, which leaves a packet in scratch_ intact.
void ServerCore::sendNow(Peer& p, const ServerMessage& m) {
    std::string err;
    // A message that cannot be encoded is logged and never counted, so sentReliable stays in step
    // with what the client receives.
    if (!encode(m, scratchNow_, &err)) {
        Log::error("server: could not encode " + std::string(messageName(messageType(m))) + ": " + err);
        return;
    }
    sink_.send(std::span<const PeerId>(&p.id, 1), scratchNow_, Channel::Reliable);
    Packet shared;
    track(p, scratchNow_, shared, false);
}

// Takes an id, not a Peer, so out decides between sending and holding. A reliable message to an id
// no longer in peers_ is skipped.
void ServerCore::send(PeerId to, const ServerMessage& m, Channel ch) {
    std::string err;
    if (!encode(m, scratch_, &err)) {
        Log::error("server: could not encode " + std::string(messageName(messageType(m))) + ": " + err);
        return;
    }
    out(std::span<const PeerId>(&to, 1), scratch_, ch);
}

// Passing the packet's address makes out share the cached bytes instead of copying them, and marks
// them as cached for the byte count.
void ServerCore::sendCached(const std::vector<PeerId>& to, const Packet& packet) {
    out(to, *packet, Channel::Reliable, &packet);
}

void ServerCore::sendTo(const std::vector<PeerId>& to, const ServerMessage& m, Channel ch) {
    if (to.empty()) return;
    std::string err;
    if (!encode(m, scratch_, &err)) {
        Log::error("server: could not encode " + std::string(messageName(messageType(m))) + ": " + err);
        return;
    }
    out(to, scratch_, ch);
}

// Away members are listed too; out then holds for them what they miss.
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

// An away peer has no link to close, so endAway erases it at once and `p` dangles afterwards. Any
// other peer stays in peers_ with closing set until peerDisconnected removes it.
void ServerCore::drop(Peer& p, const std::string& cause, bool now) {
    if (p.closing) return;
    if (p.hold == Peer::Hold::Away) return endAway(p, cause);
    send(p.id, s2c::Disconnect{cause});
    if (p.room) leaveRoom(p, cause.c_str());
    leaveLobby(p);
    p.closing = true;
    presenceDirty_ = true;
    logLine("disconnecting " + who(p) + ": " + cause);
    if (now) sink_.abort(p.id);
    else sink_.close(p.id);
}

// ---- transport events -----------------------------------------------------------------------

void ServerCore::peerConnected(PeerId peer, double now) {
    now_ = now;
    if (!start_) start_ = now;
    Peer& p = peers_[peer];
    // Clears whatever an earlier entry under the same id may have left.
    p = Peer{};
    p.id = peer;
    p.connectedAt = p.lastHeard = now;
    p.address = sink_.addressOf(peer);
    p.messages = TokenBucket(config_.peerMessagesPerSecond, 2 * config_.peerMessagesPerSecond, now);
    p.bytes = TokenBucket(config_.peerBytesPerSecond, 2 * config_.peerBytesPerSecond, now);
    p.joins = TokenBucket(config_.joinsPerSecond, 4 * config_.joinsPerSecond, now);
    // Paired with one gone() when the entry ends, in peerDisconnected, endAway or resume. handOver
    // and adopt call neither, as the connection lives on.
    addresses_->connected(p.address, now);
    logLine("peer " + std::to_string(peer) + " connected");
}

void ServerCore::peerDisconnected(PeerId peer, double now, bool linkLost) {
    now_ = now;
    auto it = peers_.find(peer);
    // A link whose place was taken over by resume has been erased already, so a later report of
    // its end stops here.
    if (it == peers_.end()) return;
    Peer& p = it->second;
    if (p.hold == Peer::Hold::Away) return;  // its place outlives the link it had
    presenceDirty_ = true;
    // Only a settled room member keeps its place: one still in its replay leaves the room at once,
    // and a reconnectGrace of 0 turns keeping places off.
    if (linkLost && !p.closing && p.room && p.hello && p.hold == Peer::Hold::None && config_.reconnectGrace > 0) {
        goAway(p);
        flushLobbyUpdates();
        refreshDirectory();
        return;
    }
    // drop has already taken a closing peer out of its room and lobby.
    if (!p.closing) {
        if (p.room) leaveRoom(p, "connection lost");
        leaveLobby(p);
        logLine(who(p) + " disconnected");
    }
    // holding_ must equal the number of peers whose hold is not None, since out picks its short
    // path by it.
    if (p.hold != Peer::Hold::None) --holding_;
    addresses_->gone(p.address);
    peers_.erase(it);
    flushLobbyUpdates();
    publishPresence();
}

void ServerCore::tick(double now) {
    now_ = now;
    if (!start_) start_ = now;
    // The ids are collected first because drop and checkPeer can erase entries, which would break
    // a loop over peers_ itself.
    std::vector<PeerId> ids;
    ids.reserve(peers_.size());
    for (auto& [id, p] : peers_)
        if (!p.closing) ids.push_back(id);
    for (PeerId id : ids) {
        auto it = peers_.find(id);
        if (it == peers_.end() || it->second.closing) continue;
        Peer& p = it->second;
        // An away peer sends nothing, so silence is not held against it; checkPeer ends it by
        // awayUntil instead.
        if (p.hold != Peer::Hold::Away && now - p.lastHeard > config_.sessionTimeout) {
            drop(p, "timeout");
            continue;
        }
        checkPeer(p);
        // Looked up again, as checkPeer may have erased the peer.
        if (auto again = peers_.find(id); again != peers_.end()) sendAck(again->second);
    }
    if (now - lastAddressSweep_ > 10.0) {
        lastAddressSweep_ = now;
        addresses_->sweep(now);
    }
    refreshDirectory();
    if (now - lastStatsPush_ >= config_.statsInterval) pushStats(false);
    // Last, so that room changes from the timeouts and the directory refresh above go out in this
    // same tick.
    flushLobbyUpdates();
}

void ServerCore::pollDirectory(double now) {
    now_ = now;
    refreshDirectory();
    flushLobbyUpdates();
}

void ServerCore::publishPresence() {
    // With a directory that is not live nothing is refreshed here; tick still calls
    // refreshDirectory every time.
    if (presenceDirty_ && directory_ && directory_->livePresence()) {
        refreshDirectory();
        flushLobbyUpdates();
    }
}

int ServerCore::roomsHeld() const {
    // rooms_ holds this core's rooms alone, so with siblings the figure comes from the counter
    // they share.
    return siblings_ ? siblings_->rooms().load() : static_cast<int>(rooms_.size());
}

// ---- sibling cores --------------------------------------------------------------------------

int ServerCore::tokenWorker(const std::string& token) const {
    if (!siblings_) return -1;
    std::size_t dot = token.rfind('.');
    // The difference counts the dot as well, so one to three digits pass: "ab.12" gives 3 and goes
    // on, "ab.1234" gives 5 and is refused. That also keeps w from overflowing below.
    if (dot == std::string::npos || dot + 1 == token.size() || token.size() - dot > 4) return -1;
    int w = 0;
    for (std::size_t i = dot + 1; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return -1;
        w = w * 10 + (token[i] - '0');
    }
    // This core's own number gives -1 as well: the token is then dealt with here.
    return w < siblings_->count() && w != siblings_->self() ? w : -1;
}

// Gives -1 when the room is unknown or already on this core, which handOver takes as nothing to
// do.
int ServerCore::siblingOf(const std::string& name) {
    if (!siblings_ || !directory_) return -1;
    std::optional<DirectoryRoom> d = directory_->locate(name);
    return d && d->worker >= 0 && d->worker != siblings_->self() ? d->worker : -1;
}

bool ServerCore::handOver(Peer& p, const ClientMessage& m, int worker) {
    // A request that keeps finding its room gone on each core ends on the last one.
    constexpr int MaxHops = 3;
    // After a true result `p` has been erased, so the caller must return at once. False leaves the
    // peer untouched, and the request is answered here.
    if (!siblings_ || worker < 0 || worker == siblings_->self() || p.hops >= MaxHops || p.room || p.closing) return false;
    logLine(who(p) + " handed to worker " + std::to_string(worker) + " for its " + messageName(messageType(m)));
    HandedPtr h(new Handed{});
    // Saved before leaveLobby ends the membership on this core; adopt reads the restored value to
    // enter the same lobby there.
    std::optional<LobbyRef> lobby = p.lobby;
    leaveLobby(p);
    h->peer = std::move(p);
    h->peer.lobby = lobby;
    ++h->peer.hops;
    // These requests are charged by allowJoin, so the mark lets the next core accept this one
    // without charging it twice.
    h->peer.joinPaid = std::holds_alternative<c2s::JoinRoom>(m) || std::holds_alternative<c2s::JoinOrCreate>(m) ||
                       std::holds_alternative<c2s::JoinRandom>(m) || std::holds_alternative<c2s::CreateRoom>(m);
    h->request = m;
    const PeerId id = h->peer.id;
    // Erased before the sibling gets the peer, so two cores never have it at once. The id was
    // copied because `h` is moved from in the call below.
    peers_.erase(id);
    presenceDirty_ = true;
    siblings_->handOver(id, std::move(h), worker);
    return true;
}

void ServerCore::adopt(HandedPtr h, double now) {
    now_ = now;
    if (!start_) start_ = now;
    const PeerId id = h->peer.id;
    Peer& p = peers_[id];
    p = std::move(h->peer);
    if (p.lobby) {
        // Copied before the reset destroys it; the peer then enters this core's lobby like a
        // newcomer.
        LobbyRef lobby = *p.lobby;
        p.lobby.reset();
        enterLobby(p, lobby);
    }
    presenceDirty_ = true;
    // Before the dispatch, so that the request is judged by the directory's latest rooms.
    refreshDirectory();
    dispatch(p, h->request);
    // The dispatch may have handed the peer on again, and then its hops travel with it. If it
    // stayed, the count starts over, and an unused joinPaid is cleared so that it cannot pay for a
    // later join.
    if (auto it = peers_.find(id); it != peers_.end()) {
        it->second.hops = 0;
        it->second.joinPaid = false;
    }
    flushLobbyUpdates();
    publishPresence();
}

void ServerCore::shutdown() {
    std::vector<PeerId> ids;
    for (auto& [id, p] : peers_)
        if (!p.closing) ids.push_back(id);
    // Dropping an away peer erases it, hence the list of ids and the fresh lookup for each.
    for (PeerId id : ids) {
        auto it = peers_.find(id);
        if (it != peers_.end()) drop(it->second, "server shutdown");
    }
    flushLobbyUpdates();
}

// ---- checks ---------------------------------------------------------------------------------

std::string ServerCore::checkProps(const PropList& props) const {
    // An empty result means the properties are acceptable; otherwise the text is the reason, ready
    // to send to the client.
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
    // A throwaway room runs the real listedProps, so the limit applies to exactly what the lobby
    // would be shown. A lobby key without a property adds nothing to it.
    Room probe;
    probe.props = o.props;
    probe.lobbyKeys = o.lobbyKeys;
    if (encodedSize(probe.listedProps()) > limits::MaxListedPropsBytes) return "lobby-visible properties too large";
    return {};
}

// The refusal is sent from here, so on null a caller just returns.
Room* ServerCore::requireRoom(Peer& p, std::uint8_t request) {
    if (!p.room) fail(p, request, ErrorCode::BadRequest, "not in a room");
    return p.room;
}

Room* ServerCore::requireMaster(Peer& p, std::uint8_t request, const char* action) {
    Room* r = requireRoom(p, request);
    // On null from requireRoom the client already has its answer, so no second failure is sent.
    if (r && r->master != p.actor) {
        fail(p, request, ErrorCode::NotAllowed, std::string("only the master client can ") + action);
        return nullptr;
    }
    return r;
}

bool ServerCore::cacheFits(const Room& r, std::size_t packetBytes) const {
    // The count is strict because one more item is about to come: at a limit of 2048, 2047 items
    // leave room and 2048 do not. The bytes may reach their limit exactly.
    return r.cache.size() < config_.maxCachedPerRoom && r.cacheBytes() + packetBytes <= config_.maxCachedBytesPerRoom;
}

// ---- the connection's own requests ----------------------------------------------------------

void ServerCore::on(Peer& p, const c2s::Hello& m) {
    // Comes before any change to `p`, since the core that holds the place handles this same Hello
    // from the start.
    if (!m.resumeToken.empty() && handOver(p, ClientMessage(m), tokenWorker(m.resumeToken))) return;
    if (!isPlainText(m.nickname, limits::MaxNickname) || !isPlainText(m.userId, limits::MaxUserId)) {
        logLine("rejected peer " + std::to_string(p.id) + " Hello: bad nickname or user id");
        drop(p, "bad nickname or user id");
        return;
    }
    p.hello = true;
    presenceDirty_ = true;
    p.nickname = m.nickname;
    p.userId = m.userId;
    // Sent before resume, which puts the peer on hold; a Welcome sent during the hold would wait
    // behind it.
    send(p.id, s2c::Welcome{serverTimeMs(), static_cast<std::uint32_t>(config_.sessionTimeout * 1000.0)});
    logLine(who(p) + " said hello");
    // A failed resume does not end the connection: the peer has been greeted and can still join a
    // room afresh.
    if (!m.resumeToken.empty() && !resume(p, m.resumeToken, m.received))
        fail<c2s::Hello>(p, ErrorCode::NotFound, "the room place to resume is gone");
}

// Nothing is left to do: receive has already renewed lastHeard, which is what the session timeout
// looks at.
void ServerCore::on(Peer&, const c2s::KeepAlive&) {}

void ServerCore::on(Peer& p, const c2s::Ack& m) { acknowledged(p, m.received); }

void ServerCore::on(Peer& p, const c2s::SetNickname& m) {
    if (!isPlainText(m.nickname, limits::MaxNickname))
        return fail<c2s::SetNickname>(p, ErrorCode::BadRequest, "nickname has control characters or is too long");
    p.nickname = m.nickname;
    if (p.room) sendTo(roomPeers(*p.room), s2c::NicknameChanged{p.actor, p.nickname});
}

void ServerCore::on(Peer& p, const c2s::SetUserId& m) {
    if (!isPlainText(m.userId, limits::MaxUserId))
        return fail<c2s::SetUserId>(p, ErrorCode::BadRequest, "user id has control characters or is too long");
    if (p.room) return fail<c2s::SetUserId>(p, ErrorCode::BadRequest, "the user id cannot change inside a room");
    p.userId = m.userId;
    presenceDirty_ = true;
}

void ServerCore::on(Peer& p, const c2s::SetPlayerProps& m) {
    using M = c2s::SetPlayerProps;
    if (std::string e = checkProps(m.props); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    // Merged into a copy, so that a result over the size limit leaves the current properties as
    // they were.
    PropList next = p.props;
    for (const auto& [k, v] : m.props) putProp(next, k, v);
    if (encodedSize(next) > limits::MaxPlayerPropsBytes) return fail<M>(p, ErrorCode::BadRequest, "player properties too large");
    p.props = std::move(next);
    if (p.room) sendTo(roomPeers(*p.room), s2c::PlayerPropsChanged{p.actor, m.props});
}

void ServerCore::on(Peer& p, const c2s::FindFriends& m) {
    s2c::FriendsList out;
    for (const std::string& id : m.userIds) {
        // One bad id refuses the whole request; no partial list is sent.
        if (!isPlainText(id, limits::MaxUserId))
            return fail<c2s::FindFriends>(p, ErrorCode::BadRequest, "bad user id");
        FriendInfo f{id, false, {}};
        // An empty id is reported offline. Searching for it would match any peer that has no user
        // id.
        if (!id.empty()) {
            for (const auto& [pid, q] : peers_) {
                // An away player counts as offline here, although its room place is kept.
                if (!q.hello || q.closing || q.hold == Peer::Hold::Away || q.userId != id) continue;
                f.online = true;
                // Several peers may share a user id, so the search goes on past one without a room
                // and stops at the first that is in one.
                if (q.room) {
                    f.roomName = q.room->name;
                    break;
                }
            }
            // Asked only when no peer here gave a room name, so a friend found in a room on this
            // core is settled without it.
            if (directory_ && f.roomName.empty()) {
                if (std::optional<DirectoryPresence> there = directory_->findUser(id)) {
                    f.online = true;
                    f.roomName = there->roomName;
                }
            }
        }
        out.friends.push_back(std::move(f));
    }
    send(p.id, out);
}

void ServerCore::on(Peer& p, const c2s::Ping& m) {
    send(p.id, s2c::Pong{m.clientTimeMs, serverTimeMs()});
}

// ---- dispatch -------------------------------------------------------------------------------

void ServerCore::receive(PeerId peer, std::span<const std::uint8_t> packet, Channel channel, double now) {
    now_ = now;
    if (!start_) start_ = now;
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second.closing) return;
    Peer& p = it->second;
    // Set before the rate check, so a peer whose packets are dropped for being over its rate does
    // not also time out.
    p.lastHeard = now;
    // Counted before anything may drop it: the client counts what it sent, not what we read.
    if (channel == Channel::Reliable) ++p.receivedReliable;
    // A packet refused by the message budget is not charged to the byte budget, because the second
    // take is then skipped.
    if (!p.messages.take(now) || !p.bytes.take(now, static_cast<double>(packet.size()))) {
        // Over its rate: the packet goes unread. One line a minute says so.
        if (now - p.rateLoggedAt >= 60.0) {
            p.rateLoggedAt = now;
            logLine(who(p) + " sends more than " + std::to_string(static_cast<int>(config_.peerMessagesPerSecond)) +
                    " messages or " + std::to_string(static_cast<int>(config_.peerBytesPerSecond / 1024)) +
                    " KiB a second; what is over is dropped");
        }
        return;
    }

    ClientMessage msg;
    std::string err;
    if (!decode(packet, msg, &err)) {
        logLine(who(p) + " sent a malformed packet (" + err + ")");
        // Depends on the exact wording of the decoder's error: if that text changes, clients with
        // another version are told "malformed packet".
        drop(p, err == "wrong protocol version" ? "version mismatch" : "malformed packet");
        flushLobbyUpdates();
        return;
    }
    bool isHello = std::holds_alternative<c2s::Hello>(msg);
    // Equal values are wrong both ways: a Hello from a peer already greeted, or another request
    // from one that is not.
    if (isHello == p.hello) {
        logLine(who(p) + (isHello ? " said hello twice" : " sent a request before hello"));
        drop(p, "protocol error");
        flushLobbyUpdates();
        return;
    }
    // The directory may know of rooms made on a sibling since this core last looked.
    if (directory_ && siblings_ && !std::holds_alternative<c2s::Stream>(msg)) refreshDirectory();
    // `p` may be gone after this, so the lines below use only the core's own state.
    dispatch(p, msg);
    flushLobbyUpdates();
    publishPresence();
}

void ServerCore::dispatch(Peer& p, const ClientMessage& msg) {
    // The overload is chosen at compile time, so a message type that no on() accepts fails to
    // build instead of being ignored.
    std::visit([&](const auto& m) { on(p, m); }, msg);
}

} // namespace kv::server
