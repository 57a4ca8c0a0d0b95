#pragma once
// The seam between a packet transport and the server core: the transport feeds a
// PacketHandler with what its peers send, and the handler answers through a PacketSink.
// The ENet host and the in-process loopback both sit on one side of it; the server core on
// the other, so the core never knows which transport it runs on.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kv::net {

using PeerId = std::uint32_t;

// Channel 0 is reliable and ordered; channel 1 is unreliable and sequenced (streams).
enum class Channel : std::uint8_t { Reliable = 0, Stream = 1 };

class PacketSink {
public:
    virtual ~PacketSink() = default;
    // Sends one packet to each of `peers`.
    virtual void send(std::span<const PeerId> peers, std::span<const std::uint8_t> packet, Channel channel) = 0;
    // Closes the connection after the packets already sent to it have gone out.
    virtual void close(PeerId peer) = 0;
    // Closes the connection at once: what is still queued for it is dropped.
    virtual void abort(PeerId peer) { close(peer); }
    // Bytes sent to `peer` that have not been delivered yet (queued or unacknowledged).
    virtual std::size_t queuedBytes(PeerId /*peer*/) const { return 0; }
    // The address the peer connects from, without its port: what per-address limits count.
    virtual std::string addressOf(PeerId /*peer*/) const { return "local"; }
};

class PacketHandler {
public:
    virtual ~PacketHandler() = default;
    // `now` is a monotonic clock in seconds.
    virtual void peerConnected(PeerId peer, double now) = 0;
    // linkLost: the link died (no goodbye came); otherwise the peer said goodbye or was closed.
    virtual void peerDisconnected(PeerId peer, double now, bool linkLost) = 0;
    virtual void receive(PeerId peer, std::span<const std::uint8_t> packet, Channel channel, double now) = 0;
    virtual void tick(double now) = 0;
};

} // namespace kv::net
