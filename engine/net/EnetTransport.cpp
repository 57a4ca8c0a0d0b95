/*
 * Runs one client connection at a time over an ENet host made by connect(). connect() only starts
 * the handshake: poll() services the host, turns ENet's events into TransportEvents and applies
 * the time limits, so it has to be called regularly for a link to come up or its close to be
 * reported. send() works between the connect event and the goodbye. Destroying the object with a
 * live link blocks for up to about the linger time so that the last packets can get out.
 */
#include "engine/net/EnetTransport.h"

#include <enet/enet.h>

#include <cstdlib>

#include "engine/net/EnetLibrary.h"
#include "engine/net/protocol/Limits.h"

namespace kv::net {

struct EnetTransport::Impl {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool up = false;
    bool closing = false;  // disconnect asked; waiting for the queued packets to go out
    double connectStarted = 0;
    double closeStarted = 0;
    std::vector<TransportEvent> pending;  // events noticed outside poll()

    // The peer lives inside the host's memory, so both pointers go together. The remote side is
    // told nothing here; a goodbye has to be sent before. `pending` is kept, so events not yet
    // polled survive.
    void dropHost() {
        if (host) enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
        up = false;
        closing = false;
    }
    // Serves the host until the goodbye is acknowledged or the linger is over.
    void linger() {
        if (!peer || !up) return;
        // After disconnect() the goodbye is already queued and is not asked for twice, but the
        // wait below still gets a full linger of its own.
        if (!closing) enet_peer_disconnect_later(peer, GoodbyeCode);
        closing = true;
        double until = steadySeconds() + CloseLingerSeconds;
        ENetEvent ev;
        while (steadySeconds() < until) {
            int got = enet_host_service(host, &ev, 10);
            if (got < 0) break;
            if (got > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) return;
            if (got > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
        // Not acknowledged in time: one last goodbye goes out without waiting for an answer.
        enet_peer_disconnect_now(peer, GoodbyeCode);
        enet_host_flush(host);
    }
    ~Impl() {
        linger();
        dropHost();
    }
};

EnetTransport::EnetTransport() : impl_(std::make_unique<Impl>()) {}
EnetTransport::~EnetTransport() = default;

bool EnetTransport::connect(const std::string& address) {
    // A peer that is still connecting or closing blocks a new attempt until poll() or disconnect()
    // has dropped it.
    if (impl_->peer || !ensureEnet()) return false;
    auto colon = address.rfind(':');
    if (colon == std::string::npos) return false;
    std::string hostName = address.substr(0, colon);
    char* end = nullptr;
    long port = std::strtol(address.c_str() + colon + 1, &end, 10);
    // The whole rest must be a number: "4000x" stops at the x and fails, and an empty port parses
    // as 0 and fails the range test.
    if (!end || *end != '\0' || port <= 0 || port > 65535) return false;
    ENetAddress addr{};
    // Takes names as well as numbers, so a name lookup can block here.
    if (enet_address_set_host(&addr, hostName.c_str()) != 0) return false;
    addr.port = static_cast<enet_uint16>(port);

    impl_->dropHost();
    ENetAddress local{};
    if (!localAddress_.empty() && enet_address_set_host_ip(&local, localAddress_.c_str()) != 0) return false;
    local.port = 0;
    impl_->host = enet_host_create(localAddress_.empty() ? nullptr : &local, 1, 2, 0, 0);
    if (!impl_->host) return false;
    // ENet applies this limit to sends as well as receives, so a larger packet makes
    // enet_peer_send() fail.
    impl_->host->maximumPacketSize = limits::MaxPacketBytes + 64;
    impl_->peer = enet_host_connect(impl_->host, &addr, 2, 0);
    if (!impl_->peer) {
        impl_->dropHost();
        return false;
    }
    // Equal minimum and maximum make ENet give up after exactly this span without acknowledgement,
    // whatever its retry count: 3.0 s becomes 3000 ms. A changed link timeout counts from the next
    // connect().
    auto ms = static_cast<enet_uint32>(linkTimeout_ * 1000.0);
    enet_peer_timeout(impl_->peer, 0, ms, ms);
    impl_->connectStarted = steadySeconds();
    return true;
}

void EnetTransport::send(std::span<const std::uint8_t> packet, Channel channel) {
    if (!impl_->peer || !impl_->up || impl_->closing) return;
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
    // ENet owns the packet only if the send succeeds; on failure it is still ours to free.
    if (p && enet_peer_send(impl_->peer, static_cast<enet_uint8>(channel), p) != 0) enet_packet_destroy(p);
}

void EnetTransport::disconnect() {
    if (!impl_->peer || impl_->closing) return;
    if (impl_->up) {
        // The goodbye is queued behind what was sent; poll() reports the end when it is done.
        enet_peer_disconnect_later(impl_->peer, GoodbyeCode);
        enet_host_flush(impl_->host);
        impl_->closing = true;
        impl_->closeStarted = steadySeconds();
        return;
    }
    impl_->dropHost();
    // There is no event list to write to here, so the end waits for the next poll(). A link that
    // never came up needs no goodbye.
    impl_->pending.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable, "client disconnect"});
}

void EnetTransport::poll(std::vector<TransportEvent>& out) {
    // Comes before the host test, since disconnect() may have dropped the host and left its event
    // here.
    for (TransportEvent& e : impl_->pending) out.push_back(std::move(e));
    impl_->pending.clear();
    if (!impl_->host) return;
    ENetEvent ev;
    // Bounded per call so a flood cannot hold the frame.
    for (int n = 0; n < 4096 && impl_->host && enet_host_service(impl_->host, &ev, 0) > 0; ++n) {
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            impl_->up = true;
            out.push_back({TransportEvent::Kind::Connected, {}, Channel::Reliable, {}});
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (impl_->closing) {
                enet_packet_destroy(ev.packet);
                break;
            }
            out.push_back({TransportEvent::Kind::Received,
                           std::vector<std::uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength),
                           ev.channelID == 1 ? Channel::Stream : Channel::Reliable, {}});
            enet_packet_destroy(ev.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: {
            // Copied first because dropHost() clears both. Our own close wins over a lost link,
            // and a link that was never up counts as a failed connect.
            bool wasUp = impl_->up, closing = impl_->closing;
            impl_->dropHost();
            out.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable,
                           closing ? "client disconnect" : wasUp ? "connection lost" : "connect failed"});
            return;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
    }
    // The goodbye was not acknowledged: asked at 10.0 s with a linger of 1.0, the first poll()
    // after 11.0 ends the link by force. ENet reports nothing after that, so the event is made
    // here.
    if (impl_->closing && steadySeconds() - impl_->closeStarted > CloseLingerSeconds) {
        enet_peer_disconnect_now(impl_->peer, GoodbyeCode);
        enet_host_flush(impl_->host);
        impl_->dropHost();
        out.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable, "client disconnect"});
        return;
    }
    // ENet's own timeout can end the attempt sooner, through the disconnect event above and with
    // the same reason.
    if (impl_->host && !impl_->up && steadySeconds() - impl_->connectStarted > connectTimeout_) {
        impl_->dropHost();
        out.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable, "connect failed"});
    }
}

void EnetTransport::flush() {
    if (impl_->host) enet_host_flush(impl_->host);
}

} // namespace kv::net
