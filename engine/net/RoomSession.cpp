/*
 * Runs the client side of a room session as a state machine that moves only when service() is
 * called. Transport events go through handleTransport(), decoded messages through the visitor in
 * handle(), and the results are queued as events until poll() takes them. Requests go the other
 * way, through sendMsg() and transmit(), which number reliable packets and keep copies while in a
 * room. Those counts and copies let a dropped link be resumed: a new hello carries the token, and
 * unacknowledged packets are sent again before newer ones. A join answered with another server's
 * address reuses the same connection steps, with moving_ marking the detour.
 */
#include "engine/net/RoomSession.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/net/protocol/Codec.h"
#include "engine/net/protocol/TextRules.h"

namespace kv::net {

// The pointer refers into `players`, so it goes stale as soon as a player enters or leaves. Null
// when no player has that actor number.
const PlayerInfo* RoomState::player(std::int32_t actor) const {
    for (const PlayerInfo& p : players)
        if (p.actor == actor) return &p;
    return nullptr;
}

namespace {
// Monotonic, so wall clock changes cannot stretch or cut the timeouts. Its zero point is
// arbitrary: only differences between two readings mean anything.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
std::vector<std::string> keysOf(const PropList& props) {
    std::vector<std::string> keys;
    for (const auto& kv : props) keys.push_back(kv.first);
    return keys;
}
} // namespace

// A null transport is tolerated: connect() then returns false and service() does nothing.
RoomSession::RoomSession(std::unique_ptr<Transport> transport)
    : transport_(std::move(transport)), clock_(steadySeconds) {}

// Flushes here because no later service() call will do it for the disconnect. No Disconnected
// event results, as nobody could poll it any more.
RoomSession::~RoomSession() {
    if (state_ != State::Disconnected && transport_) {
        transport_->disconnect();
        transport_->flush();
    }
}

// An empty function brings back the steady clock, so clock_ always holds something callable.
// Stored times such as syncedAt_ and lastSent_ are readings of the clock in use when they were
// taken, so switch before connecting.
void RoomSession::setClock(std::function<double()> clock) { clock_ = clock ? std::move(clock) : steadySeconds; }

// Goes through 64 bits first, then keeps the low 32, so the value wraps to 0 after about 49.7 days
// instead of overflowing the conversion. Compare two readings by unsigned subtraction.
std::uint32_t RoomSession::nowMs() const {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now() * 1000.0));
}

// Extrapolates from the last Welcome or Pong: synced at 5000 and asked 1.25 s later, it gives
// 6250. Returns 0 while not connected, which includes the time between a dropped link and the next
// Welcome.
std::uint32_t RoomSession::serverTimeMs() const {
    if (state_ != State::Connected) return 0;
    // A clock that steps back would give a negative double, and converting that to unsigned is
    // undefined.
    double elapsed = std::max(0.0, now() - syncedAt_);
    return serverTimeAtSync_ + static_cast<std::uint32_t>(elapsed * 1000.0);
}

// ---- connection -------------------------------------------------------------------------------

bool RoomSession::connect(const std::string& address) {
    if (state_ != State::Disconnected || !transport_) return false;
    // A cause left from the previous session would otherwise be reported for the next disconnect,
    // and would stop a lost link from being resumed.
    serverCause_.clear();
    helloSent_ = false;
    if (!transport_->connect(address)) return false;
    address_ = address;
    // Stays Connecting past the transport's own connect; only the server's Welcome makes it
    // Connected.
    state_ = State::Connecting;
    return true;
}

// Normally just asks the transport to close; state and event follow when service() sees the
// transport's Disconnected.
void RoomSession::disconnect() {
    if (state_ == State::Disconnected) return;
    // Between attempts there may be no link whose end could be reported, so the session is
    // finished here and its event queued at once.
    if (reconnecting_) {
        transport_->disconnect();
        giveUpReconnecting("client disconnect");
        return;
    }
    transport_->disconnect();
}

void RoomSession::startReconnecting() {
    // What the dead link carried stays as it was when it died: the resume settles it.
    droppedReceived_ = receivedReliable_;
    // Must be moved out before the next link comes up, because the transport's Connected event
    // clears unacked_ and zeroes the counters.
    droppedUnacked_ = std::move(unacked_);
    unacked_.clear();
    unackedBytes_ = 0;
    reconnecting_ = true;
    attempting_ = false;
    reconnectUntil_ = now() + reconnectGrace_;
    // Due immediately: service() handles transport events before it looks at this time, so the
    // first attempt goes out in the same call that noticed the drop.
    nextAttempt_ = now();
    state_ = State::Connecting;
    helloSent_ = false;
    Log::info("room session: the link dropped; reconnecting to take up the room place again");
}

// `cause` may refer to serverCause_ itself; resetState() leaves that string alone, so it is still
// readable for the event.
void RoomSession::giveUpReconnecting(const std::string& cause) {
    reconnecting_ = false;
    attempting_ = false;
    pendingOut_.clear();
    pendingBytes_ = 0;
    droppedUnacked_.clear();
    resetState();
    emit(ev::Disconnected{cause});
}

// Must be called regularly: receiving, reconnecting, keepalives and acks all happen here. The
// flush comes last so that it also covers whatever the handlers and timers sent.
void RoomSession::service() {
    if (!transport_) return;
    incoming_.clear();
    transport_->poll(incoming_);
    for (TransportEvent& e : incoming_) handleTransport(e);
    // The grace is checked only between attempts, so one already under way when it ends may still
    // succeed. A connect() that returns false leaves attempting_ false and is tried again half a
    // second later.
    if (reconnecting_ && !attempting_) {
        if (now() > reconnectUntil_) {
            giveUpReconnecting("connection lost");
        } else if (now() >= nextAttempt_) {
            nextAttempt_ = now() + 0.5;
            attempting_ = transport_->connect(address_);
        }
    }
    // A third of the timeout leaves room for lost or late packets: with a 30 s timeout, a
    // keepalive follows 10 s without sending.
    if (state_ == State::Connected && now() - lastSent_ > sessionTimeout_ / 3.0) sendMsg(c2s::KeepAlive{});
    sendAck();
    transport_->flush();
}

void RoomSession::sendAck() {
    // As the server does: unreliable, at most ten a second while packets come, and one a
    // second anyway so that a lost last one does not leave the server holding copies.
    constexpr double Interval = 0.1, Repeat = 1.0;
    if (!connected() || reconnecting_ || !room_ || receivedReliable_ == 0) return;
    const double since = now() - ackSentAt_;
    // With 7 received and 5 acknowledged, nothing goes out 0.04 s after the last ack, but it does
    // at 0.1 s. With nothing new, the same count is repeated after 1 s.
    if (!(receivedReliable_ != ackedToServer_ && since >= Interval) && since < Repeat) return;
    std::vector<std::uint8_t> packet;
    if (!encode(ClientMessage(c2s::Ack{receivedReliable_}), packet)) return;
    // Bypasses transmit() on purpose of the counts: an ack is not numbered, and it leaves
    // lastSent_ alone, so acks do not postpone the keepalive.
    transport_->send(packet, Channel::Stream);
    ackedToServer_ = receivedReliable_;
    ackSentAt_ = now();
}

// Appends to `out` without clearing it, and returns only the number added. Events are moved out,
// so each is delivered once.
std::size_t RoomSession::poll(std::vector<SessionEvent>& out) {
    std::size_t n = events_.size();
    for (SessionEvent& e : events_) out.push_back(std::move(e));
    events_.clear();
    return n;
}

std::vector<SessionEvent> RoomSession::poll() {
    std::vector<SessionEvent> out;
    poll(out);
    return out;
}

// Clears what belongs to one session; nickname_ and userId_ stay for the next hello. The
// reconnecting, moving and hop fields are the callers' to clear, and so is any event to emit.
void RoomSession::resetState() {
    unacked_.clear();
    unackedBytes_ = 0;
    state_ = State::Disconnected;
    helloSent_ = false;
    lobby_.reset();
    roomList_.clear();
    room_.reset();
    resumeToken_.clear();
    joining_.reset();
    viewOwners_.clear();
    creationViews_.clear();
}

void RoomSession::handleTransport(TransportEvent& e) {
    switch (e.kind) {
    case TransportEvent::Kind::Connected:
        // A new link: both ends count its packets from zero.
        sentReliable_ = receivedReliable_ = ackedToServer_ = 0;
        // Far enough in the past that the first ack on this link is due at once.
        ackSentAt_ = -1e9;
        unacked_.clear();
        unackedBytes_ = 0;
        if (state_ == State::Connecting && !helloSent_) {
            helloSent_ = true;
            c2s::Hello hello{nickname_, userId_, {}, 0};
            // The count is the one saved when the link died, since the live counter was zeroed
            // just above. It tells the server how far its own packets got.
            if (reconnecting_) hello.resumeToken = resumeToken_, hello.received = droppedReceived_;
            sendMsg(hello);
        }
        return;
    case TransportEvent::Kind::Disconnected: {
        // Comes before the other checks because the old server's link is closed deliberately
        // during a move, and the game must not see that as a disconnect.
        if (moving_) return continueMove(e);
        if (state_ == State::Disconnected) return;
        // A cause given by the server means it ended the session on purpose, so that is not a
        // loss. "connect failed" counts as one only while reconnecting; a first connect that fails
        // simply ends the session.
        const bool lost = serverCause_.empty() && (e.cause == "connection lost" || (reconnecting_ && e.cause == "connect failed"));
        // A server that closed the new link because our hello never reached it (lost on a bad
        // link while the connection itself got through) refused nothing: the place still waits.
        const bool helloLost = reconnecting_ && serverCause_ == s2c::HelloTimeoutCause;
        if ((lost || helloLost) && reconnecting_) {
            // This attempt failed; the next one follows while the grace lasts.
            serverCause_.clear();
            attempting_ = false;
            state_ = State::Connecting;
            helloSent_ = false;
            return;
        }
        // room_ is filled only at ReplayDone, so a link lost in the middle of a join ends the
        // session even though the token has already arrived.
        if (lost && room_ && !resumeToken_.empty() && reconnectGrace_ > 0) return startReconnecting();
        if (reconnecting_) return giveUpReconnecting(!serverCause_.empty() ? serverCause_ : e.cause);
        std::string cause = !serverCause_.empty() ? serverCause_ : e.cause;
        resetState();
        emit(ev::Disconnected{cause});
        return;
    }
    case TransportEvent::Kind::Received: {
        if (state_ == State::Disconnected) return;
        // Counted before decoding and for the reliable channel only, because this number has to
        // match the server's count of what it sent.
        if (e.channel == Channel::Reliable) ++receivedReliable_;
        ServerMessage m;
        std::string err;
        if (!decode(e.data, m, &err)) {
            // A server that speaks nonsense is not one to stay connected to.
            Log::warning("room session: malformed packet from the server (" + err + "); disconnecting");
            // Recording a cause keeps the coming Disconnected event from being taken for a lost
            // link, which would start reconnecting to the same server.
            serverCause_ = "malformed packet from the server";
            transport_->disconnect();
            return;
        }
        handle(m);
        return;
    }
    }
}

// True means accepted, not delivered: the packet was sent, queued for the resume or, for a stream
// during a reconnect, dropped. False means there is no transport, the message cannot be encoded or
// the queue is full.
bool RoomSession::sendMsg(const ClientMessage& m, Channel ch) {
    if (!transport_) return false;
    std::string err;
    if (!encode(m, scratch_, &err)) {
        Log::warning(std::string("room session: ") + messageName(messageType(m)) + " not sent: " + err);
        return false;
    }
    // The hello has to pass, as it is what brings the place back. Encoding was done above, so a
    // request that cannot be encoded fails now rather than at the resume.
    if (reconnecting_ && !std::holds_alternative<c2s::Hello>(m)) {
        // Streams are superseded by the next; requests wait for the place to be back (bounded).
        constexpr std::size_t MaxPendingBytes = 256 * 1024;
        if (ch != Channel::Reliable) return true;
        // The limit is 262144 bytes: with 262000 waiting, a packet of 144 still fits and one of
        // 145 is refused.
        if (pendingBytes_ + scratch_.size() > MaxPendingBytes) return false;
        pendingOut_.push_back(scratch_);
        pendingBytes_ += scratch_.size();
        return true;
    }
    transmit(scratch_, ch);
    return true;
}

void RoomSession::transmit(const std::vector<std::uint8_t>& packet, Channel ch) {
    transport_->send(packet, ch);
    lastSent_ = now();
    if (ch != Channel::Reliable) return;
    // Counts outside a room too, since both ends number from the start of the link; skipping some
    // would shift the sequence numbers that acks refer to.
    ++sentReliable_;
    if (!room_) return;  // only a room place is ever resumed
    unacked_.push_back({sentReliable_, packet});
    unackedBytes_ += packet.size();
    // A server that stops acknowledging must not make us hoard: the oldest copies go first.
    constexpr std::size_t MaxUnackedBytes = 1024 * 1024;
    // The newest copy stays even if it alone exceeds the limit. A copy dropped here can no longer
    // be sent again after a resume.
    while (unackedBytes_ > MaxUnackedBytes && unacked_.size() > 1) {
        unackedBytes_ -= unacked_.front().packet.size();
        unacked_.pop_front();
    }
}

// ---- server messages --------------------------------------------------------------------------

void RoomSession::handle(const ServerMessage& msg) {
    // One overload per server message; std::visit does not compile if an alternative has none. As
    // a local class of a member function it may use the session's private members.
    struct Visitor {
        RoomSession& s;

        // A Welcome outside Connecting is ignored, so a repeated one cannot restart the clock sync
        // or announce the connection twice.
        void operator()(const s2c::Welcome& m) {
            if (s.state_ != State::Connecting) return;
            s.state_ = State::Connected;
            // The floor of one second keeps a timeout of 0 from producing a keepalive on every
            // service() call.
            s.sessionTimeout_ = std::max(1.0, m.sessionTimeoutMs / 1000.0);
            s.serverTimeAtSync_ = m.serverTimeMs;
            s.syncedAt_ = s.now();
            if (s.moving_) {
                // Arrived: the game sees the join it asked for answered, as from one server.
                Move mv = std::move(*s.moving_);
                // From here on, a Disconnected event is an ordinary end of the session and no
                // longer a step of the move.
                s.moving_.reset();
                s.address_ = mv.address;
                if (mv.lobby) {
                    // Back into the lobby it was in (where a failed join leaves it), unannounced:
                    // for the game it never left.
                    s.sendMsg(c2s::JoinLobby{*mv.lobby});
                    s.quietLobby_ = true;
                }
                // Uses sendMsg() rather than sendJoin(), which would zero moves_ and so let a join
                // bounce between servers without end.
                s.sendMsg(mv.request);
                return;
            }
            // While reconnecting, Welcome is not yet the end: reconnecting_ stays set until the
            // room place is confirmed, so new requests keep queueing behind the older
            // unacknowledged packets.
            if (!s.reconnecting_) s.emit(ev::Connected{});
        }
        void operator()(const s2c::RoomElsewhere& m) { s.moveTo(m.name, m.address); }
        // Only notes the reason; the session ends when the transport reports the link closed.
        void operator()(const s2c::Disconnect& m) { s.serverCause_ = m.cause; }
        void operator()(const s2c::RequestFailed& m) {
            switch (m.request) {
            case messageType<c2s::CreateRoom>(): s.moves_ = 0; return s.emit(ev::CreateFailed{m.code, m.message});
            case messageType<c2s::JoinRoom>():
            case messageType<c2s::JoinOrCreate>(): s.moves_ = 0; return s.emit(ev::JoinFailed{m.code, m.message});
            case messageType<c2s::JoinRandom>(): s.moves_ = 0; return s.emit(ev::JoinRandomFailed{m.code, m.message});
            case messageType<c2s::GetRoomList>(): return s.emit(ev::RoomListFailed{m.code, m.message});
            case messageType<c2s::Hello>():
                if (!s.reconnecting_) return s.emit(ev::RequestFailed{m.request, m.code, m.message});
                // The place is gone (the grace ran out): the session ends with that reason.
                s.serverCause_ = m.message;
                // Cleared first so the coming Disconnected event takes the ordinary path and
                // reports the server's message instead of starting another attempt.
                s.reconnecting_ = false;
                s.transport_->disconnect();
                return;
            default: return s.emit(ev::RequestFailed{m.request, m.code, m.message});
            }
        }
        void operator()(const s2c::JoinedLobby& m) {
            s.lobby_ = m.lobby;
            s.roomList_.clear();
            if (s.quietLobby_) {
                s.quietLobby_ = false;
                return;
            }
            s.emit(ev::JoinedLobby{m.lobby});
        }
        void operator()(const s2c::LeftLobby&) {
            s.lobby_.reset();
            s.roomList_.clear();
            s.emit(ev::LeftLobby{});
        }
        // Acks are cumulative: with copies 4, 5 and 6 held, a count of 5 releases the first two. A
        // repeated or older ack releases nothing.
        void operator()(const s2c::Ack& m) {
            if (m.received > s.sentReliable_) return;  // not a count this link ever reached
            while (!s.unacked_.empty() && s.unacked_.front().seq <= m.received) {
                s.unackedBytes_ -= s.unacked_.front().packet.size();
                s.unacked_.pop_front();
            }
        }
        void operator()(const s2c::AppStats& m) {
            s.stats_ = ev::AppStats{m.peersOnline, m.rooms, m.playersInRooms};
            s.emit(s.stats_);
        }
        // A full list replaces the old one, a partial one is merged by room name, and removal of
        // an unknown room is ignored. The event carries the entries as received, while roomList_
        // holds the merged result.
        void operator()(const s2c::RoomList& m) {
            if (m.full) s.roomList_.clear();
            for (const RoomInfo& r : m.rooms) {
                auto it = std::find_if(s.roomList_.begin(), s.roomList_.end(),
                                       [&](const RoomInfo& x) { return x.name == r.name; });
                if (r.removed) {
                    if (it != s.roomList_.end()) s.roomList_.erase(it);
                } else if (it != s.roomList_.end()) {
                    *it = r;
                } else {
                    s.roomList_.push_back(r);
                }
            }
            s.emit(ev::RoomList{m.full, m.rooms});
        }
        void operator()(const s2c::CreatedRoom& m) { s.emit(ev::CreatedRoom{m.name}); }
        // Either confirms a resumed place, keeping the existing room_, or starts a fresh join. A
        // fresh join is collected in joining_ and becomes the current room only at ReplayDone.
        void operator()(const s2c::JoinedRoom& m) {
            if (m.resumed) {
                if (!s.reconnecting_ || !s.room_) return;
                s.reconnecting_ = false;
                s.resumeToken_ = m.resumeToken;
                s.room_->masterActor = m.masterActor;
                // What the dropped link had in flight (the server never took it), then what was
                // asked while the link was down, in order.
                for (const Sent& sent : s.droppedUnacked_)
                    if (sent.seq > m.received) s.transmit(sent.packet, Channel::Reliable);
                // With copies 8, 9 and 10 saved and m.received at 9, only 10 was sent again.
                // transmit() gives it a new number on this link and keeps a new copy, so a second
                // drop is covered as well.
                s.droppedUnacked_.clear();
                for (const std::vector<std::uint8_t>& packet : s.pendingOut_) s.transmit(packet, Channel::Reliable);
                s.pendingOut_.clear();
                s.pendingBytes_ = 0;
                Log::info("room session: back in room '" + printable(s.room_->name) + "' as actor " +
                          std::to_string(s.room_->localActor));
                s.emit(ev::Resumed{});
                return;
            }
            s.resumeToken_ = m.resumeToken;
            s.moves_ = 0;
            ev::JoinedRoom j;
            RoomState& r = j.room;
            r.name = m.name, r.props = m.props, r.lobbyKeys = m.lobbyKeys, r.maxPlayers = m.maxPlayers;
            r.open = m.open, r.visible = m.visible, r.hasPassword = m.hasPassword, r.publishUserId = m.publishUserId;
            r.players = m.players, r.localActor = m.localActor, r.masterActor = m.masterActor, r.scene = m.scene;
            s.joining_ = std::move(j);
            s.lobby_.reset();  // entering a room leaves the lobby
            s.roomList_.clear();
            s.viewOwners_.clear();
            s.creationViews_.clear();
            // Slot 0 of an actor's range is not handed out; instantiate() cycles from 1 upward.
            s.nextViewSlot_ = 1;
        }
        // Ends the join: messages and creations cached since JoinedRoom travel inside that single
        // event, in arrival order. room_ is copied before the event is moved away, since the move
        // empties it.
        void operator()(const s2c::ReplayDone&) {
            if (!s.joining_) return;
            s.room_ = s.joining_->room;
            s.emit(std::move(*s.joining_));
            s.joining_.reset();
        }
        // Dropping the token and copies along with the room means a link lost from now on ends the
        // session instead of being resumed.
        void operator()(const s2c::LeftRoom&) {
            s.unacked_.clear();
            s.unackedBytes_ = 0;
            s.room_.reset();
            s.resumeToken_.clear();
            s.viewOwners_.clear();
            s.creationViews_.clear();
            s.emit(ev::LeftRoom{});
        }
        void operator()(const s2c::PlayerEntered& m) {
            if (!s.room_) return;
            s.room_->players.push_back(m.player);
            s.emit(ev::PlayerEntered{m.player});
        }
        // The event takes a copy of the player's data, as the entry is gone from the room by the
        // time the game polls. An unknown actor still produces an event, with empty data.
        void operator()(const s2c::PlayerLeft& m) {
            if (!s.room_) return;
            auto& ps = s.room_->players;
            auto it = std::find_if(ps.begin(), ps.end(), [&](const PlayerInfo& p) { return p.actor == m.actor; });
            ev::PlayerLeft e{m.actor, {}};
            if (it != ps.end()) {
                e.player = *it;
                ps.erase(it);
            }
            s.emit(std::move(e));
        }
        void operator()(const s2c::MasterSwitched& m) {
            if (!s.room_) return;
            std::int32_t previous = s.room_->masterActor;
            s.room_->masterActor = m.actor;
            s.emit(ev::MasterSwitched{m.actor, previous});
        }
        void operator()(const s2c::RoomPropsChanged& m) {
            if (!s.room_) return;
            for (const auto& [k, v] : m.props) putProp(s.room_->props, k, v);
            s.emit(ev::RoomPropsChanged{keysOf(m.props)});
        }
        void operator()(const s2c::PlayerPropsChanged& m) {
            if (!s.room_) return;
            for (PlayerInfo& p : s.room_->players)
                if (p.actor == m.actor)
                    for (const auto& [k, v] : m.props) putProp(p.props, k, v);
            s.emit(ev::PlayerPropsChanged{m.actor, keysOf(m.props), false});
        }
        // Reported as a property change with no keys and the last flag set, which tells it apart
        // from real property changes.
        void operator()(const s2c::NicknameChanged& m) {
            if (!s.room_) return;
            for (PlayerInfo& p : s.room_->players)
                if (p.actor == m.actor) p.nickname = m.nickname;
            s.emit(ev::PlayerPropsChanged{m.actor, {}, true});
        }
        void operator()(const s2c::RoomFlagsChanged& m) {
            if (!s.room_) return;
            s.room_->open = m.open, s.room_->visible = m.visible;
            s.emit(ev::RoomFlagsChanged{m.open, m.visible});
        }
        void operator()(const s2c::Message& m) {
            ev::MessageReceived e{m.sender, m.viewId, m.name, m.target, m.args, m.serverTimeMs};
            if (s.joining_) {
                s.joining_->cached.emplace_back(std::move(e));
                return;
            }
            if (s.room_) s.emit(std::move(e));
        }
        void operator()(const s2c::Instantiated& m) {
            if (m.viewIds.empty()) return;
            // Owner 0 marks a room object. viewOwner() resolves it to the current master, so a
            // master switch needs no update of this table.
            for (std::int32_t v : m.viewIds) s.viewOwners_[v] = m.roomObject ? 0 : m.owner;
            s.creationViews_[m.viewIds.front()] = m.viewIds;
            ev::Instantiated e{m.owner, m.templateName, m.position, m.rotation, m.viewIds, m.data, m.serverTimeMs, m.roomObject};
            if (s.joining_) {
                s.joining_->cached.emplace_back(std::move(e));
                return;
            }
            if (s.room_) s.emit(std::move(e));
        }
        void operator()(const s2c::Destroyed& m) {
            if (s.joining_) {
                // A removal of a scene object, replayed for this joiner.
                s.joining_->cached.emplace_back(ev::Destroyed{m.viewId, m.by});
                return;
            }
            if (!s.room_) return;
            // Does nothing if destroy() already removed the entry locally.
            s.forgetCreation(m.viewId);
            s.emit(ev::Destroyed{m.viewId, m.by});
        }
        void operator()(const s2c::StreamData& m) {
            if (s.room_) s.emit(ev::StreamData{m.sender, m.viewId, m.data});
        }
        void operator()(const s2c::SceneLoad& m) {
            if (!s.room_) return;
            s.room_->scene = m.scene;
            s.emit(ev::SceneLoadRequested{m.scene, m.by});
        }
        void operator()(const s2c::FriendsList& m) { s.emit(ev::FriendsList{m.friends}); }
        void operator()(const s2c::Pong& m) {
            // Unsigned subtraction survives the wrap of nowMs(): sent at 4294967290 and answered
            // at 10, the round trip is 16 ms.
            double rtt = static_cast<double>(static_cast<std::uint32_t>(s.nowMs() - m.clientTimeMs));
            // Assumes both directions take equally long: a round trip of 80 ms and a server time
            // of 10000 give 10040 as the server's time now.
            s.serverTimeAtSync_ = m.serverTimeMs + static_cast<std::uint32_t>(rtt / 2.0);
            s.syncedAt_ = s.now();
            s.emit(ev::Pong{rtt, m.serverTimeMs});
        }
    };
    std::visit(Visitor{*this}, msg);
}

// Leaves the current server for the one holding the room and repeats the last join there. Only the
// setup happens here: continueMove() opens the new link once the old one has closed, and the
// Welcome handler sends the request.
void RoomSession::moveTo(const std::string& roomName, const std::string& address) {
    // A join that bounces between servers (a directory out of step) ends after a few hops.
    constexpr int MaxMoves = 3;
    bool random = lastJoin_ && std::holds_alternative<c2s::JoinRandom>(*lastJoin_);
    bool create = lastJoin_ && std::holds_alternative<c2s::CreateRoom>(*lastJoin_);
    auto refuse = [&](const std::string& why) {
        moves_ = 0;
        if (random) emit(ev::JoinRandomFailed{ErrorCode::NotFound, why});
        else if (create) emit(ev::CreateFailed{ErrorCode::NotFound, why});
        else emit(ev::JoinFailed{ErrorCode::NotFound, why});
    };
    // A redirect that answers no join, or comes at a moment when none can be pending, is ignored
    // without an event.
    if (!lastJoin_ || inRoom() || state_ != State::Connected || reconnecting_) return;
    // Hops 1 to 3 go through and the fourth is refused. sendJoin() and each final answer to a join
    // set the count back to 0.
    if (++moves_ > MaxMoves) return refuse("room " + printable(roomName) + " moved between servers too often");
    auto colon = address.rfind(':');
    if (address.empty() || colon == std::string::npos || !isPlainText(address, limits::MaxAddress))
        return refuse("room " + printable(roomName) + " is on a server with an unusable address");
    Move mv;
    mv.address = address;
    // Copied before lobby_ is reset below, so the lobby can be entered again on the new server.
    mv.lobby = lobby_;
    // The request is rebuilt with the room name the server gave, as the original may have named
    // none. A random join thus becomes a plain join of that room, with an empty password.
    if (auto* joc = std::get_if<c2s::JoinOrCreate>(&*lastJoin_)) {
        mv.request = c2s::JoinOrCreate{roomName, joc->options, joc->lobby};
    } else if (auto* cr = std::get_if<c2s::CreateRoom>(&*lastJoin_)) {
        mv.request = c2s::CreateRoom{roomName, cr->options, cr->lobby};
    } else {
        const auto* j = std::get_if<c2s::JoinRoom>(&*lastJoin_);
        mv.request = c2s::JoinRoom{roomName, j ? j->password : std::string()};
    }
    Log::info("room session: room '" + printable(roomName) + "' is on " + printable(address) + "; moving there");
    // Has to be set before the disconnect below, because it is what routes the resulting event to
    // continueMove().
    moving_ = std::move(mv);
    lobby_.reset();
    roomList_.clear();
    state_ = State::Connecting;
    helloSent_ = false;
    transport_->disconnect();
}

// Reached for each Disconnected event during a move. The first is the old link closing and starts
// the new connection; a later one means the new server could not be reached, unless it is the old
// link's own end.
void RoomSession::continueMove(const TransportEvent& e) {
    if (!moving_->leftOld) {
        moving_->leftOld = true;
        serverCause_.clear();
        if (transport_->connect(moving_->address)) return;
    } else if (e.cause == "client disconnect") {
        return;  // the old connection's own end, reported late
    }
    std::string name;
    if (auto* j = std::get_if<c2s::JoinRoom>(&moving_->request)) name = j->name;
    if (auto* j = std::get_if<c2s::JoinOrCreate>(&moving_->request)) name = j->name;
    if (auto* j = std::get_if<c2s::CreateRoom>(&moving_->request)) name = j->name;
    // Copied out because moving_ is emptied before the message is built.
    std::string address = moving_->address;
    moving_.reset();
    resetState();
    moves_ = 0;
    std::string why = "the server holding room '" + printable(name) + "' (" + printable(address) + ") cannot be reached";
    // Two events: the first answers the join the game is waiting for, the second says the session
    // is over, since the old server's link was already given up.
    emit(ev::JoinFailed{ErrorCode::NotFound, why});
    emit(ev::Disconnected{why});
}

// Works only with the first view id of a creation; for another id it changes nothing. Forgetting
// the views makes their ids available to instantiate() again.
void RoomSession::forgetCreation(std::int32_t rootView) {
    auto it = creationViews_.find(rootView);
    if (it == creationViews_.end()) return;
    for (std::int32_t v : it->second) viewOwners_.erase(v);
    creationViews_.erase(it);
}

// ---- views ------------------------------------------------------------------------------------

std::int32_t RoomSession::rangeOwnerOfView(std::int32_t viewId) {
    // Each actor owns a block of ids: if ViewsPerActor were 1000, view 2003 would belong to actor
    // 2, and view 7 to nobody, which is 0. Zero and negative ids also give 0.
    return viewId > 0 ? viewId / limits::ViewsPerActor : 0;
}

// The recorded owner wins; the id range is only the fallback for views without a known creation,
// such as one below the first actor's block, which falls to the master.
std::int32_t RoomSession::viewOwner(std::int32_t viewId) const {
    auto it = viewOwners_.find(viewId);
    if (it != viewOwners_.end()) return it->second == 0 ? masterActor() : it->second;  // 0: a room object
    std::int32_t owner = rangeOwnerOfView(viewId);
    return owner == 0 ? masterActor() : owner;
}

// ---- calls ------------------------------------------------------------------------------------

bool RoomSession::setNickname(const std::string& nickname) {
    // The limit is in bytes, not characters, and a name of exactly that size passes.
    if (nickname.size() > limits::MaxNickname) return false;
    nickname_ = nickname;
    // Once the hello is out, a change must follow it (the server reads them in order).
    return !helloSent_ || sendMsg(c2s::SetNickname{nickname});
}

bool RoomSession::setUserId(const std::string& userId) {
    if (userId.size() > limits::MaxUserId) return false;
    // Stored before sending, so the next hello carries it even if this send fails. Before the
    // hello is out, storing it is enough.
    userId_ = userId;
    return !helloSent_ || sendMsg(c2s::SetUserId{userId});
}

// As with the other requests below, true says only that the request was accepted; the server's
// answer arrives later as an event.
bool RoomSession::joinLobby(const LobbyRef& lobby) { return connected() && sendMsg(c2s::JoinLobby{lobby}); }
bool RoomSession::leaveLobby() { return connected() && sendMsg(c2s::LeaveLobby{}); }

bool RoomSession::requestRoomList(const std::string& filter, const std::optional<LobbyRef>& lobby) {
    return connected() && sendMsg(c2s::GetRoomList{lobby, filter});
}

bool RoomSession::createRoom(const std::string& name, const RoomOptions& options, const std::optional<LobbyRef>& lobby) {
    return sendJoin(c2s::CreateRoom{name, options, lobby});
}

// Remembers the request for moveTo(), which needs its options or password to repeat it elsewhere.
// It is stored only once accepted, so a refused call leaves the earlier one in place.
bool RoomSession::sendJoin(ClientMessage m) {
    if (!connected() || inRoom() || !sendMsg(m)) return false;
    lastJoin_ = std::move(m);
    moves_ = 0;
    return true;
}

bool RoomSession::joinRoom(const std::string& name, const std::string& password) {
    return sendJoin(c2s::JoinRoom{name, password});
}

bool RoomSession::joinOrCreate(const std::string& name, const RoomOptions& options, const std::optional<LobbyRef>& lobby) {
    return sendJoin(c2s::JoinOrCreate{name, options, lobby});
}

bool RoomSession::joinRandom(const JoinRandomOptions& o) {
    return sendJoin(c2s::JoinRandom{o.expected, o.maxPlayers, o.filter, o.lobby});
}

bool RoomSession::leaveRoom() { return inRoom() && sendMsg(c2s::LeaveRoom{}); }
bool RoomSession::setRoomProps(const PropList& props) { return inRoom() && sendMsg(c2s::SetRoomProps{props}); }
bool RoomSession::setPlayerProps(const PropList& props) { return connected() && sendMsg(c2s::SetPlayerProps{props}); }

bool RoomSession::setRoomOpen(bool open) {
    // Keep leaves visibility as it is, so the two flags can be changed independently.
    return inRoom() && sendMsg(c2s::SetRoomFlags{open ? FlagChange::On : FlagChange::Off, FlagChange::Keep});
}

bool RoomSession::setRoomVisible(bool visible) {
    return inRoom() && sendMsg(c2s::SetRoomFlags{FlagChange::Keep, visible ? FlagChange::On : FlagChange::Off});
}

bool RoomSession::kick(std::int32_t actor) { return inRoom() && sendMsg(c2s::Kick{actor}); }
bool RoomSession::loadScene(const SceneRef& scene) {
    if (!inRoom() || !sendMsg(c2s::LoadScene{scene})) return false;
    // The master's copy changes at once; for anyone else it changes when the server's SceneLoad
    // arrives.
    if (isMaster()) room_->scene = scene;
    return true;
}

bool RoomSession::sendMessage(std::int32_t viewId, const std::string& name, Target target, const ArgList& args) {
    return inRoom() && sendMsg(c2s::SendMessage{viewId, name, target, args});
}

// Picks the view ids locally and returns them without waiting for the server. An empty result
// means nothing was sent: not in a room, not master for a room object, a bad count, too few free
// ids or a failed send.
std::vector<std::int32_t> RoomSession::instantiate(const std::string& templateName, Vec3f position, Quatf rotation,
                                                   const ArgList& data, int viewCount, bool roomObject) {
    if (!inRoom() || (roomObject && !isMaster()) || viewCount < 1 || viewCount > static_cast<int>(limits::MaxViewsPerCreation)) return {};
    std::int32_t base = localActor() * limits::ViewsPerActor;
    std::vector<std::int32_t> ids;
    // Walk the actor's range from where we stopped, skipping ids still in use.
    for (int tries = 0; tries < limits::ViewsPerActor - 1 && static_cast<int>(ids.size()) < viewCount; ++tries) {
        std::int32_t id = base + nextViewSlot_;
        // Cycles through 1 to ViewsPerActor - 1: with 1000 per actor, 998 leads to 999 and 999
        // back to 1. The loop looks at each slot at most once, so the ids cannot repeat within a
        // call.
        nextViewSlot_ = nextViewSlot_ % (limits::ViewsPerActor - 1) + 1;
        if (!viewOwners_.count(id)) ids.push_back(id);
    }
    if (static_cast<int>(ids.size()) < viewCount) return {};
    if (!sendMsg(c2s::Instantiate{templateName, position, rotation, ids, data, roomObject})) return {};
    // Recorded only after the send was accepted, so a failure leaves no ids reserved. From here
    // the next call skips them.
    for (std::int32_t v : ids) viewOwners_[v] = roomObject ? 0 : localActor();
    creationViews_[ids.front()] = ids;
    return ids;
}

bool RoomSession::destroy(std::int32_t viewId) {
    if (!inRoom() || !sendMsg(c2s::Destroy{viewId})) return false;
    // Ownership must be read before forgetCreation() erases it. Without the right to destroy, the
    // entry stays until the server's Destroyed arrives.
    if (viewOwner(viewId) == localActor() || isMaster()) forgetCreation(viewId);  // the server will agree
    return true;
}

bool RoomSession::writeStream(std::int32_t viewId, const Bytes& data) {
    return inRoom() && sendMsg(c2s::Stream{viewId, data}, Channel::Stream);
}

bool RoomSession::findFriends(const std::vector<std::string>& userIds) {
    return connected() && sendMsg(c2s::FindFriends{userIds});
}

// The Pong handler measures the round trip against this timestamp and resynchronizes
// serverTimeMs().
bool RoomSession::ping() { return connected() && sendMsg(c2s::Ping{nowMs()}); }

} // namespace kv::net
