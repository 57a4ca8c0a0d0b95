// korvane-server: the room server on UDP (ENet). `korvane-server --help` lists every option
// and limit with its default. The first line on stdout is "listening on ADDR:PORT" (with the
// real port when --port is 0). SIGINT and SIGTERM stop it cleanly: every peer is told
// "server shutdown" first.
//
// With --workers N (default: one per core) the rooms run on N threads behind the one port
// (server/Workers.h); a client keeps its one connection wherever its room is. With
// --directory the process shares the lobby with other machines' servers through Redis.

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "server/RedisDirectory.h"
#include "server/ServerOptions.h"
#include "server/Workers.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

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
    kv::server::WorkerSetup setup;
    setup.host = options.host;
    setup.core = options.core;
    setup.workers = fleet.workers > 0 ? fleet.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!fleet.redisHost.empty()) {
        kv::server::RedisDirectoryOptions d;
        d.host = fleet.redisHost;
        d.port = fleet.redisPort;
        d.self = fleet.advertise;
        d.ttl = fleet.directoryTtl;
        auto redis = std::make_unique<kv::server::RedisDirectory>(d);
        if (!redis->connect(&error)) {
            kv::Log::error("korvane-server: " + error);
            return 1;
        }
        setup.fleet = std::move(redis);
    }
    kv::server::WorkerPool pool;
    if (!pool.open(std::move(setup), &error)) {
        kv::Log::error("korvane-server: " + error);
        return 1;
    }
    std::printf("listening on %s:%u\n", options.host.bindAddress.c_str(), static_cast<unsigned>(pool.port()));
    std::fflush(stdout);
    if (pool.workers() > 1) kv::Log::info("korvane-server: " + std::to_string(pool.workers()) + " workers on the one port");
    pool.run(g_stop);
    kv::Log::info("korvane-server: stopping");
    return 0;
}
