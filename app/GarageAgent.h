#pragma once
// The garage's part of `korvane play --garage`: before the battle the bot opens the garage from
// the main menu through its buttons, picks a vehicle, a heavy weapon and a headgear, watches
// adverts until it can afford a paint, buys that paint and puts it on, and goes back to the
// menu; the summary then reports what the battle shows.

namespace kv::app {

struct PlayOptions;

// Adds the garage agent to the bot's runs (it visits the garage with --garage, and reports the
// battle's vehicle, gun, paint and looks in every run); call before the battle agent's.
void registerGarageAgent();
// True while a --garage run has not finished its garage visit: the battle waits for it.
bool garageVisitPending();

} // namespace kv::app
