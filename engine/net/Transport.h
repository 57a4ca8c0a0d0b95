#pragma once
// How a RoomSession reaches a server: ENet over UDP (EnetTransport) or an in-process
// loopback to a server core (LoopbackHub). Single-threaded: the session polls it once per
// frame.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/protocol/PacketHost.h"

namespace kv::net {

struct TransportEvent {
    enum class Kind : std::uint8_t { Connected, Received, Disconnected } kind = Kind::Received;
    std::vector<std::uint8_t> data;          // Received
    Channel channel = Channel::Reliable;     // Received
    std::string cause;                       // Disconnected
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts connecting; Connected or Disconnected follows from poll(). False when the address
    // is unusable or a connection is already up.
    virtual bool connect(const std::string& address) = 0;
    virtual void send(std::span<const std::uint8_t> packet, Channel channel) = 0;
    // Closes the connection; poll() then reports Disconnected with the cause "client disconnect".
    virtual void disconnect() = 0;
    // Appends what happened since the last call.
    virtual void poll(std::vector<TransportEvent>& out) = 0;
    // Pushes queued packets out now.
    virtual void flush() {}
};

} // namespace kv::net
