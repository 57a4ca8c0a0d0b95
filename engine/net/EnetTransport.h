#pragma once
// The client transport over real UDP (ENet): channel 0 reliable and ordered, channel 1
// unreliable and sequenced.

#include <memory>
#include <string>

#include "engine/net/Transport.h"

namespace kv::net {

class EnetTransport : public Transport {
public:
    EnetTransport();
    ~EnetTransport() override;

    // Seconds a connection attempt may take before Disconnected("connect failed").
    void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    // Seconds without an acknowledgement before a live link counts as lost.
    void setLinkTimeout(double seconds) { linkTimeout_ = seconds; }

    // The local IPv4 address connections go out from (default: any). Many clients on one machine
    // use several loopback addresses so that per-address limits see them as different players.
    void setLocalAddress(std::string address) { localAddress_ = std::move(address); }

    bool connect(const std::string& address) override;  // "host:port"
    void send(std::span<const std::uint8_t> packet, Channel channel) override;
    // Sends what is queued first: the goodbye follows the last packet (bounded by a second).
    void disconnect() override;
    void poll(std::vector<TransportEvent>& out) override;
    void flush() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double connectTimeout_ = 5.0;
    double linkTimeout_ = 3.0;
    std::string localAddress_;
};

} // namespace kv::net
