#pragma once
// The server side of the ENet transport: one UDP socket, many peers, feeding a
// PacketHandler (the server core) and sending what it answers. Several hosts of one process
// may share one port (each on its own thread): the kernel keeps every client's datagrams on
// one of their sockets, and one ConnectionCount holds their limits together.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/net/protocol/PacketHost.h"

struct _ENetPacket;

namespace kv::net {

// Connections of every host of one process against one limit, in all and per address.
// Thread-safe.
class ConnectionCount {
public:
    ConnectionCount(std::size_t maxPeers, std::size_t maxPerAddress) : maxPeers_(maxPeers), maxPerAddress_(maxPerAddress) {}
    // Counts a new connection from `address`; false (nothing counted) when a limit is reached.
    bool take(const std::string& address);
    void give(const std::string& address);
    std::size_t total() const;

private:
    mutable std::mutex mutex_;
    std::size_t maxPeers_, maxPerAddress_, total_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
};

class EnetServerHost : public PacketSink {
public:
    // ENet numbers a host's peers in 12 bits: one host holds at most this many.
    static constexpr std::size_t MaxPeersPerHost = 4095;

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
        // Binds with SO_REUSEPORT, so the other hosts of this process can bind the same port.
        // Any program of the same user could then bind it too: only for hosts of one server.
        bool sharePort = false;
        // Peer ids are idOffset + idStride * n (n = 1, 2, ...): hosts of one port give out
        // different ids, and id % idStride names the host.
        PeerId idOffset = 0, idStride = 1;
        // Shared by the hosts of one port (kept by the caller); null: this host's own.
        ConnectionCount* connections = nullptr;
        // > 0: what is sent is handed to ENet at most this often (at the end of service() or
        // flush()), so under load the messages for one peer gather into one datagram instead
        // of one each. A quiet host still sends at once. Acknowledgements are not held.
        double sendIntervalSeconds = 0;
    };

    EnetServerHost();
    ~EnetServerHost() override;

    bool open(const Options& options, std::string* error);
    std::uint16_t port() const;
    std::size_t peerCount() const;
    void setHandler(PacketHandler* handler) { handler_ = handler; }

    // Waits up to waitMs for traffic (or for the wake handle to be readable), hands every
    // event to the handler, then sends what the handler queued. `now` is the handler's clock
    // in seconds.
    void service(int waitMs, double now);
    // A file descriptor that ends service()'s wait when it becomes readable (the caller reads
    // it); -1: none.
    void setWakeHandle(int fd) { wakeFd_ = fd; }
    // Sends what is queued (held sends too, once their interval is over).
    void flush();
    // When held sends are due to go (a wait should end by then); infinity when none wait.
    double sendDue() const;

    void send(std::span<const PeerId> peers, std::span<const std::uint8_t> packet, Channel channel) override;

    // A packet made once, on any thread, and sent later by the host's own thread: what another
    // thread sends to this host's peers is copied once, into the packet ENet sends.
    class Prepared {
    public:
        Prepared() = default;
        Prepared(std::span<const std::uint8_t> bytes, Channel channel);
        Prepared(Prepared&& o) noexcept : packet_(o.packet_), channel_(o.channel_) { o.packet_ = nullptr; }
        Prepared& operator=(Prepared&& o) noexcept;
        ~Prepared();
        std::size_t size() const;

    private:
        friend class EnetServerHost;
        _ENetPacket* packet_ = nullptr;
        Channel channel_ = Channel::Reliable;
    };
    // Sends `packet` to each of `peers` (on the host's thread); it is used up.
    void send(std::span<const PeerId> peers, Prepared& packet);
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
    int wakeFd_ = -1;
};

} // namespace kv::net
