/*
 * Builds numbered weapon input names and turns stored truth words into flags.
 */
#include "battle/names.h"

#include "engine/settings/Settings.h"

namespace kv::names {

std::string input::weaponNumber(int n) { return "Weapon " + std::to_string(n); }

void readTrueFalse(StringKey key, bool& flag) {
    // A lower-case "false", which some keys store, matches neither word and leaves the flag as the
    // caller set it.
    const std::string v = Settings::getString(key.name);
    if (v == truth::True) flag = true;
    else if (v == truth::FalseCapital) flag = false;
}

void readOffline(bool& offline) { readTrueFalse(key::Offline, offline); }

} // namespace kv::names
