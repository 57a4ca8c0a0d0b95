// The server core fed with a stream of packets from a few peers: the input is split into
// records (peer byte, length byte, bytes). Whatever the peers say, the core must not crash,
// leak or break its own invariants (the sanitizers watch).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/protocol/Codec.h"
#include "server/ServerCore.h"

namespace {
struct NullSink : kv::net::PacketSink {
    std::vector<kv::net::PeerId> closed;
    void send(std::span<const kv::net::PeerId>, std::span<const std::uint8_t>, kv::net::Channel) override {}
    void close(kv::net::PeerId peer) override { closed.push_back(peer); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::Log::setEchoToStderr(false);
    NullSink sink;
    kv::server::ServerConfig config;
    config.log = false;
    config.maxCachedPerRoom = 64;
    kv::server::ServerCore core(sink, config);
    constexpr kv::net::PeerId Peers = 4;
    double now = 0;
    std::vector<std::uint8_t> hello;
    kv::net::encode(kv::net::ClientMessage(kv::net::c2s::Hello{"p", "u", "", 0}), hello);
    for (kv::net::PeerId p = 1; p <= Peers; ++p) {
        core.peerConnected(p, now);
        core.receive(p, hello, kv::net::Channel::Reliable, now);
    }
    std::size_t i = 0;
    while (i + 2 <= size) {
        kv::net::PeerId peer = 1 + data[i] % Peers;
        std::size_t len = data[i + 1];
        i += 2;
        if (len > size - i) len = size - i;
        // Each record is framed as a packet of the current version, so the fuzzer explores
        // the message bodies instead of the header.
        std::vector<std::uint8_t> packet;
        packet.push_back(kv::net::limits::ProtocolVersion);
        packet.insert(packet.end(), data + i, data + i + len);
        i += len;
        now += 0.5;
        core.receive(peer, packet, kv::net::Channel::Reliable, now);
        for (kv::net::PeerId c : sink.closed) {
            core.peerDisconnected(c, now, (c & 1) != 0);
            core.peerConnected(c, now);
            core.receive(c, hello, kv::net::Channel::Reliable, now);
        }
        sink.closed.clear();
        if (data[i - 1] == 0xFF) core.tick(now + 100);
    }
    core.shutdown();
    return 0;
}
