/*
 * Supplies starting nicknames and loads the settings asset only when none is loaded, since the
 * class-wide accessor refuses more than one.
 */
#include "battle/GameSettings.h"

#include "engine/core/Random.h"

namespace kv {

// Each call draws a new number, so a caller that needs one lasting name must keep the result.
std::string GameSettings::NickName() const { return _nickName + std::to_string(Random::range(0, 9999)); }

void GameSettings::loadDefault() {
    if (Assets::findAll<GameSettings>().empty()) Assets::load(std::make_shared<GameSettings>());
}

} // namespace kv
