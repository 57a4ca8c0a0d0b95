/*
 * Runs many client connections over one ENet host. Each transport owns a Link whose address sits
 * in its peer's data pointer; service() follows that pointer to put an event in the right pending
 * queue, and poll() hands the queue to the caller. connect(), send() and an orderly disconnect()
 * only queue work in ENet and raise the host's queued flag; service() or flush() sends it. The
 * transports share the Impl, so the socket stays open until the host object and all of its
 * transports are gone.
 */
#include "engine/net/EnetClientHost.h"

#include <enet/enet.h>

#include <cstdlib>

#include "engine/net/EnetLibrary.h"
#include "engine/net/protocol/Limits.h"

namespace kv::net {

namespace {
// One connection's state; its ENet peer points back at it while the connection lives.
struct Link {
    ENetPeer* peer = nullptr;
    bool up = false;
    bool closing = false;
    double connectStarted = 0, closeStarted = 0;
    std::vector<TransportEvent> pending;
    std::uint32_t tag = 0;
    std::uint64_t listedIn = 0;  // the service() whose ready() names it

    // ENet reuses peer slots, so a data pointer left behind could route a later event to a Link
    // that is gone. pending is kept, and what already arrived can still be polled.
    void detach() {
        if (peer) peer->data = nullptr;
        peer = nullptr;
        up = false;
        closing = false;
    }
    // Clears peer, so callers that still need it copy it first. The event goes behind those
    // already waiting, so earlier packets are delivered before the end.
    void ended(const char* cause) {
        detach();
        pending.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable, cause});
    }
};
} // namespace

struct EnetClientHost::Impl {
    ENetHost* host = nullptr;
    bool queued = false;
    std::uint64_t sent = 0, received = 0;
    std::uint64_t services = 0;
    std::vector<std::uint32_t> ready;

    // Three packets in one service() list the tag once. services is raised before the first event,
    // so a new Link's 0 does not match.
    void news(Link& link) {
        if (link.listedIn == services) return;
        link.listedIn = services;
        ready.push_back(link.tag);
    }

    // ENet counts in 32 bits; moving the counts into 64-bit totals and zeroing them keeps them
    // from wrapping.
    void count() {
        sent += host->totalSentPackets;
        received += host->totalReceivedPackets;
        host->totalSentPackets = 0;
        host->totalReceivedPackets = 0;
    }
    ~Impl() {
        if (!host) return;
        for (std::size_t i = 0; i < host->peerCount; ++i)
            if (auto* link = static_cast<Link*>(host->peers[i].data)) link->detach();
        enet_host_destroy(host);
    }
};

namespace {

class HostedTransport : public Transport {
public:
    HostedTransport(std::shared_ptr<EnetClientHost::Impl> host, double linkTimeout, double connectTimeout, std::uint32_t tag)
        : host_(std::move(host)), linkTimeout_(linkTimeout), connectTimeout_(connectTimeout) {
        link_.tag = tag;
    }
    ~HostedTransport() override {
        if (link_.peer && host_->host) {
            // Goes at once: nothing of this connection is served after it.
            ENetPeer* p = link_.peer;
            link_.detach();
            enet_peer_disconnect_now(p, GoodbyeCode);
        }
    }

    bool connect(const std::string& address) override {
        if (link_.peer || !host_->host) return false;
        auto colon = address.rfind(':');
        if (colon == std::string::npos) return false;
        char* end = nullptr;
        long port = std::strtol(address.c_str() + colon + 1, &end, 10);
        // strtol has to stop at the terminator: "host:7777" passes, "host:77x" does not, and an
        // empty port reads as 0 and is refused.
        if (!end || *end != '\0' || port <= 0 || port > 65535) return false;
        ENetAddress addr{};
        if (enet_address_set_host(&addr, address.substr(0, colon).c_str()) != 0) return false;
        addr.port = static_cast<enet_uint16>(port);
        // Fails when all peer slots given to open() are in use. Success only means an attempt has
        // begun; service() reports the connection.
        ENetPeer* p = enet_host_connect(host_->host, &addr, 2, 0);
        if (!p) return false;
        auto ms = static_cast<enet_uint32>(linkTimeout_ * 1000.0);
        // Equal minimum and maximum take the retry count out of the decision: 3.0 seconds becomes
        // 3000 ms without an acknowledgement of reliable data.
        enet_peer_timeout(p, 0, ms, ms);
        p->data = &link_;
        link_.peer = p;
        link_.connectStarted = steadySeconds();
        host_->queued = true;
        return true;
    }
    void send(std::span<const std::uint8_t> packet, Channel channel) override {
        if (!link_.peer || !link_.up || link_.closing) return;
        ENetPacket* p = enet_packet_create(packet.data(), packet.size(), channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet owns the packet only once it has been queued, so a refused one is freed here.
        if (p && enet_peer_send(link_.peer, static_cast<enet_uint8>(channel), p) != 0) enet_packet_destroy(p);
        host_->queued = true;
    }
    void disconnect() override {
        if (!link_.peer || link_.closing) return;
        if (link_.up) {
            // The goodbye is queued behind what was sent; poll() reports the end when it is done.
            enet_peer_disconnect_later(link_.peer, GoodbyeCode);
            link_.closing = true;
            link_.closeStarted = steadySeconds();
            host_->queued = true;
            return;
        }
        // The connection is not up yet, so there is no goodbye to send. enet_peer_reset raises no
        // event, which is why ended() queues one.
        ENetPeer* p = link_.peer;
        link_.ended("client disconnect");
        enet_peer_reset(p);
    }
    // Waiting events go out first, then the two time limits are checked here and not in service(),
    // so a transport has to be polled even when ready() does not name it.
    void poll(std::vector<TransportEvent>& out) override {
        for (TransportEvent& e : link_.pending) out.push_back(std::move(e));
        link_.pending.clear();
        if (!link_.peer) return;
        if (link_.closing && steadySeconds() - link_.closeStarted > CloseLingerSeconds) {
            ENetPeer* p = link_.peer;
            link_.ended("client disconnect");
            enet_peer_disconnect_now(p, GoodbyeCode);
        } else if (!link_.up && steadySeconds() - link_.connectStarted > connectTimeout_) {
            ENetPeer* p = link_.peer;
            link_.ended("connect failed");
            enet_peer_reset(p);
        } else {
            return;
        }
        for (TransportEvent& e : link_.pending) out.push_back(std::move(e));
        link_.pending.clear();
    }
    // The host sends for every connection at once (EnetClientHost::flush).
    void flush() override {}

private:
    std::shared_ptr<EnetClientHost::Impl> host_;
    Link link_;
    double linkTimeout_, connectTimeout_;
};

} // namespace

EnetClientHost::EnetClientHost() : impl_(std::make_shared<Impl>()) {}
EnetClientHost::~EnetClientHost() = default;

bool EnetClientHost::open(const std::string& localAddress, std::size_t connections, std::string* error) {
    auto bad = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (impl_->host) return bad("already open");
    if (!ensureEnet()) return bad("ENet could not start");
    ENetAddress local{};
    if (!localAddress.empty() && enet_address_set_host_ip(&local, localAddress.c_str()) != 0)
        return bad("bad local address " + localAddress);
    local.port = 0;
    impl_->host = enet_host_create(localAddress.empty() ? nullptr : &local, std::max<std::size_t>(1, connections), 2, 0, 0);
    if (!impl_->host) return bad("could not bind " + (localAddress.empty() ? std::string("a socket") : localAddress));
    // ENet refuses larger packets, both outgoing and incoming.
    impl_->host->maximumPacketSize = limits::MaxPacketBytes + 64;
    return true;
}

std::unique_ptr<Transport> EnetClientHost::transport(double linkTimeoutSeconds, double connectTimeoutSeconds, std::uint32_t tag) {
    return std::make_unique<HostedTransport>(impl_, linkTimeoutSeconds, connectTimeoutSeconds, tag);
}

const std::vector<std::uint32_t>& EnetClientHost::ready() const { return impl_->ready; }

int EnetClientHost::socket() const { return impl_->host ? static_cast<int>(impl_->host->socket) : -1; }

void EnetClientHost::service() {
    ENetHost* host = impl_->host;
    if (!host) return;
    ++impl_->services;
    impl_->ready.clear();
    ENetEvent ev;
    // A timeout of 0 returns without waiting. The socket is read in this call;
    // enet_host_check_events() below only takes out events already queued.
    int got = enet_host_service(host, &ev, 0);
    // Bounded per call so a flood cannot hold the round.
    for (int n = 0; got > 0 && n < 65536; ++n) {
        // Null once the transport has let go of the peer; the event is then dropped, though a
        // packet must still be freed.
        auto* link = static_cast<Link*>(ev.peer->data);
        if (link) impl_->news(*link);
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (link) {
                link->up = true;
                link->pending.push_back({TransportEvent::Kind::Connected, {}, Channel::Reliable, {}});
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (link && !link->closing)
                link->pending.push_back({TransportEvent::Kind::Received,
                                         std::vector<std::uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength),
                                         ev.channelID == 1 ? Channel::Stream : Channel::Reliable, {}});
            enet_packet_destroy(ev.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // closing is tested first, since a closing link is still up. The cause is chosen
            // before ended() clears both flags.
            if (link) link->ended(link->closing ? "client disconnect" : link->up ? "connection lost" : "connect failed");
            break;
        case ENET_EVENT_TYPE_NONE: break;
        }
        got = enet_host_check_events(host, &ev);
    }
    impl_->queued = false;  // the service sent what was queued
    impl_->count();
}

void EnetClientHost::flush() {
    if (!impl_->host) return;
    // Sends without reading, so what arrives waits for the next service().
    enet_host_flush(impl_->host);
    impl_->queued = false;
    impl_->count();
}

bool EnetClientHost::hasQueued() const { return impl_->queued; }
std::uint64_t EnetClientHost::datagramsSent() const { return impl_->sent + (impl_->host ? impl_->host->totalSentPackets : 0); }
std::uint64_t EnetClientHost::datagramsReceived() const {
    return impl_->received + (impl_->host ? impl_->host->totalReceivedPackets : 0);
}

} // namespace kv::net
