#include "engine/net/EnetServerHost.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/EnetLibrary.h"
#include "engine/net/protocol/Limits.h"

namespace kv::net {

namespace {
// A closed peer gets this long to finish its disconnect before it is reset.
constexpr double CloseGraceSeconds = 2.0;

PeerId idOf(const ENetPeer* p) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(p->data)); }

std::string hostOf(const ENetAddress& a) {
    char text[64] = {};
    if (enet_address_get_host_ip(&a, text, sizeof text) != 0) return "?";
    return text;
}
} // namespace

bool ConnectionCount::take(const std::string& address) {
    std::lock_guard lock(mutex_);
    std::size_t& n = perAddress_[address];
    if (n >= maxPerAddress_ || total_ >= maxPeers_) {
        if (n == 0) perAddress_.erase(address);
        return false;
    }
    ++n;
    ++total_;
    return true;
}

void ConnectionCount::give(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = perAddress_.find(address);
    if (it == perAddress_.end()) return;
    if (--it->second == 0) perAddress_.erase(it);
    --total_;
}

std::size_t ConnectionCount::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

struct EnetServerHost::Impl {
    ENetHost* host = nullptr;
    Options options;
    // A connection's ENet peer and the bytes held for it in the current round of holding.
    struct Slot {
        ENetPeer* peer = nullptr;
        std::size_t heldBytes = 0;
        std::uint64_t heldRound = 0;  // heldBytes counts when this is the current round
    };
    std::unordered_map<PeerId, Slot> peers;
    std::unordered_map<PeerId, double> closing;  // id -> when close() was asked
    std::unique_ptr<ConnectionCount> ownCount;
    ConnectionCount* count = nullptr;
    std::unordered_map<PeerId, std::string> addressOf;
    std::size_t refused = 0;
    PeerId nextN = 1;
    double now = 0;
    // ENet walks every peer slot of the host each time it sends: the slots in use are kept
    // low (ENet fills the lowest free one) and the walk stops at a window that grows as they
    // fill, so a host made for thousands of peers costs what its connections cost.
    std::size_t slots = 0;

    void widenWindow(const ENetPeer* joined) {
        std::size_t used = std::max(host->connectedPeers, static_cast<std::size_t>(joined ? joined - host->peers + 1 : 0));
        while (host->peerCount < slots && used * 2 >= host->peerCount) host->peerCount = std::min(slots, host->peerCount * 2);
    }

    // Sends held for the next release, in the order they were made (sendIntervalSeconds > 0).
    struct Held {
        ENetPacket* packet = nullptr;  // null: a close
        std::uint32_t first = 0, count = 0;  // its peers in heldPeers
        enet_uint8 channel = 0;
    };
    std::vector<Held> held;
    std::vector<PeerId> heldPeers;
    double lastRelease = -1e300;
    std::uint64_t holdRound = 1;  // one per release
    // Something was handed to ENet since its last walk over the peers: a flush has work. (A
    // walk looks at every peer slot: a round that only held its sends skips it.)
    bool handed = false;

    bool holding() const { return options.sendIntervalSeconds > 0; }
    void hold(ENetPacket* p, std::span<const PeerId> to, enet_uint8 channel) {
        Held h{p, static_cast<std::uint32_t>(heldPeers.size()), 0, channel};
        const std::size_t bytes = p ? p->dataLength : 0;
        for (PeerId id : to) {
            auto it = peers.find(id);
            if (it == peers.end() || closing.count(id)) continue;
            Slot& slot = it->second;
            if (slot.heldRound != holdRound) slot.heldRound = holdRound, slot.heldBytes = 0;
            slot.heldBytes += bytes;
            heldPeers.push_back(id), ++h.count;
        }
        if (h.count == 0) {
            if (p) enet_packet_destroy(p);
            return;
        }
        held.push_back(h);
    }
    void enqueue(ENetPacket* p, std::span<const PeerId> to, enet_uint8 channel, bool skipClosing) {
        for (PeerId id : to) {
            auto it = peers.find(id);
            if (it == peers.end() || (skipClosing && closing.count(id))) continue;
            enet_peer_send(it->second.peer, channel, p);
            handed = true;
        }
        if (p->referenceCount == 0) enet_packet_destroy(p);
    }
    // Hands what was held to ENet, when its time has come (or `now` is < 0: at once).
    void release(double at) {
        if (held.empty() || (at >= 0 && at - lastRelease < options.sendIntervalSeconds)) return;
        lastRelease = at;
        ++holdRound;
        LargeSends large(host);
        for (const Held& h : held) {
            std::span<const PeerId> to(heldPeers.data() + h.first, h.count);
            if (!h.packet) {
                if (auto it = peers.find(to[0]); it != peers.end()) enet_peer_disconnect_later(it->second.peer, 0), handed = true;
                continue;
            }
            // Peers closed since were closed after this was sent: it still goes first.
            enqueue(h.packet, to, h.channel, false);
        }
        held.clear();
        heldPeers.clear();
    }

    void forget(PeerId id) {
        auto a = addressOf.find(id);
        if (a == addressOf.end()) return;
        count->give(a->second);
        addressOf.erase(a);
    }
    // ENet checks one maximum packet size both ways: ours is small for what peers send and
    // raised only while we hand ENet a packet of our own.
    struct LargeSends {
        ENetHost* h;
        std::size_t before;
        explicit LargeSends(ENetHost* host) : h(host), before(host->maximumPacketSize) {
            h->maximumPacketSize = limits::MaxPacketBytes + 64;
        }
        ~LargeSends() { h->maximumPacketSize = before; }
    };

    ~Impl() {
        for (const Held& h : held)
            if (h.packet && h.packet->referenceCount == 0) enet_packet_destroy(h.packet);
        if (host) {
            host->peerCount = slots;
            for (auto& [id, slot] : peers) enet_peer_disconnect_now(slot.peer, 0);
            enet_host_flush(host);
            enet_host_destroy(host);
        }
    }
};

EnetServerHost::EnetServerHost() : impl_(std::make_unique<Impl>()) {}
EnetServerHost::~EnetServerHost() = default;

bool EnetServerHost::open(const Options& options, std::string* error) {
    auto bad = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (impl_->host) return bad("already open");
    if (!ensureEnet()) return bad("ENet could not start");
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, options.bindAddress.c_str()) != 0) return bad("bad bind address " + options.bindAddress);
    addr.port = options.port;
    const std::string where = options.bindAddress + ":" + std::to_string(options.port);
    if (options.sharePort) {
        // Made unbound, so the option is set before the socket is bound.
        impl_->host = enet_host_create(nullptr, std::min(options.maxPeers, MaxPeersPerHost), 2, 0, 0);
        if (!impl_->host) return bad("could not make a socket for " + where);
        int on = 1;
        if (setsockopt(impl_->host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
            enet_socket_bind(impl_->host->socket, &addr) != 0) {
            enet_host_destroy(impl_->host);
            impl_->host = nullptr;
            return bad("could not bind " + where);
        }
        impl_->host->address = addr;
    } else {
        impl_->host = enet_host_create(&addr, std::min(options.maxPeers, MaxPeersPerHost), 2, 0, 0);
        if (!impl_->host) return bad("could not bind " + where);
    }
    if (options.connections) {
        impl_->count = options.connections;
    } else {
        impl_->ownCount = std::make_unique<ConnectionCount>(options.maxPeers, options.maxPeersPerAddress);
        impl_->count = impl_->ownCount.get();
    }
    // ENet refuses to reassemble anything larger, so an oversized packet costs us nothing, and
    // what a peer's unfinished fragments and undelivered packets may hold is bounded.
    impl_->host->maximumPacketSize = options.maxIncomingPacketBytes;
    impl_->host->maximumWaitingData = 2 * options.maxIncomingPacketBytes;
    // Room for a burst while the host's thread waits for a core: ENet's default buffer holds
    // a few hundred datagrams, and what overflows costs a resend a round trip or more later.
    // (The system caps the size at its own maximum.)
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_SNDBUF, 2 * 1024 * 1024);
    impl_->slots = impl_->host->peerCount;
    impl_->host->peerCount = std::min<std::size_t>(impl_->slots, 64);
    impl_->options = options;
    return true;
}

std::uint16_t EnetServerHost::port() const {
    if (!impl_->host) return 0;
    ENetAddress a{};
    if (enet_socket_get_address(impl_->host->socket, &a) != 0) return 0;
    return a.port;
}

std::size_t EnetServerHost::peerCount() const { return impl_->peers.size(); }

void EnetServerHost::service(int waitMs, double now) {
    Impl& m = *impl_;
    if (!m.host) return;
    m.now = now;
    m.widenWindow(nullptr);
    ENetEvent ev;
    int got = enet_host_check_events(m.host, &ev);
    if (got == 0 && wakeFd_ >= 0 && waitMs > 0) {
        // ENet's own wait knows only its socket: wait on both, then take what came.
        pollfd fds[2] = {{m.host->socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        ::poll(fds, 2, waitMs);
        waitMs = 0;
    }
    if (got == 0) got = enet_host_service(m.host, &ev, static_cast<enet_uint32>(waitMs < 0 ? 0 : waitMs));
    // Everything that waits in the socket is taken now (ENet reads up to 256 datagrams a call),
    // so a round answers all of it with one datagram per peer. Bounded, so a flood cannot
    // starve the handler's tick.
    for (int calls = 0, n = 0; n < 65536; ++n) {
        if (got <= 0) {
            pollfd fd{m.host->socket, POLLIN, 0};
            if (++calls > 32 || ::poll(&fd, 1, 0) <= 0) break;
            got = enet_host_service(m.host, &ev, 0);
            continue;
        }
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            std::string address = hostOf(ev.peer->address);
            if (!m.count->take(address)) {
                // Refused before the core sees it: the slot is free again at once.
                ev.peer->data = nullptr;
                enet_peer_disconnect_now(ev.peer, 0);
                ++m.refused;
                break;
            }
            m.widenWindow(ev.peer);
            PeerId id = m.options.idOffset + m.options.idStride * m.nextN++;
            m.addressOf[id] = std::move(address);
            ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            enet_peer_timeout(ev.peer, 0, m.options.peerTimeoutMs, m.options.peerTimeoutMs);
            m.peers[id] = Impl::Slot{ev.peer};
            if (handler_) handler_->peerConnected(id, now);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            PeerId id = idOf(ev.peer);
            if (handler_ && m.peers.count(id) && !m.closing.count(id))
                handler_->receive(id, std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength),
                                  ev.channelID == 1 ? Channel::Stream : Channel::Reliable, now);
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            PeerId id = idOf(ev.peer);
            ev.peer->data = nullptr;
            if (id != 0 && m.peers.erase(id)) {
                bool closing = m.closing.erase(id) > 0;
                m.forget(id);
                if (handler_) handler_->peerDisconnected(id, now, !closing && ev.data != GoodbyeCode);
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
        got = enet_host_check_events(m.host, &ev);
    }
    std::vector<PeerId> overdue;
    for (auto& [id, since] : m.closing)
        if (now - since > CloseGraceSeconds) overdue.push_back(id);
    for (PeerId id : overdue) {
        auto it = m.peers.find(id);
        if (it != m.peers.end()) {
            it->second.peer->data = nullptr;
            enet_peer_reset(it->second.peer);
            m.peers.erase(it);
        }
        m.closing.erase(id);
        m.forget(id);
        if (handler_) handler_->peerDisconnected(id, now, false);
    }
    m.release(now);
    // Always: ENet's own answers (acknowledgements, a connection's handshake) may wait here when
    // an event ended its last service call early.
    enet_host_flush(m.host);
    m.handed = false;
}

void EnetServerHost::flush() {
    Impl& m = *impl_;
    if (!m.host) return;
    m.release(m.now);
    if (!m.handed) return;
    enet_host_flush(m.host);
    m.handed = false;
}

double EnetServerHost::sendDue() const {
    if (impl_->held.empty()) return std::numeric_limits<double>::infinity();
    return impl_->lastRelease + impl_->options.sendIntervalSeconds;
}

void EnetServerHost::send(std::span<const PeerId> peers, std::span<const std::uint8_t> packet, Channel channel) {
    Impl& m = *impl_;
    if (!m.host || peers.empty()) return;
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    // One packet shared by every recipient; ENet frees it when the last one has sent it.
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
    if (!p) return;
    if (m.holding()) return m.hold(p, peers, static_cast<enet_uint8>(channel));
    Impl::LargeSends large(m.host);
    m.enqueue(p, peers, static_cast<enet_uint8>(channel), true);
}

EnetServerHost::Prepared::Prepared(std::span<const std::uint8_t> bytes, Channel channel) : channel_(channel) {
    packet_ = enet_packet_create(bytes.data(), bytes.size(), channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

EnetServerHost::Prepared& EnetServerHost::Prepared::operator=(Prepared&& o) noexcept {
    if (this != &o) {
        if (packet_ && packet_->referenceCount == 0) enet_packet_destroy(packet_);
        packet_ = o.packet_;
        channel_ = o.channel_;
        o.packet_ = nullptr;
    }
    return *this;
}

EnetServerHost::Prepared::~Prepared() {
    if (packet_ && packet_->referenceCount == 0) enet_packet_destroy(packet_);
}

std::size_t EnetServerHost::Prepared::size() const { return packet_ ? packet_->dataLength : 0; }

void EnetServerHost::send(std::span<const PeerId> peers, Prepared& packet) {
    Impl& m = *impl_;
    ENetPacket* p = packet.packet_;
    packet.packet_ = nullptr;  // ENet's now, or freed below
    if (!p) return;
    if (!m.host) {
        if (p->referenceCount == 0) enet_packet_destroy(p);
        return;
    }
    if (m.holding()) return m.hold(p, peers, static_cast<enet_uint8>(packet.channel_));
    Impl::LargeSends large(m.host);
    m.enqueue(p, peers, static_cast<enet_uint8>(packet.channel_), true);
}

void EnetServerHost::abort(PeerId peer) {
    Impl& m = *impl_;
    auto it = m.peers.find(peer);
    if (it == m.peers.end()) return;
    // Drops the peer's queues and sends the goodbye on its own.
    enet_peer_disconnect(it->second.peer, 0);
    m.handed = true;
    if (!m.closing.count(peer)) m.closing[peer] = m.now;
}

std::size_t EnetServerHost::queuedBytes(PeerId peer) const {
    auto it = impl_->peers.find(peer);
    if (it == impl_->peers.end()) return 0;
    ENetPeer* p = it->second.peer;
    // Held sends count as queued: they are on their way, only later.
    std::size_t n = p->reliableDataInTransit + (it->second.heldRound == impl_->holdRound ? it->second.heldBytes : 0);
    for (ENetListIterator c = enet_list_begin(&p->outgoingCommands); c != enet_list_end(&p->outgoingCommands);
         c = enet_list_next(c)) {
        const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(c);
        if (command->packet) n += command->fragmentLength;
    }
    return n;
}

std::string EnetServerHost::addressOf(PeerId peer) const {
    auto it = impl_->addressOf.find(peer);
    return it == impl_->addressOf.end() ? std::string() : it->second;
}

std::size_t EnetServerHost::refusedConnections() const { return impl_->refused; }

void EnetServerHost::close(PeerId peer) {
    Impl& m = *impl_;
    auto it = m.peers.find(peer);
    if (it == m.peers.end() || m.closing.count(peer)) return;
    // After what was sent to it before: held sends go first.
    if (m.holding() && !m.held.empty()) {
        PeerId one[1] = {peer};
        m.hold(nullptr, one, 0);
    } else {
        enet_peer_disconnect_later(it->second.peer, 0);
        m.handed = true;
    }
    m.closing[peer] = m.now;
}

} // namespace kv::net
