// Relay throughput and latency of the room server over real ENet on 127.0.0.1: 32 rooms of 8
// clients, each client sending 20 messages a second to the others in its room. The same
// traffic also goes through a minimal raw-ENet relay (no protocol, no rooms: bytes in, bytes
// out to the group) in the same run. Reported as ratios against that relay:
//   cpu_efficiency_ratio = (our deliveries per server CPU second) / (raw relay's); target >= 0.5
//   p99_ms (ours); target < 5
// Each case runs for a few seconds; the whole program stops by itself.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/EnetServerHost.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/RoomSession.h"
#include "engine/net/protocol/Codec.h"
#include "server/ServerCore.h"

namespace {

using namespace kv::net;

constexpr int Rooms = 32;
constexpr int PerRoom = 8;
constexpr int Clients = Rooms * PerRoom;
constexpr double SendInterval = 1.0 / 20.0;
constexpr double Warmup = 0.5;
constexpr double Measure = 3.0;
constexpr int ClientThreads = 4;

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// The server side of one case, on its own thread; records its CPU time over the window.
struct ServerThread {
    std::atomic<bool> ready{false}, stop{false};
    std::atomic<int> phase{0};  // 1: window open, 2: window closed
    std::atomic<std::uint16_t> port{0};
    double cpuStart = 0, cpuEnd = 0;
    std::thread thread;

    template <class Loop>
    void run(Loop loop) {
        thread = std::thread([this, loop]() mutable { loop(*this); });
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Called by the loop each round.
    void notePhase(int& seen) {
        int p = phase.load();
        if (p == seen) return;
        if (p == 1) cpuStart = threadCpu();
        if (p == 2) cpuEnd = threadCpu();
        seen = p;
    }
    void join() {
        stop = true;
        thread.join();
    }
};

void ourServer(ServerThread& t) {
    EnetServerHost host;
    kv::server::ServerConfig config;
    config.log = false;
    config.maxPlayersPerRoom = PerRoom;
    kv::server::ServerCore core(host, config);
    host.setHandler(&core);
    EnetServerHost::Options o;
    o.maxPeers = Clients + 16;
    if (!host.open(o, nullptr)) std::abort();
    t.port = host.port();
    t.ready = true;
    int seen = 0;
    double lastTick = 0;
    while (!t.stop) {
        double n = now();
        host.service(1, n);
        if (n - lastTick > 0.1) core.tick(n), host.flush(), lastTick = n;
        t.notePhase(seen);
    }
}

// Bytes in, the same bytes out to every other peer of the sender's group. The first packet
// of a peer names its group.
void rawServer(ServerThread& t) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = 0;
    ENetHost* host = enet_host_create(&a, Clients + 16, 2, 0, 0);
    if (!host) std::abort();
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    t.port = bound.port;
    t.ready = true;
    std::vector<std::vector<ENetPeer*>> groups(Rooms);
    int seen = 0;
    while (!t.stop) {
        ENetEvent ev;
        int got = enet_host_service(host, &ev, 1);
        while (got > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                std::uintptr_t g = reinterpret_cast<std::uintptr_t>(ev.peer->data);
                if (g == 0 && ev.packet->dataLength == 1) {
                    ev.peer->data = reinterpret_cast<void*>(std::uintptr_t(ev.packet->data[0]) + 1);
                    groups[ev.packet->data[0] % Rooms].push_back(ev.peer);
                } else if (g != 0) {
                    ENetPacket* out = enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                    for (ENetPeer* p : groups[g - 1])
                        if (p != ev.peer) enet_peer_send(p, 0, out);
                    if (out->referenceCount == 0) enet_packet_destroy(out);
                }
                enet_packet_destroy(ev.packet);
            }
            got = enet_host_check_events(host, &ev);
        }
        enet_host_flush(host);
        t.notePhase(seen);
    }
    enet_host_destroy(host);
}

struct Result {
    double deliveries = 0, expected = 0, serverCpu = 0;
    std::vector<double> latencyMs;
    double percentile(double q) const {
        if (latencyMs.empty()) return 0;
        std::vector<double> v = latencyMs;
        std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
        return v[k];
    }
};

// One sending client of either kind: what it needs is send(bytes-with-timestamp) and a poll
// that hands back received timestamps.
struct Tally {
    double windowStart = 0, windowEnd = 0;
    std::uint64_t deliveries = 0, sends = 0;
    std::vector<double> latencyMs;
    void received(double sentAt, double at) {
        if (sentAt < windowStart || sentAt >= windowEnd) return;
        ++deliveries;
        latencyMs.push_back((at - sentAt) * 1000.0);
    }
};

Bytes stamp(double t) {
    Bytes b(8);
    std::memcpy(b.data(), &t, 8);
    return b;
}
double unstamp(const std::uint8_t* p) {
    double t;
    std::memcpy(&t, p, 8);
    return t;
}

// Runs the traffic on ClientThreads threads; `step(i, t, tally)` services client i and sends
// when due.
template <class Step>
Result drive(ServerThread& server, Step step) {
    double start = now();
    double windowStart = start + Warmup, windowEnd = windowStart + Measure;
    std::vector<Tally> tallies(ClientThreads);
    std::vector<std::thread> threads;
    for (int k = 0; k < ClientThreads; ++k) {
        threads.emplace_back([&, k] {
            Tally& tally = tallies[static_cast<std::size_t>(k)];
            tally.windowStart = windowStart, tally.windowEnd = windowEnd;
            std::vector<double> next;
            for (int i = k; i < Clients; i += ClientThreads) next.push_back(start + SendInterval * i / Clients);
            while (now() < windowEnd + 0.3) {
                std::size_t slot = 0;
                for (int i = k; i < Clients; i += ClientThreads, ++slot) {
                    double t = now();
                    bool due = t >= next[slot] && t < windowEnd;
                    if (due) {
                        next[slot] += SendInterval;
                        if (t >= windowStart) ++tally.sends;
                    }
                    step(i, due, t, tally);
                }
            }
        });
    }
    while (now() < windowStart) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.phase = 1;
    while (now() < windowEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.phase = 2;
    for (auto& t : threads) t.join();
    Result r;
    for (Tally& t : tallies) {
        r.deliveries += static_cast<double>(t.deliveries);
        r.expected += static_cast<double>(t.sends) * (PerRoom - 1);
        r.latencyMs.insert(r.latencyMs.end(), t.latencyMs.begin(), t.latencyMs.end());
    }
    r.serverCpu = server.cpuEnd - server.cpuStart;
    return r;
}

template <class Pred, class Service>
bool waitFor(Pred done, Service service, double limit) {
    double end = now() + limit;
    while (now() < end) {
        service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

Result runOurs() {
    ServerThread server;
    server.run(ourServer);
    std::string address = "127.0.0.1:" + std::to_string(server.port.load());
    std::vector<std::unique_ptr<RoomSession>> sessions;
    std::vector<std::vector<SessionEvent>> events(Clients);
    for (int i = 0; i < Clients; ++i) {
        sessions.push_back(std::make_unique<RoomSession>(std::make_unique<EnetTransport>()));
        sessions.back()->connect(address);
    }
    auto serviceAll = [&] {
        for (int i = 0; i < Clients; ++i) {
            sessions[i]->service();
            events[i].clear();
            sessions[i]->poll(events[i]);
        }
    };
    auto all = [&](auto pred) {
        for (auto& s : sessions)
            if (!pred(*s)) return false;
        return true;
    };
    if (!waitFor([&] { return all([](RoomSession& s) { return s.connected(); }); }, serviceAll, 20)) std::abort();
    for (int r = 0; r < Rooms; ++r) sessions[r * PerRoom]->createRoom("room-" + std::to_string(r), {});
    if (!waitFor([&] { for (int r = 0; r < Rooms; ++r) if (!sessions[r * PerRoom]->inRoom()) return false; return true; },
                 serviceAll, 20))
        std::abort();
    for (int i = 0; i < Clients; ++i)
        if (i % PerRoom) sessions[i]->joinRoom("room-" + std::to_string(i / PerRoom));
    if (!waitFor([&] { return all([](RoomSession& s) { return s.inRoom() && s.room()->players.size() == PerRoom; }); },
                 serviceAll, 20))
        std::abort();

    std::vector<std::vector<SessionEvent>> inbox(Clients);
    Result r = drive(server, [&](int i, bool due, double t, Tally& tally) {
        RoomSession& s = *sessions[i];
        if (due) s.sendMessage(1, "Relay", Target::Others, {Arg(stamp(t))});
        s.service();
        auto& box = inbox[i];
        box.clear();
        s.poll(box);
        double at = now();
        for (auto& e : box)
            if (auto* m = std::get_if<ev::MessageReceived>(&e))
                if (!m->args.empty())
                    if (auto* b = m->args[0].get<Bytes>(); b && b->size() == 8) tally.received(unstamp(b->data()), at);
    });
    sessions.clear();
    server.join();
    return r;
}

Result runRaw(std::size_t payloadSize) {
    ServerThread server;
    server.run(rawServer);
    struct Raw {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        bool up = false;
    };
    std::vector<Raw> raws(Clients);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = server.port;
    for (Raw& r : raws) {
        r.host = enet_host_create(nullptr, 1, 2, 0, 0);
        r.peer = enet_host_connect(r.host, &a, 2, 0);
    }
    auto serviceAll = [&] {
        for (Raw& r : raws) {
            ENetEvent ev;
            while (enet_host_service(r.host, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_CONNECT) r.up = true;
                else if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    };
    if (!waitFor([&] { for (Raw& r : raws) if (!r.up) return false; return true; }, serviceAll, 20)) std::abort();
    for (int i = 0; i < Clients; ++i) {
        std::uint8_t g = static_cast<std::uint8_t>(i / PerRoom);
        enet_peer_send(raws[i].peer, 0, enet_packet_create(&g, 1, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(raws[i].host);
    }
    waitFor([] { return false; }, serviceAll, 0.3);  // let the groups form

    Result r = drive(server, [&](int i, bool due, double t, Tally& tally) {
        Raw& c = raws[i];
        if (due) {
            std::vector<std::uint8_t> payload(payloadSize, 0x5A);
            std::memcpy(payload.data(), &t, 8);
            enet_peer_send(c.peer, 0, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
        }
        ENetEvent ev;
        while (enet_host_service(c.host, &ev, 0) > 0) {
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            if (ev.packet->dataLength >= 8) tally.received(unstamp(ev.packet->data), now());
            enet_packet_destroy(ev.packet);
        }
        enet_host_flush(c.host);
    });
    for (Raw& c : raws) {
        enet_peer_disconnect_now(c.peer, 0);
        enet_host_destroy(c.host);
    }
    server.join();
    return r;
}

void BM_RoomRelayAgainstRawEnet(benchmark::State& state) {
    kv::Log::setEchoToStderr(false);
    enet_initialize();
    // The raw relay carries packets as large as our encoded request, so both move the same bytes.
    std::vector<std::uint8_t> sample;
    encode(ClientMessage(c2s::SendMessage{1, "Relay", Target::Others, {Arg(stamp(0))}}), sample);
    Result raw, ours;
    for (auto _ : state) {
        raw = runRaw(sample.size());
        ours = runOurs();
    }
    auto perCpu = [](const Result& r) { return r.serverCpu > 0 ? r.deliveries / r.serverCpu : 0.0; };
    state.counters["ours_deliveries"] = ours.deliveries;
    state.counters["ours_delivered_fraction"] = ours.expected > 0 ? ours.deliveries / ours.expected : 0;
    state.counters["raw_delivered_fraction"] = raw.expected > 0 ? raw.deliveries / raw.expected : 0;
    state.counters["ours_server_cpu_s"] = ours.serverCpu;
    state.counters["raw_server_cpu_s"] = raw.serverCpu;
    state.counters["cpu_efficiency_ratio"] = perCpu(raw) > 0 ? perCpu(ours) / perCpu(raw) : 0;  // target >= 0.5
    state.counters["throughput_ratio"] = raw.deliveries > 0 ? ours.deliveries / raw.deliveries : 0;
    state.counters["ours_p50_ms"] = ours.percentile(0.50);
    state.counters["ours_p99_ms"] = ours.percentile(0.99);  // target < 5
    state.counters["raw_p50_ms"] = raw.percentile(0.50);
    state.counters["raw_p99_ms"] = raw.percentile(0.99);
    state.counters["p99_ratio"] = raw.percentile(0.99) > 0 ? ours.percentile(0.99) / raw.percentile(0.99) : 0;
}
BENCHMARK(BM_RoomRelayAgainstRawEnet)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
