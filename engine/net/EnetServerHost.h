#pragma once
// The server side of the ENet transport: one UDP socket, many peers, feeding a
// PacketHandler (the server core) and sending what it answers.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/protocol/PacketHost.h"

namespace kv::net {

class EnetServerHost : public PacketSink {
public:
    struct Options {
        std::string bindAddress = "127.0.0.1";
        std::uint16_t port = 0;  // 0: any free port
        std::size_t maxPeers = 1024;
        // Connections one address may hold; more are refused at once (a few players behind
        // one home router still fit).
        std::size_t maxPeersPerAddress = 8;
        // A link with nothing acknowledged for this long is dead.
        std::uint32_t peerTimeoutMs = 3000;
        // The largest packet a peer may send; with reassembly capped at twice that, it bounds
        // what one connection's incomplete fragments can hold. Packets to peers may be larger.
        std::size_t maxIncomingPacketBytes = 64 * 1024;
    };

    EnetServerHost();
    ~EnetServerHost() override;

    bool open(const Options& options, std::string* error);
    std::uint16_t port() const;
    std::size_t peerCount() const;
    void setHandler(PacketHandler* handler) { handler_ = handler; }

    // Waits up to waitMs for traffic, hands every event to the handler, then sends what the
    // handler queued. `now` is the handler's clock in seconds.
    void service(int waitMs, double now);
    // Sends everything queued now.
    void flush();

    void send(std::span<const PeerId> peers, std::span<const std::uint8_t> packet, Channel channel) override;
    void close(PeerId peer) override;
    void abort(PeerId peer) override;
    std::size_t queuedBytes(PeerId peer) const override;
    std::string addressOf(PeerId peer) const override;
    // Connections refused for their address since the host opened.
    std::size_t refusedConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PacketHandler* handler_ = nullptr;
};

} // namespace kv::net
