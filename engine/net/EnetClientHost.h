#pragma once
// Many client connections on one UDP socket (a load generator's players, say). Each
// connection is a Transport of its own for one RoomSession, while the socket is read and
// written once a round for all of them: service() takes what came for every connection,
// flush() sends what they queued, so a round costs a few system calls per socket and not per
// connection, and a connection's commands of one round share its datagrams.
//
// Not thread-safe: the host and its transports belong to one thread. A transport may outlive
// its host (it then stays disconnected).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Transport.h"

namespace kv::net {

class EnetClientHost {
public:
    EnetClientHost();
    ~EnetClientHost();
    EnetClientHost(const EnetClientHost&) = delete;
    EnetClientHost& operator=(const EnetClientHost&) = delete;

    // Binds a socket on `localAddress` (IPv4; empty: any) for up to `connections` at once.
    bool open(const std::string& localAddress, std::size_t connections, std::string* error);
    // A new connection's transport (it connects when its session does). `tag` is the caller's
    // name for it in ready().
    std::unique_ptr<Transport> transport(double linkTimeoutSeconds = 3.0, double connectTimeoutSeconds = 5.0,
                                         std::uint32_t tag = 0);
    // The socket, for waiting on it with poll(); -1 when not open.
    int socket() const;

    // Reads everything that came and hands it to the transports' queues; runs ENet's timers
    // (resends, pings, timeouts).
    void service();
    // The tags of the transports that got something in the last service(), each once: the
    // others have nothing new to poll (their own timers aside).
    const std::vector<std::uint32_t>& ready() const;
    // Sends what the transports queued since the last flush, one datagram per connection.
    void flush();
    // Whether a transport queued something since the last flush.
    bool hasQueued() const;

    // UDP datagrams this socket sent and received since it opened.
    std::uint64_t datagramsSent() const;
    std::uint64_t datagramsReceived() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace kv::net
