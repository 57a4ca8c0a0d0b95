// korvane-server: the room server on UDP (ENet). `korvane-server --help` lists every option
// and limit with its default. The first line on stdout is "listening on ADDR:PORT" (with the
// real port when --port is 0). SIGINT and SIGTERM stop it cleanly: every peer is told
// "server shutdown" first.
//
// With --workers N the rooms run on N threads. Each worker is a room server of its own, on
// its own port (the first on --port, the others on the next ports, or on free ones with
// --port 0), and the workers share one lobby through an in-memory directory: clients come
// to the first port, and a client joining or making a room of another worker is sent there.
// With --directory the workers share the lobby with other machines' servers through Redis.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/EnetServerHost.h"
#include "server/LocalDirectory.h"
#include "server/RedisDirectory.h"
#include "server/ServerCore.h"
#include "server/ServerOptions.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Budgets, replays and holds are looked at this often.
constexpr double TickSeconds = 0.02;

struct Worker {
    kv::net::EnetServerHost host;
    std::unique_ptr<kv::server::ServerCore> core;
    std::unique_ptr<kv::server::Directory> directory;
    std::string self;
};

void serve(Worker& w) {
    double lastTick = 0;
    while (!g_stop) {
        // Blocks until traffic comes or the next tick is due: an idle server sleeps.
        double now = seconds();
        int waitMs = static_cast<int>(std::max(0.0, (lastTick + TickSeconds - now) * 1000.0)) + 1;
        w.host.service(waitMs, now);
        now = seconds();
        if (now - lastTick >= TickSeconds) {
            w.core->tick(now);
            w.host.flush();
            lastTick = now;
        }
    }
    w.core->shutdown();
    // Give the goodbyes up to a second to be acknowledged before the socket closes.
    double until = seconds() + 1.0;
    while (w.host.peerCount() > 0 && seconds() < until) w.host.service(10, seconds());
}

// A room's worker by its name: every client asking for one name is sent to one worker, so
// two players making the same room at once meet there.
std::size_t workerFor(const std::string& name, std::size_t workers, std::atomic<std::size_t>& next) {
    if (name.empty()) return next++ % workers;
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return static_cast<std::size_t>(h % workers);
}

} // namespace

int main(int argc, char** argv) {
    kv::server::ServerOptions options;
    std::string error;
    switch (kv::server::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case kv::server::ParseResult::Help: std::fputs(kv::server::serverHelp().c_str(), stdout); return 0;
    case kv::server::ParseResult::Error: std::fprintf(stderr, "korvane-server: %s\n", error.c_str()); return 2;
    case kv::server::ParseResult::Run: break;
    }

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const kv::server::FleetOptions& fleet = options.fleet;
    std::size_t count = fleet.workers > 0 ? static_cast<std::size_t>(fleet.workers)
                                          : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::unique_ptr<Worker>> workers;
    for (std::size_t k = 0; k < count; ++k) {
        auto w = std::make_unique<Worker>();
        kv::net::EnetServerHost::Options host = options.host;
        if (k > 0 && host.port != 0) host.port = static_cast<std::uint16_t>(options.host.port + k);
        if (!w->host.open(host, &error)) {
            kv::Log::error("korvane-server: " + error);
            return 1;
        }
        // What clients of the other workers (and servers) are told to connect to.
        std::string advertised = fleet.advertise.empty() ? options.host.bindAddress : fleet.advertise.substr(0, fleet.advertise.rfind(':'));
        unsigned port = w->host.port();
        if (!fleet.advertise.empty() && k == 0) port = static_cast<unsigned>(std::stoi(fleet.advertise.substr(fleet.advertise.rfind(':') + 1)));
        else if (!fleet.advertise.empty() && options.host.port != 0)
            port = static_cast<unsigned>(std::stoi(fleet.advertise.substr(fleet.advertise.rfind(':') + 1))) + static_cast<unsigned>(k);
        w->self = advertised + ":" + std::to_string(port);
        w->core = std::make_unique<kv::server::ServerCore>(w->host, options.core);
        workers.push_back(std::move(w));
    }

    kv::server::LocalDirectoryHub hub;
    std::atomic<std::size_t> nextPlace{0};
    for (std::size_t k = 0; k < count; ++k) {
        Worker& w = *workers[k];
        if (!fleet.redisHost.empty()) {
            kv::server::RedisDirectoryOptions d;
            d.host = fleet.redisHost;
            d.port = fleet.redisPort;
            d.self = w.self;
            d.ttl = fleet.directoryTtl;
            auto redis = std::make_unique<kv::server::RedisDirectory>(d);
            if (!redis->connect(&error)) {
                kv::Log::error("korvane-server: " + error);
                return 1;
            }
            w.directory = std::move(redis);
        } else if (count > 1) {
            w.directory = std::make_unique<kv::server::LocalDirectory>(hub, w.self);
        }
        if (w.directory) w.core->setDirectory(w.directory.get());
        if (count > 1) {
            std::vector<std::string> places;
            for (auto& other : workers) places.push_back(other->self);
            w.core->setPlacement([places, &nextPlace](const std::string& name) {
                return places[workerFor(name, places.size(), nextPlace)];
            });
        }
        w.host.setHandler(w.core.get());
    }

    std::printf("listening on %s:%u\n", options.host.bindAddress.c_str(), static_cast<unsigned>(workers[0]->host.port()));
    std::fflush(stdout);
    for (std::size_t k = 1; k < count; ++k)
        kv::Log::info("korvane-server: worker " + std::to_string(k) + " on port " + std::to_string(workers[k]->host.port()) +
                      " (clients are sent to " + workers[k]->self + ")");

    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < count; ++k) threads.emplace_back([&w = *workers[k]] { serve(w); });
    serve(*workers[0]);
    for (std::thread& t : threads) t.join();
    kv::Log::info("korvane-server: stopping");
    return 0;
}
