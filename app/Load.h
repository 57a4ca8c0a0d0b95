#pragma once
// `korvane load`: a load generator for a room server. It connects many clients (several
// threads, many loopback or local source addresses), fills rooms, has every client send
// reliable messages and a stream, and reports what arrived, how late, and how fast the server
// answered. One progress line a second goes to stderr; the report goes to `out`.

#include <ostream>
#include <string>
#include <vector>

namespace kv::app {

int runLoad(const std::vector<std::string>& args, std::ostream& out);

} // namespace kv::app
