#pragma once
// The game's settings asset: its version and the nickname a new player starts with.

#include <string>

#include "battle/SingletonScriptableObject.h"

namespace kv {

class GameSettings : public SingletonScriptableObject<GameSettings> {
public:
    static constexpr const char* kTypeName = "GameSettings";

    std::string _gameVersion = "0.0.0";
    std::string _nickName = "Player";

    const std::string& GameVersion() const { return _gameVersion; }
    // The nickname followed by a number from 0 to 9998.
    std::string NickName() const;

    // Loads the game's one settings asset (once per process).
    static void loadDefault();
};

} // namespace kv
