#pragma once
// The online part of `korvane play --server`: the bot goes online from the main menu through
// the real screens (nickname, the lobby's list, joining or creating the room, the master
// client's start), says one chat line when the battle is released, and reports what it saw
// of the room (the other soldiers, the shared enemies and crates, the chat). The battle agent
// fights once the battle map is loaded.

namespace kv::app {

// Adds the online agent to runs that name a server.
void registerOnlineAgent();

} // namespace kv::app
