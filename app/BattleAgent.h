#pragma once
// The battle's part of `korvane play`: it starts the offline battle from the main menu and
// presses Ready, through the same buttons a player uses, and reports the battle's state.

namespace kv::app {

// Adds the battle agent to every headless run.
void registerBattleAgent();

} // namespace kv::app
