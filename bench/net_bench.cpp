// Relay throughput and latency of the room server over real ENet on 127.0.0.1: 32 rooms of 8
// clients, each client sending 20 messages a second to the others in its room. The same
// traffic also goes through a minimal raw-ENet relay (no protocol, no rooms: bytes in, bytes
// out to the group) in the same run. Both servers block in their service call until traffic
// comes (no busy-poll), so their CPU time is what the traffic costs. Reported as ratios:
//   cpu_per_delivery_ratio = (our server CPU per delivered message) / (raw relay's); target <= 2
//   p99_ms (ours); target < 5
// BM_RelayBreakingPoint: the largest rooms x clients our server delivers at 20 and 60 messages
// a second with p99 < 5 ms on its one thread. BM_HostileLoads: the real korvane-server's
// resident memory and a normal load's p99 under each attack, beside the clean run.
// Each case runs for a few seconds; the whole program stops by itself.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <time.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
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

// The load of one run; the relay comparison uses the defaults.
int Rooms = 32;
int PerRoom = 8;
// Must stay Rooms * PerRoom, because client i belongs to room i / PerRoom. Plain globals without a
// lock, so change them through setLoad while no server or client thread is running.
int Clients = Rooms * PerRoom;
double SendInterval = 1.0 / 20.0;
// Seconds of traffic before the window opens, so start-up costs stay out of the figures. setLoad
// leaves it as it is.
double Warmup = 0.5;
double Measure = 3.0;
constexpr int ClientThreads = 4;

// Sets the load for the runs that follow. setLoad(8, 8, 20, 3.0) gives 64 clients, each sending
// every 0.05 s, measured for 3 s. The rate must not be zero.
void setLoad(int rooms, int perRoom, double rate, double measure) {
    Rooms = rooms, PerRoom = perRoom, Clients = rooms * perRoom, SendInterval = 1.0 / rate, Measure = measure;
}

// Seconds on a monotonic clock. Sender and receiver share this process, so one stamp subtracted
// from another is a one-way latency with no clocks to match.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// CPU seconds of the calling thread alone, so it has to be called on the server's thread. Time
// spent blocked in a service call adds nothing.
double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// The server side of one case, on its own thread; records its CPU time over the window.
struct ServerThread {
    // The loop must store port before it sets ready, because run returns on ready and its caller
    // reads the port straight away.
    std::atomic<bool> ready{false}, stop{false};
    std::atomic<int> phase{0};  // 1: window open, 2: window closed
    std::atomic<std::uint16_t> port{0};
    double cpuStart = 0, cpuEnd = 0;
    std::thread thread;

    // Starts the loop and returns once it reports ready; a loop that never sets it would hang
    // here. The loop gets a reference to this object, which must therefore outlive the thread.
    template <class Loop>
    void run(Loop loop) {
        thread = std::thread([this, loop]() mutable { loop(*this); });
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Called by the loop each round.
    void notePhase(int& seen) {
        // Acts once per change, since seen remembers the last phase handled. Both loops block for
        // about 20 ms at most, so each CPU reading is taken within about that time of the phase
        // change.
        int p = phase.load();
        if (p == seen) return;
        if (p == 1) cpuStart = threadCpu();
        if (p == 2) cpuEnd = threadCpu();
        seen = p;
    }
    // Needed before destruction once run has been called, as destroying a joinable std::thread
    // ends the program.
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
    config.addressJoinsPerSecond = 1e6;  // every bench client comes from 127.0.0.1
    kv::server::ServerCore core(host, config);
    host.setHandler(&core);
    EnetServerHost::Options o;
    o.maxPeers = static_cast<std::size_t>(Clients + 16);
    o.maxPeersPerAddress = o.maxPeers;  // every bench client comes from 127.0.0.1
    // Abort rather than return: run would otherwise wait forever for ready.
    if (!host.open(o, nullptr)) std::abort();
    t.port = host.port();
    t.ready = true;
    int seen = 0;
    double lastTick = 0;
    while (!t.stop) {
        // As korvane-server does: block until traffic comes or the next tick is due.
        double n = now();
        // Time left until the next 20 ms tick, cut to whole milliseconds plus one so the wait does
        // not end just short of it: 15.4 ms left becomes 16. When the tick is overdue, max gives 0
        // and the wait is 1 ms.
        int waitMs = static_cast<int>(std::max(0.0, (lastTick + 0.02 - n) * 1000.0)) + 1;
        host.service(waitMs, n);
        // Read again because service may have blocked for the whole wait. lastTick then takes the
        // real time, so a late tick is not followed by a burst of catch-up ticks.
        n = now();
        if (n - lastTick >= 0.02) core.tick(n), host.flush(), lastTick = n;
        t.notePhase(seen);
    }
}

// Bytes in, the same bytes out to every other peer of the sender's group. The first packet
// of a peer names its group.
void rawServer(ServerThread& t) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    // Port 0 lets the system choose a free one; it is read back from the socket below.
    a.port = 0;
    ENetHost* host = enet_host_create(&a, Clients + 16, 2, 0, 0);
    if (!host) std::abort();
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    t.port = bound.port;
    t.ready = true;
    std::vector<std::vector<ENetPeer*>> groups(static_cast<std::size_t>(Rooms));
    int seen = 0;
    while (!t.stop) {
        ENetEvent ev;
        int got = enet_host_service(host, &ev, 20);  // blocks until traffic comes
        while (got > 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // The peer's data pointer holds its group number plus one, so null means the group
                // is not known yet. Group 3 is stored as 4 and later found as groups[4 - 1].
                std::uintptr_t g = reinterpret_cast<std::uintptr_t>(ev.peer->data);
                // A one-byte packet names the group only while none is set; a later one from the
                // same peer is relayed like any other.
                if (g == 0 && ev.packet->dataLength == 1) {
                    ev.peer->data = reinterpret_cast<void*>(std::uintptr_t(ev.packet->data[0]) + 1);
                    groups[ev.packet->data[0] % Rooms].push_back(ev.peer);
                } else if (g != 0) {
                    // One packet is queued to the whole group; ENet counts the references and
                    // frees it after the last send.
                    ENetPacket* out = enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                    for (ENetPeer* p : groups[g - 1])
                        if (p != ev.peer) enet_peer_send(p, 0, out);
                    // With no other peer in the group, or if every send failed, nothing holds the
                    // packet and it must be freed here.
                    if (out->referenceCount == 0) enet_packet_destroy(out);
                }
                enet_packet_destroy(ev.packet);
            }
            // Takes further events that are already queued without going back to the socket, so
            // the whole batch is relayed before the single flush.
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
    // Works on a copy because nth_element reorders. q = 0.5 of 1000 samples picks index 500; the
    // min keeps q = 1 inside the array. No samples gives 0, so a caller must not read 0 as a fast
    // run.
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
    // Judges a message by when it was sent, not when it arrived: one sent just before the window
    // closes still counts, one from the warm-up does not. drive counts sends over the same
    // half-open range, so deliveries and expected can be compared.
    void received(double sentAt, double at) {
        if (sentAt < windowStart || sentAt >= windowEnd) return;
        ++deliveries;
        latencyMs.push_back((at - sentAt) * 1000.0);
    }
};

// Copies the raw bytes of the double. That is enough because the same process reads them back with
// unstamp.
Bytes stamp(double t) {
    Bytes b(8);
    std::memcpy(b.data(), &t, 8);
    return b;
}
// The caller must have checked that 8 bytes are there. memcpy is used because p need not be
// aligned for a double.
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
        // k is captured by value because the loop goes on changing it. The rest is shared by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, k] {
            // Each thread writes only its own tally, so no lock is needed, and the vector was
            // sized beforehand so the reference stays valid.
            Tally& tally = tallies[static_cast<std::size_t>(k)];
            tally.windowStart = windowStart, tally.windowEnd = windowEnd;
            std::vector<double> next;
            // Spreads the first sends over one interval so the clients do not all fire together:
            // of 256 clients at 0.05 s, client 128 starts 0.025 s in. Entries follow the order in
            // which the loop below counts slot.
            for (int i = k; i < Clients; i += ClientThreads) next.push_back(start + SendInterval * i / Clients);
            // Runs on for 0.3 s after the last send so that messages still on their way are
            // received and counted.
            while (now() < windowEnd + 0.3) {
                std::size_t slot = 0;
                for (int i = k; i < Clients; i += ClientThreads, ++slot) {
                    double t = now();
                    bool due = t >= next[slot] && t < windowEnd;
                    if (due) {
                        // Moves on from the due time, not from t, so a late round does not lower
                        // the rate. A client that is behind sends one message per round until it
                        // has caught up.
                        next[slot] += SendInterval;
                        if (t >= windowStart) ++tally.sends;
                    }
                    // Called every round even when nothing is due, since it also receives. Client
                    // i is always handled by the same thread, so a step may use that client's
                    // state without a lock.
                    step(i, due, t, tally);
                }
                // The clients sleep between rounds, so the server's thread has a core to itself.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    }
    while (now() < windowStart) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.phase = 1;
    while (now() < windowEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.phase = 2;
    // The tallies may be read only after this.
    for (auto& t : threads) t.join();
    Result r;
    for (Tally& t : tallies) {
        r.deliveries += static_cast<double>(t.deliveries);
        // Each message should reach everyone else in the room: 7 deliveries per send in a room of
        // 8.
        r.expected += static_cast<double>(t.sends) * (PerRoom - 1);
        r.latencyMs.insert(r.latencyMs.end(), t.latencyMs.begin(), t.latencyMs.end());
    }
    r.serverCpu = server.cpuEnd - server.cpuStart;
    return r;
}

// Services, then tests, about every 200 microseconds until done holds or limit seconds have
// passed. Returns false on a timeout, so with a condition that is never true it is simply a timed
// wait that keeps the connections serviced.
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

Result runSessions(const std::string& address, ServerThread& server);

Result runOurs() {
    ServerThread server;
    server.run(ourServer);
    Result r = runSessions("127.0.0.1:" + std::to_string(server.port.load()), server);
    server.join();
    return r;
}

// The load through room sessions against the server at `address`; `server` marks the window.
Result runSessions(const std::string& address, ServerThread& server) {
    std::vector<std::unique_ptr<RoomSession>> sessions;
    // Events during set-up are drained and dropped; the waits look at the session state instead.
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
    // The first client of each room creates it and the others join by name. With rooms of 8,
    // client 16 creates room-2 and clients 17 to 23 join it.
    for (int r = 0; r < Rooms; ++r) sessions[r * PerRoom]->createRoom("room-" + std::to_string(r), {});
    // Joins are held back until every creator is in its room, so the names they ask for exist.
    if (!waitFor([&] { for (int r = 0; r < Rooms; ++r) if (!sessions[r * PerRoom]->inRoom()) return false; return true; },
                 serviceAll, 20))
        std::abort();
    for (int i = 0; i < Clients; ++i)
        if (i % PerRoom) sessions[i]->joinRoom("room-" + std::to_string(i / PerRoom));
    // Waits until each session sees a full room. If traffic began earlier, some sends would have
    // fewer receivers than expected assumes.
    if (!waitFor([&] { return all([](RoomSession& s) { return s.inRoom() && s.room()->players.size() == static_cast<std::size_t>(PerRoom); }); },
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
        // One arrival time for the whole batch, taken after the poll, so latency includes the wait
        // until this client's turn.
        double at = now();
        // Counts only messages whose first argument is an 8-byte blob, the form made by stamp;
        // other events are passed over.
        for (auto& e : box)
            if (auto* m = std::get_if<ev::MessageReceived>(&e))
                if (!m->args.empty())
                    if (auto* b = m->args[0].get<Bytes>(); b && b->size() == 8) tally.received(unstamp(b->data()), at);
    });
    // Ends the sessions while the server still runs; runOurs stops it only after this returns.
    sessions.clear();
    return r;
}

// Same sequence as our own case: connect, form the groups, drive, close. payloadSize must be at
// least 8, because the timestamp is copied into the front of the payload.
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
        // The group travels as one byte, so this numbering holds for up to 256 rooms.
        std::uint8_t g = static_cast<std::uint8_t>(i / PerRoom);
        enet_peer_send(raws[i].peer, 0, enet_packet_create(&g, 1, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(raws[i].host);
    }
    // The raw relay sends no reply to a group packet, so there is nothing to test for and a fixed
    // wait has to do.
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
        // Sends the acknowledgements for what was just received now instead of in the next round.
        enet_host_flush(c.host);
    });
    for (Raw& c : raws) {
        // Tells the server at once and raises no event to wait for, so the host can be destroyed
        // on the next line.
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
    auto usPerDelivery = [](const Result& r) { return r.deliveries > 0 ? r.serverCpu * 1e6 / r.deliveries : 0.0; };
    state.counters["ours_cpu_us_per_delivery"] = usPerDelivery(ours);
    state.counters["raw_cpu_us_per_delivery"] = usPerDelivery(raw);
    // The inverse of cpu_efficiency_ratio below: twice the raw relay's cost per delivery is an
    // efficiency of 0.5, so the two targets are the same.
    state.counters["cpu_per_delivery_ratio"] = usPerDelivery(raw) > 0 ? usPerDelivery(ours) / usPerDelivery(raw) : 0;
    state.counters["cpu_efficiency_ratio"] = perCpu(raw) > 0 ? perCpu(ours) / perCpu(raw) : 0;  // target >= 0.5
    state.counters["throughput_ratio"] = raw.deliveries > 0 ? ours.deliveries / raw.deliveries : 0;
    state.counters["ours_p50_ms"] = ours.percentile(0.50);
    state.counters["ours_p99_ms"] = ours.percentile(0.99);  // target < 5
    state.counters["raw_p50_ms"] = raw.percentile(0.50);
    state.counters["raw_p99_ms"] = raw.percentile(0.99);
    state.counters["p99_ratio"] = raw.percentile(0.99) > 0 ? ours.percentile(0.99) / raw.percentile(0.99) : 0;
}
// One iteration, as a run already has a fixed length. Real time is reported because the calling
// thread mostly sleeps while others do the work.
BENCHMARK(BM_RoomRelayAgainstRawEnet)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Grows the load (rooms of 8) until our server misses p99 < 5 ms, delivers less than 99% or
// needs more than its one thread's second per second; reports the largest load that held.
void BM_RelayBreakingPoint(benchmark::State& state) {
    kv::Log::setEchoToStderr(false);
    enet_initialize();
    const double rate = static_cast<double>(state.range(0));
    int bestClients = 0;
    double bestP99 = 0, firstMissP99 = 0;
    for (auto _ : state) {
        // Coarse steps, so the true limit lies between the reported load and the next one. If even
        // 96 rooms hold, firstMissP99 stays 0.
        for (int rooms : {4, 8, 16, 32, 48, 64, 96}) {
            setLoad(rooms, 8, rate, 1.5);
            Result r = runOurs();
            double p99 = r.percentile(0.99);
            // The check on expected keeps an empty run from passing with a p99 of 0. One thread
            // can use at most Measure seconds of CPU in the window, so reaching that means it was
            // saturated.
            bool held = p99 < 5.0 && r.expected > 0 && r.deliveries / r.expected >= 0.99 && r.serverCpu < Measure;
            if (!held) {
                firstMissP99 = p99;
                break;
            }
            bestClients = rooms * 8;
            bestP99 = p99;
        }
    }
    // The load is global and outlives this benchmark, so the defaults are put back for the next
    // one.
    setLoad(32, 8, 20, 3.0);
    state.counters["rate_per_s"] = rate;
    state.counters["largest_clients"] = bestClients;  // rooms of 8
    state.counters["largest_rooms"] = bestClients / 8;
    state.counters["p99_ms_at_largest"] = bestP99;
    state.counters["p99_ms_past_it"] = firstMissP99;
}
BENCHMARK(BM_RelayBreakingPoint)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- the real server under attack -----------------------------------------------------------

long residentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    // Reads the first word of each line and skips the rest, reusing key as the scratch buffer. A
    // line "VmRSS: 10240 kB" returns 10240; a process that is gone gives 0.
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::getline(in, key);
    }
    return 0;
}

// korvane-server as a child on a free port, ended by its pid.
struct ServerChild {
    pid_t pid = -1;
    // Stays 0 if the server did not start or printed no port; BM_HostileLoads aborts on that.
    int port = 0;
    ServerChild() {
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            // The child's standard output goes into the pipe, from which the parent reads the line
            // that names the port.
            dup2(out[1], STDOUT_FILENO);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            // The normal load's 64 clients all come from 127.0.0.1; the attackers from other
            // loopback addresses meet the same per-address limits.
            execl(KORVANE_SERVER_PATH, KORVANE_SERVER_PATH, "--port", "0", "--log-lines", "1", "--max-per-address", "80",
                  "--address-joins", "1000", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running exit handlers or flushing
            // buffers copied from the parent.
            _exit(127);
        }
        // Without this the parent's own write end would keep the pipe open, and the read below
        // would never see the end if the child died early.
        close(out[1]);
        std::string line;
        double end = now() + 10;
        char c;
        while (now() < end && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        // The port is the number after the last colon, so a line ending in ":40123" gives 40123.
        auto colon = line.rfind(':');
        if (colon != std::string::npos) port = std::atoi(line.c_str() + colon + 1);
    }
    ~ServerChild() {
        // The guard matters: after a failed pipe or fork pid is -1, and kill would then signal
        // every process it may reach. waitpid reaps the child before the next case starts its own.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A bare ENet peer from another loopback address.
struct Attacker {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool up = false;
    // A separate source address gives each attacker its own per-address limits. incomingBandwidth
    // is announced to the server in bytes per second; 0 means unlimited. If the host cannot be
    // created, peer stays null and the other methods do nothing.
    Attacker(int port, const char* from, enet_uint32 incomingBandwidth = 0) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from);
        host = enet_host_create(&local, 1, 2, incomingBandwidth, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = static_cast<enet_uint16>(port);
        if (host) peer = enet_host_connect(host, &a, 2, 0);
    }
    ~Attacker() {
        if (host) enet_host_destroy(host);
    }
    void service(bool read = true) {
        ENetEvent ev;
        while (read && host && enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) up = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    void send(const ClientMessage& m) {
        std::vector<std::uint8_t> bytes;
        encode(m, bytes);
        sendBytes(bytes);
    }
    void sendBytes(const std::vector<std::uint8_t>& bytes) {
        if (!peer) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet takes the packet only when the send succeeds. It fails while the peer is not
        // connected, and then the packet is still ours to free.
        if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
        enet_host_flush(host);
    }
};

// One attack: set-up once, then a step about every millisecond on its own thread.
struct Attack {
    std::vector<std::unique_ptr<Attacker>> peers;
    // Both functions get the Attack as an argument instead of capturing it, so they stay valid
    // when the object is moved out of its factory.
    std::function<void(Attack&, int port)> setUp;
    std::function<void(Attack&)> step;
};

// One peer keeps adding buffered messages of 8 strings of 500 characters, about 4 KB each and five
// per step, while the other joins and leaves that room once per step.
Attack replayAmplification() {
    Attack a;
    a.setUp = [](Attack& x, int port) {
        x.peers.push_back(std::make_unique<Attacker>(port, "127.0.0.2"));
        x.peers.push_back(std::make_unique<Attacker>(port, "127.0.0.3", 1));
    };
    a.step = [n = 0](Attack& x) mutable {
        Attacker& filler = *x.peers[0];
        Attacker& looper = *x.peers[1];
        // Steps begin when the first peer is up; the 20 before this one give the second time to
        // connect. The room then has a few more steps to be created before the load starts.
        if (n++ == 20) {
            filler.send(c2s::Hello{"filler", "", "", 0});
            looper.send(c2s::Hello{"looper", "", "", 0});
            filler.send(c2s::CreateRoom{"Heavy", RoomOptions{}, std::nullopt});
        }
        if (n < 30) return;
        ArgList big;
        for (int i = 0; i < 8; ++i) big.push_back(Arg(std::string(500, 'x')));
        for (int i = 0; i < 5; ++i) filler.send(c2s::SendMessage{1, "Fill", Target::OthersBuffered, big});
        looper.send(c2s::JoinRoom{"Heavy", ""});
        looper.send(c2s::LeaveRoom{});
    };
    return a;
}

Attack slowReaderAndFlooder() {
    Attack a;
    a.setUp = [](Attack& x, int port) {
        x.peers.push_back(std::make_unique<Attacker>(port, "127.0.0.2"));
        x.peers.push_back(std::make_unique<Attacker>(port, "127.0.0.3", 1));
    };
    a.step = [n = 0](Attack& x) mutable {
        Attacker& flooder = *x.peers[0];
        Attacker& reader = *x.peers[1];
        if (n++ == 20) {
            flooder.send(c2s::Hello{"flooder", "", "", 0});
            reader.send(c2s::Hello{"reader", "", "", 0});
            flooder.send(c2s::CreateRoom{"Loud", RoomOptions{}, std::nullopt});
        }
        if (n == 60) reader.send(c2s::JoinRoom{"Loud", ""});
        if (n < 80) return;
        // About 20 KB of text per step: 20 messages with two 500-character strings each.
        for (int i = 0; i < 20; ++i)
            flooder.send(c2s::SendMessage{1, "Shout", Target::Others, {Arg(std::string(500, 's')), Arg(std::string(500, 'h'))}});
    };
    return a;
}

// Forty peers that connect and then send no message at all. The regular service calls keep their
// connections alive, and 40 is under the 80 per address the child is started with.
Attack connectionHold() {
    Attack a;
    a.setUp = [](Attack& x, int port) {
        for (int i = 0; i < 40; ++i) x.peers.push_back(std::make_unique<Attacker>(port, "127.0.0.4"));
    };
    a.step = [](Attack&) {};
    return a;
}

Attack passwordGuessing() {
    Attack a;
    a.setUp = [](Attack& x, int port) {
        for (int i = 0; i < 4; ++i) x.peers.push_back(std::make_unique<Attacker>(port, "127.0.0.5"));
    };
    a.step = [n = 0](Attack& x) mutable {
        if (n++ == 20)
            for (auto& p : x.peers) p->send(c2s::Hello{"guesser", "", "", 0});
        if (n < 30) return;
        // Aims at a room of the normal load. Four peers make 10 tries each, so 40 joins per step;
        // n moves the guesses on, from guess300 to guess309 at n = 30, then guess310 onwards.
        for (auto& p : x.peers)
            for (int i = 0; i < 10; ++i) p->send(c2s::JoinRoom{"room-0", "guess" + std::to_string(n * 10 + i)});
    };
    return a;
}

Attack garbage() {
    Attack a;
    a.setUp = [](Attack& x, int port) {
        for (int i = 0; i < 8; ++i) x.peers.push_back(std::make_unique<Attacker>(port, "127.0.0.6"));
    };
    // The fixed seed makes every run send the same sequence. Packets are 1 to 600 random bytes
    // inside valid ENet framing, so they get past the transport to the message decoder.
    a.step = [rng = std::mt19937(5)](Attack& x) mutable {
        for (auto& p : x.peers) {
            std::vector<std::uint8_t> junk(1 + rng() % 600);
            for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
            p->sendBytes(junk);
        }
    };
    return a;
}

// A normal load (8 rooms of 8 at 20 a second) on the real server while `attack` runs; the
// server's peak resident memory and the normal load's p99.
void BM_HostileLoads(benchmark::State& state) {
    kv::Log::setEchoToStderr(false);
    enet_initialize();
    struct Case {
        const char* name;
        // A factory rather than a ready Attack, because peers and step counters are used up by a
        // run.
        std::function<Attack()> make;
    };
    const Case cases[] = {{"clean", [] { return Attack{{}, [](Attack&, int) {}, [](Attack&) {}}; }},
                          {"replay_amplification", replayAmplification},
                          {"slow_reader_flooder", slowReaderAndFlooder},
                          {"connection_hold", connectionHold},
                          {"password_guessing", passwordGuessing},
                          {"garbage", garbage}};
    for (auto _ : state) {
        for (const Case& c : cases) {
            // A new server for each case, so memory grown under one attack does not show in the
            // next.
            ServerChild child;
            if (child.port == 0) std::abort();
            setLoad(8, 8, 20, 3.0);
            Attack attack = c.make();
            // Done before the thread starts; from then until the join only that thread touches
            // attack. The attack is thus already under way while the normal clients connect.
            attack.setUp(attack, child.port);
            std::atomic<bool> stop{false};
            std::atomic<long> peak{0};
            std::thread attacking([&] {
                double nextSample = 0;
                while (!stop) {
                    for (auto& p : attack.peers) p->service(p != attack.peers.back() || c.name != std::string("slow_reader_flooder"));
                    if (!attack.peers.empty() && attack.peers.front()->up) attack.step(attack);
                    if (now() >= nextSample) {
                        nextSample = now() + 0.05;
                        // Only this thread writes peak, so the separate load and store cannot lose
                        // a larger value.
                        peak = std::max(peak.load(), residentKiB(child.pid));
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            // run is never called on it, so its CPU times stay 0 and serverCpu is not reported
            // here.
            ServerThread window;  // marks the window only: the server is the child
            Result r = runSessions("127.0.0.1:" + std::to_string(child.port), window);
            stop = true;
            // Must come before peak is read and before attack and its peers are destroyed.
            attacking.join();
            state.counters[std::string(c.name) + "_p99_ms"] = r.percentile(0.99);
            state.counters[std::string(c.name) + "_rss_mib"] = static_cast<double>(peak.load()) / 1024.0;
            state.counters[std::string(c.name) + "_delivered"] = r.expected > 0 ? r.deliveries / r.expected : 0;
        }
    }
    setLoad(32, 8, 20, 3.0);
}
BENCHMARK(BM_HostileLoads)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
