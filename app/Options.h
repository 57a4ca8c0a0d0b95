#pragma once
// Command-line options of the korvane program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::app {

struct PlayOptions {
    double seconds = 60;
    int fps = 60;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string traceFile;
    bool quiet = false;
    // Visit the garage before the battle.
    bool garage = false;
};

// Parses the arguments after "play". On a bad argument returns nothing and sets `error` to
// one line naming it.
std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error);

} // namespace kv::app
