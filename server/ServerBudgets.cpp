// What one peer or one address may take from the server, and the places kept for players whose
// link dropped: the outgoing budget (with a joiner's replay paced inside it), holds of traffic
// that may not go out yet, join throttles, and resuming a kept place.

#include <algorithm>
#include <random>

#include "server/Quoted.h"
#include "server/ServerCore.h"

namespace kv::server {

using namespace kv::net;

namespace {

// 128 random bits, as hex: the secret a player resumes its place with.
std::string newToken() {
    static std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t v = device();
        for (int k = 0; k < 8; ++k) out += hex[(v >> (k * 4)) & 15];
    }
    return out;
}

} // namespace

bool ServerCore::allowJoin(Peer& p, std::uint8_t request) {
    if (p.joinPaid) {
        // Paid on the core that handed this request over.
        p.joinPaid = false;
        return true;
    }
    if (p.joins.take(now_) && addresses_->takeJoin(p.address, now_)) return true;
    fail(p, request, ErrorCode::TooManyAttempts, "too many attempts; try again in a moment");
    return false;
}

std::size_t ServerCore::owed(const Peer& p) const {
    // What went out and is not acknowledged covers what the transport still queues.
    const std::size_t queued = p.hold == Peer::Hold::Away ? 0 : sink_.queuedBytes(p.id);
    return std::max(queued, p.unackedBytes) + p.heldBytes;
}

void ServerCore::checkPeer(Peer& p) {
    if (p.hold == Peer::Hold::Away) {
        if (now_ > p.awayUntil) return endAway(p, "connection lost");
        if (p.heldBytes > config_.peerQueueBytes) return endAway(p, "missed too much while away");
        return;
    }
    if (!p.hello && now_ - p.connectedAt > config_.helloTimeout) return drop(p, std::string(s2c::HelloTimeoutCause));
    if (p.hold == Peer::Hold::Replay) pumpReplay(p);
    const std::size_t q = owed(p);
    if (q <= config_.peerQueueBytes) {
        p.overBudgetSince = -1;
        return;
    }
    if (p.overBudgetSince < 0) p.overBudgetSince = now_;
    if (q > 2 * config_.peerQueueBytes || now_ - p.overBudgetSince > config_.slowPeerSeconds)
        drop(p, "too slow: " + std::to_string(q / 1024) + " KiB waiting to be sent", true);
}

void ServerCore::pumpReplay(Peer& p) {
    if (p.hold != Peer::Hold::Replay || !p.room) return;
    Room& r = *p.room;
    auto it = std::lower_bound(r.cache.begin(), r.cache.end(), p.replayNext,
                               [](const CachedItem& c, std::uint64_t seq) { return c.seq < seq; });
    const std::size_t window = config_.peerQueueBytes / 2;
    std::size_t queued = sink_.queuedBytes(p.id);
    for (; it != r.cache.end() && it->seq <= p.replayLast; ++it) {
        if (queued >= window) return;  // the rest at a later tick, as the link takes it
        deliver(p, it->packet, true);
        queued += it->packet->size();
        p.replayNext = it->seq + 1;
    }
    sendNow(p, s2c::ReplayDone{});
    releaseHold(p);
}

void ServerCore::releaseHold(Peer& p) {
    if (p.hold == Peer::Hold::None) return;
    p.hold = Peer::Hold::None;
    --holding_;
    for (const Packet& packet : p.held) deliver(p, packet, false);
    p.held.clear();
    p.heldBytes = 0;
}

void ServerCore::passMasterIfAway(Room& r) {
    const RoomMember* master = r.member(r.master);
    if (master && !master->away) return;
    std::int32_t next = r.lowestPresentActor();
    if (next == 0 || next == r.master) return;
    r.master = next;
    // Every member hears it, the away ones when they are back.
    sendTo(roomPeers(r), s2c::MasterSwitched{r.master});
    logLine("room " + quoted(r.name) + ": actor " + std::to_string(r.master) + " is the master client now");
}

void ServerCore::goAway(Peer& p) {
    Room& r = *p.room;
    p.hold = Peer::Hold::Away;
    ++holding_;
    presenceDirty_ = true;
    p.awayUntil = now_ + config_.reconnectGrace;
    for (RoomMember& m : r.members)
        if (m.actor == p.actor) m.away = true;
    leaveLobby(p);
    logLine(who(p) + " lost its link; its place in room " + quoted(r.name) + " is kept for " +
            std::to_string(static_cast<int>(config_.reconnectGrace)) + " s");
    passMasterIfAway(r);
}

void ServerCore::endAway(Peer& p, const std::string& why) {
    byToken_.erase(p.resumeToken);
    forgetPriorToken(p);
    p.closing = true;  // nothing is sent to it any more
    if (p.room) leaveRoom(p, why.c_str());
    if (p.hold != Peer::Hold::None) --holding_;
    p.hold = Peer::Hold::None;
    addresses_->gone(p.address);
    presenceDirty_ = true;
    peers_.erase(p.id);
}

void ServerCore::forgetPriorToken(Peer& p) {
    if (p.priorToken.empty()) return;
    if (auto it = byPriorToken_.find(p.priorToken); it != byPriorToken_.end() && it->second == p.id) byPriorToken_.erase(it);
    p.priorToken.clear();
}

bool ServerCore::resume(Peer& p, const std::string& token, std::uint32_t received) {
    if (p.room) return false;
    // The token the server issued last, or the one before it while that resume's confirmation
    // may have been lost (the client then still holds the older one).
    bool repeated = false;
    net::PeerId holder = 0;
    if (auto found = byToken_.find(token); found != byToken_.end()) {
        holder = found->second;
    } else if (auto prior = byPriorToken_.find(token); prior != byPriorToken_.end()) {
        auto it = peers_.find(prior->second);
        if (it == peers_.end() || it->second.priorToken != token || now_ > it->second.priorUntil) return false;
        holder = prior->second;
        repeated = true;
    } else {
        return false;
    }
    auto it = peers_.find(holder);
    if (it == peers_.end() || !it->second.room || it->second.closing) return false;
    if (it->second.hold != Peer::Hold::Away) {
        // The client saw its link die before we did: the token proves it is the same player,
        // so the old link is given up now.
        Peer& old = it->second;
        if (old.hold == Peer::Hold::Replay) return false;  // not settled in yet: join afresh
        sink_.abort(old.id);
        goAway(old);
    }
    Peer& away = it->second;
    Room& r = *away.room;
    byToken_.erase(away.resumeToken);
    forgetPriorToken(away);
    presenceDirty_ = true;

    // The new connection takes the kept place; what the player missed follows in order.
    p.room = &r;
    p.actor = away.actor;
    p.props = std::move(away.props);
    // A repeat of an unconfirmed resume keeps the token the client still holds valid beside the
    // new one; a fresh resume keeps the one it came with until the client confirms the new one.
    p.priorToken = token;
    p.priorUntil = repeated ? away.priorUntil : now_ + config_.reconnectGrace;
    byPriorToken_[p.priorToken] = p.id;
    p.resumeToken = newToken();
    byToken_[p.resumeToken] = p.id;
    p.held = std::move(away.held);
    p.heldBytes = away.heldBytes;
    std::deque<Peer::Sent> inFlight = std::move(away.unacked);
    // The client never saw the lost confirmation, so it counts (and resends) against the link
    // before: what that confirmation said still holds, and everything after it is resent.
    const std::uint32_t took = repeated ? away.confirmTook : away.receivedReliable;
    const std::uint32_t lostConfirm = repeated ? away.confirmSeq : 0;
    if (repeated) received = 0;
    p.hold = Peer::Hold::Away;  // counted in holding_ already, as the away peer was
    for (RoomMember& m : r.members)
        if (m.actor == p.actor) {
            m.peer = p.id;
            m.away = false;
        }
    addresses_->gone(away.address);
    peers_.erase(it);  // `away` is gone after this

    s2c::JoinedRoom j;
    j.name = r.name;
    j.localActor = p.actor;
    j.masterActor = r.master;
    j.resumeToken = p.resumeToken;
    j.resumed = true;
    j.received = took;
    sendNow(p, j);
    p.confirmSeq = p.sentReliable;
    p.confirmTook = took;
    // First what the dropped link had in flight (sent, never taken by the client), then what
    // came while the player was away: in the order it was sent, each once.
    std::size_t again = 0;
    for (const Peer::Sent& s : inFlight)
        if (s.seq > received && s.seq != lostConfirm) deliver(p, s.packet, s.cached), ++again;
    logLine(who(p) + " resumed its place in room " + quoted(r.name) + " as actor " + std::to_string(p.actor) + " (" +
            std::to_string(again) + " messages sent again, " + std::to_string(p.held.size()) + " missed" +
            (repeated ? ", its last confirmation lost)" : ")"));
    releaseHold(p);
    passMasterIfAway(r);
    return true;
}

std::string ServerCore::issueToken() const {
    // The issuing core's number follows the secret: a resume on another core's socket is
    // handed to the core that holds the place.
    return siblings_ ? newToken() + "." + std::to_string(siblings_->self()) : newToken();
}

} // namespace kv::server
