#pragma once
// The built-in player's one visit to the pause menu: as its first battle opens, before it
// presses Ready, it presses the pause button, opens the settings, turns the camera look
// sensitivity up, picks another graphics quality and goes back to the battle, a press every
// half second of real time, as a player would. Nothing of the battle has started then, so the
// visit changes no battle.

#include <string>

namespace kv {
class World;
}

namespace kv::app {

class BotPauseMenu {
public:
    enum class Stage { Waiting, Paused, Settings, Chosen, Done };

    // Runs this frame's step; true while the visit is under way.
    bool beforeFrame(World& w);

    int visits() const { return visits_; }
    const std::string& quality() const { return quality_; }
    float lookSensitivity() const { return look_; }

    // The pause menu's read-outs in the loaded scene, as they show them ("-" without a menu).
    static std::string ping(World& w);
    static std::string fps(World& w);

private:
    Stage stage_ = Stage::Waiting;
    double stepAt_ = 0;
    int visits_ = 0;
    std::string quality_ = "-";
    float look_ = 0;
};

} // namespace kv::app
