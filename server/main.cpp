// korvane-server: the room server on UDP (ENet).
//   korvane-server [--port N] [--bind ADDR] [--max-rooms N] [--max-players N] [--session-timeout S]
// The first line on stdout is "listening on ADDR:PORT" (with the real port when --port is 0).
// One log line per connect, join, leave and rejection goes to stderr. SIGINT and SIGTERM stop
// it cleanly: every peer is told "server shutdown" first.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/EnetServerHost.h"
#include "server/ServerCore.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool parseNumber(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (!end || *end != '\0' || end == text || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "korvane-server: %s\n"
                 "usage: korvane-server [--port N] [--bind ADDR] [--max-rooms N] [--max-players N] "
                 "[--session-timeout SECONDS]\n",
                 problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    kv::net::EnetServerHost::Options hostOptions;
    kv::server::ServerConfig config;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage("the room server");
            return 0;
        }
        if (i + 1 >= argc) return usage("missing value after " + a);
        const char* v = argv[++i];
        double n = 0;
        if (a == "--port") {
            if (!parseNumber(v, 0, 65535, n)) return usage("bad port " + std::string(v));
            hostOptions.port = static_cast<std::uint16_t>(n);
        } else if (a == "--bind") {
            hostOptions.bindAddress = v;
        } else if (a == "--max-rooms") {
            if (!parseNumber(v, 1, 1e6, n)) return usage("bad --max-rooms " + std::string(v));
            config.maxRooms = static_cast<int>(n);
        } else if (a == "--max-players") {
            if (!parseNumber(v, 1, 64, n)) return usage("bad --max-players " + std::string(v) + " (1 to 64)");
            config.maxPlayersPerRoom = static_cast<int>(n);
        } else if (a == "--session-timeout") {
            if (!parseNumber(v, 1, 3600, n)) return usage("bad --session-timeout " + std::string(v));
            config.sessionTimeout = n;
        } else {
            return usage("unknown option " + a);
        }
    }
    hostOptions.peerTimeoutMs = static_cast<std::uint32_t>(config.sessionTimeout * 1000.0);
    hostOptions.maxPeers = std::min<std::size_t>(4000, static_cast<std::size_t>(config.maxRooms) * 8 + 64);

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    kv::net::EnetServerHost host;
    std::string error;
    if (!host.open(hostOptions, &error)) {
        kv::Log::error("korvane-server: " + error);
        return 1;
    }
    kv::server::ServerCore core(host, config);
    host.setHandler(&core);
    std::printf("listening on %s:%u\n", hostOptions.bindAddress.c_str(), static_cast<unsigned>(host.port()));
    std::fflush(stdout);

    double lastTick = 0;
    while (!g_stop) {
        double now = seconds();
        host.service(5, now);
        if (now - lastTick >= 0.1) {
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
