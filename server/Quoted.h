#pragma once
// How the server's log lines and refusals show a peer's text: in single quotes, with control
// characters escaped, so one line stays one line.

#include <string>

#include "engine/net/protocol/TextRules.h"

namespace kv::server {

inline std::string quoted(const std::string& s) { return "'" + net::printable(s) + "'"; }

} // namespace kv::server
