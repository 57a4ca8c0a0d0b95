#pragma once
// Small battle scenes for the battle tests: a map with the map battle manager, the match start
// and every list it spawns from; a single-player scene; test soldiers that record CanPlay.

#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/PlayerControl.h"
#include "battle/StartGameManager.h"
#include "engine/core/Scene.h"

namespace kv::test {

// The soldier's control as the battle managers see it: records CanPlay, and registers itself
// in the map manager's player table under its owner's actor number when it starts.
class FakeControl : public PlayerControl {
public:
    bool canPlay = false;
    int canPlayCalls = 0;
    void CanPlay(bool on) override {
        canPlay = on;
        ++canPlayCalls;
    }
    void start() override;
};

// Templates: soldiers "player 1" and "player 2" (tag "Player", a network view, FakeControl),
// "test enemy", crates "test crate" (local) and "test crate net" (networked), "test deathcam"
// (tag "DeathCam" with networkleaveRoom) and the vehicles "test car A" / "test car B".
void registerBattleTestTemplates();
// Build index 0: an empty menu the battles return to; index 90: buildTestMap; 91: buildSinglePlayer.
void registerBattleTestScenes();
inline constexpr int kTestMap = 90;
inline constexpr int kTestSinglePlayer = 91;

// A battle map: objects named "Buildings", "map with", "map without", "kills", "enemy button",
// the eight vehicles named by the "CarModel" values, "ready button", "count text", a gunner
// "gunner" and the managers (GameManager on "GameManager" with view 1, StartGameManager on
// "StartGameManager" with view 2). Returns the manager so a test can change fields before waking.
GameManager& buildTestMap(Scene& s);
GameManagerOffline& buildSinglePlayer(Scene& s);

// Objects of the scene whose name is `name` (active or not, not marked for removal).
int countNamed(Scene& s, const std::string& name);
int countTagged(Scene& s, const std::string& tag);
std::vector<GameObject*> objectsNamed(Scene& s, const std::string& name);

// The name of the spawn point `o` stands on (at its position, with no rotation of its own);
// a failure and "" when it stands on none of them or is turned.
std::string spawnPointUnder(const GameObject& o, const std::vector<Ref<Transform>>& points);

} // namespace kv::test
