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
        std::uint32_t peerTimeoutMs = 10000;  // a silent peer is dropped after this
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PacketHandler* handler_ = nullptr;
};

} // namespace kv::net
