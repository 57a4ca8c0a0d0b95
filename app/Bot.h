#pragma once
// `korvane bot`: a headless online client. It connects to a room server, creates or joins a
// room, plays a scripted sequence and prints one JSON line per event it sees.

#include <ostream>
#include <string>
#include <vector>

namespace kv::app {

// Registers the two small scenes the bot plays in (a probe with a network view, a listener).
void registerBotScenes();
inline constexpr int kBotSceneA = 200;
inline constexpr int kBotSceneB = 201;

int runBot(const std::vector<std::string>& args, std::ostream& out);

} // namespace kv::app
