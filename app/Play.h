#pragma once
// `korvane play`: the game, headless, from build index 0 for a number of simulated seconds.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Options.h"

namespace kv {
class World;
}

namespace kv::app {

// A participant in a headless run (the bot, statistics): called after the world is set up,
// before and after every frame, and asked for the fields of the progress and summary lines.
class PlayAgent {
public:
    virtual ~PlayAgent() = default;
    virtual void begin(World&) {}
    virtual void beforeFrame(World&) {}
    // After frame number `frame` (1 for the first) has run, removals and scene loads included.
    virtual void afterFrame(World&, std::uint64_t /*frame*/) {}
    // Once, after the last frame and before the summary line.
    virtual void end(World&) {}
    // Extra "key value" fields for the progress line and the summary line.
    virtual void progressFields(World&, std::vector<std::pair<std::string, std::string>>&) {}
    virtual void summaryFields(World&, std::vector<std::pair<std::string, std::string>>&) {}
};

using AgentFactory = std::function<std::unique_ptr<PlayAgent>(const PlayOptions&)>;
// Agents registered here join every run (the bot registers itself in the program).
void addPlayAgent(AgentFactory f);

// Runs the game; returns the process exit code.
int runPlay(const PlayOptions& options, std::ostream& out);

} // namespace kv::app
