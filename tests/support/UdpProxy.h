#pragma once
// A bad link for tests: a UDP proxy on 127.0.0.1 between clients and a server on loopback,
// that drops, delays (with jitter, which reorders), duplicates and, on demand, swallows every
// datagram for a while. Each client address gets its own upstream socket, so the server sees
// one peer per client. It runs on its own thread, serves at most 64 clients and 20,000
// datagrams in flight, and stops by itself after `lifetimeSeconds`.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace kv::test {

struct LinkFaults {
    double loss = 0;       // chance a datagram is dropped, each way
    double delayMs = 0;    // one-way delay
    double jitterMs = 0;   // plus a uniform 0..jitter on top: datagrams overtake each other
    double duplicate = 0;  // chance a datagram is sent twice
};

class UdpProxy {
public:
    UdpProxy(std::uint16_t serverPort, LinkFaults faults, double lifetimeSeconds = 120, unsigned seed = 1);
    ~UdpProxy();
    UdpProxy(const UdpProxy&) = delete;
    UdpProxy& operator=(const UdpProxy&) = delete;

    // The port clients connect to instead of the server's; 0 when the proxy could not start.
    std::uint16_t port() const { return port_; }
    // Swallows everything, both ways, for `seconds` from now.
    void blackout(double seconds);
    std::uint64_t forwarded() const { return forwarded_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    struct State;
    void run();
    std::unique_ptr<State> s_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forwarded_{0}, dropped_{0};
    std::thread thread_;
};

} // namespace kv::test
