#pragma once
// Tests against the real korvane-server over UDP on 127.0.0.0/8: the server as a child process
// (tests/support/ServerProcess), room sessions over ENet, and bare ENet peers that misbehave.
// Every wait is bounded in time.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/EnetTransport.h"
#include "engine/net/RoomSession.h"
#include "tests/support/ServerProcess.h"

namespace kv::test {

inline double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The server of these tests: korvane-server as built beside them.
struct RealServer : ServerProcess {
    bool start(const std::vector<std::string>& args = {}, std::string* error = nullptr) {
        return ServerProcess::start(KORVANE_SERVER_PATH, args, error);
    }
};

struct NetClient {
    net::RoomSession session{std::make_unique<net::EnetTransport>()};
    std::vector<net::SessionEvent> events;
    void service() {
        session.service();
        session.poll(events);
    }
    template <class E>
    int count() const {
        int n = 0;
        for (const auto& e : events) n += std::holds_alternative<E>(e) ? 1 : 0;
        return n;
    }
    template <class E>
    const E* last() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (auto* x = std::get_if<E>(&*it)) return x;
        return nullptr;
    }
};

// A bare ENet peer from `fromAddress` (any 127.x.y.z) that says whatever it is told to.
// incomingBandwidth > 0 asks the server to send it no faster than that (a slow reader).
struct RawPeer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool up = false, down = false;
    bool paused = false;  // reads only every 300 ms: a reader too slow for what it is sent
    double nextRead = 0;

    RawPeer(int port, const char* fromAddress = "127.0.0.1", enet_uint32 incomingBandwidth = 0) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, fromAddress);
        local.port = 0;
        host = enet_host_create(&local, 1, 2, incomingBandwidth, 0);
        if (!host) return;
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = static_cast<enet_uint16>(port);
        peer = enet_host_connect(host, &a, 2, 0);
    }
    ~RawPeer() {
        if (peer && up && !down) enet_peer_reset(peer);
        if (host) enet_host_destroy(host);
    }
    void service() {
        if (paused) {
            if (seconds() < nextRead) return;
            nextRead = seconds() + 0.3;
        }
        ENetEvent ev;
        while (host && !down && enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) up = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) down = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    void send(const std::vector<std::uint8_t>& bytes, bool reliable = true) {
        if (!up || down) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
    }
    void flush() {
        if (host) enet_host_flush(host);
    }
};

// Services everything in `work` every millisecond until `done` or `limit` seconds.
inline bool until(const std::function<void()>& work, const std::function<bool()>& done, double limit) {
    double end = seconds() + limit;
    while (seconds() < end) {
        work();
        if (done()) return true;
        usleep(1000);
    }
    return false;
}

} // namespace kv::test
