// korvane-server: the room server on UDP (ENet). `korvane-server --help` lists every option
// and limit with its default. The first line on stdout is "listening on ADDR:PORT" (with the
// real port when --port is 0). SIGINT and SIGTERM stop it cleanly: every peer is told
// "server shutdown" first.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/EnetServerHost.h"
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

    kv::net::EnetServerHost host;
    if (!host.open(options.host, &error)) {
        kv::Log::error("korvane-server: " + error);
        return 1;
    }
    kv::server::ServerCore core(host, options.core);
    std::unique_ptr<kv::server::RedisDirectory> directory;
    if (!options.fleet.redisHost.empty()) {
        kv::server::RedisDirectoryOptions d;
        d.host = options.fleet.redisHost;
        d.port = options.fleet.redisPort;
        d.self = options.fleet.advertise;
        d.ttl = options.fleet.directoryTtl;
        directory = std::make_unique<kv::server::RedisDirectory>(d);
        if (!directory->connect(&error)) {
            kv::Log::error("korvane-server: " + error);
            return 1;
        }
        core.setDirectory(directory.get());
    }
    host.setHandler(&core);
    std::printf("listening on %s:%u\n", options.host.bindAddress.c_str(), static_cast<unsigned>(host.port()));
    std::fflush(stdout);

    double lastTick = 0;
    while (!g_stop) {
        // Blocks until traffic comes or the next tick is due: an idle server sleeps.
        double now = seconds();
        int waitMs = static_cast<int>(std::max(0.0, (lastTick + TickSeconds - now) * 1000.0)) + 1;
        host.service(waitMs, now);
        now = seconds();
        if (now - lastTick >= TickSeconds) {
            core.tick(now);
            host.flush();
            lastTick = now;
        }
    }
    kv::Log::info("korvane-server: stopping");
    core.shutdown();
    // Give the goodbyes up to a second to be acknowledged before the socket closes.
    double until = seconds() + 1.0;
    while (host.peerCount() > 0 && seconds() < until) host.service(10, seconds());
    return 0;
}
