#pragma once
// An in-process stand-in for the network: many client transports and one server core in one
// process, nothing delivered until the test pumps. Client-to-server traffic waits in one
// queue, in the order it was sent, until pump(); the server's answers land in the clients'
// transports at once and are read by their next poll().

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/net/Transport.h"
#include "engine/net/protocol/PacketHost.h"

namespace kv::net {

class LoopbackHub : public PacketSink {
public:
    LoopbackHub();
    ~LoopbackHub() override;
    LoopbackHub(const LoopbackHub&) = delete;
    LoopbackHub& operator=(const LoopbackHub&) = delete;

    // The server core the hub delivers to (not owned; must outlive the pumping).
    void attach(PacketHandler* server);
    std::unique_ptr<Transport> makeTransport();

    // Delivers the queued connects, packets and disconnects to the server, oldest first,
    // including what the server's own answers queue meanwhile. Returns how many it delivered.
    std::size_t pump(double now);
    bool idle() const;

    // Hands `packet` to the server as if `peer` had sent it (for malformed-input tests).
    void inject(PeerId peer, std::vector<std::uint8_t> packet, Channel channel = Channel::Reliable);
    // The peer id a transport made by this hub got when it connected (0 before).
    static PeerId peerOf(const Transport& t);
    // Cuts a link as a dead network would: its client sees "connection lost", the server a lost
    // link (no goodbye). The client's transport can connect again. inFlightLost: what was on
    // its way, both ways, dies with the link (the client's unread packets, its unpumped ones).
    void loseLink(PeerId peer, bool inFlightLost = false);
    // Loses what `peer` has sent that the server has not read yet, as a lossy network would,
    // and keeps the link up. Returns how many packets went.
    std::size_t dropSent(PeerId peer);

    // PacketSink, called by the server.
    void send(std::span<const PeerId> peers, std::span<const std::uint8_t> packet, Channel channel) override;
    void close(PeerId peer) override;

    struct Shared;

private:
    std::shared_ptr<Shared> s_;
};

} // namespace kv::net
