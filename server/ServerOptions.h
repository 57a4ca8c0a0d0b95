#pragma once
// korvane-server's command line: one option per limit, each with its default, all listed by
// --help. Numbers are parsed strictly (a whole number where one is meant, within its range).

#include <string>
#include <vector>

#include "engine/net/EnetServerHost.h"
#include "server/ServerConfig.h"

namespace kv::server {

// How this server runs beside others: workers on this machine, a shared directory across machines.
struct FleetOptions {
    int workers = 0;            // room cores (threads) of this process behind its one port; 0: one per core
    std::string redisHost;      // empty: no directory (the lobby is this server's rooms)
    int redisPort = 0;
    std::string advertise;      // "host:port" other servers send clients to
    double directoryTtl = 6.0;  // seconds a dead server's rooms stay listed at most
};

struct ServerOptions {
    ServerOptions() {
        host.maxPeers = 16000;
        host.sendIntervalSeconds = 0.004;
    }
    net::EnetServerHost::Options host;
    ServerConfig core;
    FleetOptions fleet;
};

// "redis://HOST:PORT" -> host and port; false when it is not of that form.
bool parseRedisUrl(const std::string& url, std::string& host, int& port);
// "HOST:PORT" with a port from 1 to 65535 and plain characters only.
bool isServerAddress(const std::string& address);

enum class ParseResult { Run, Help, Error };

// Parses the arguments after the program name; on Error, `error` holds one line.
ParseResult parseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
// The --help text: usage and every option with its default and meaning.
std::string serverHelp();

} // namespace kv::server
