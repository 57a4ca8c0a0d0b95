#pragma once
// korvane-server's command line: one option per limit, each with its default, all listed by
// --help. Numbers are parsed strictly (a whole number where one is meant, within its range).

#include <string>
#include <vector>

#include "engine/net/EnetServerHost.h"
#include "server/ServerConfig.h"

namespace kv::server {

struct ServerOptions {
    ServerOptions() { host.maxPeers = 4000; }
    net::EnetServerHost::Options host;
    ServerConfig core;
};

enum class ParseResult { Run, Help, Error };

// Parses the arguments after the program name; on Error, `error` holds one line.
ParseResult parseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
// The --help text: usage and every option with its default and meaning.
std::string serverHelp();

} // namespace kv::server
