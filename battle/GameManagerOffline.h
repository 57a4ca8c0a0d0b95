#pragma once
// The battle manager of the single-player scene: it places the chosen soldier and one random
// vehicle, counts enemies down from `aliveEnemy` (each spawn lowers the on-screen counter; the
// spawn that reaches 0 ends the battle and returns to build index 0) and refills ammunition
// crates in fours. It sends no network messages.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace kv {

class GameObject;
class Text;
class Transform;

class GameManagerOffline : public Component {
    KV_OPERATIONS(GameManagerOffline)
public:
    static inline ClassWide<Ref<GameManagerOffline>> Instance;

    std::vector<Ref<Transform>> spawnPoints;
    std::vector<Ref<Transform>> spawnCarsPoints;
    // Vehicles spawned at start; set to 1 when waking.
    int carsVsMaxplayers = 0;
    std::vector<const Template*> carsName;
    int mapIndex = 0;
    bool startGame = false;
    int AmmoM4 = 0;
    int AmmoM16 = 0;
    int AmmoAKM = 0;
    int AmmoPKT = 0;
    int AmmoRPG = 0;
    int AmmoOUM = 0;
    std::vector<Ref<Transform>> ammo_M4_positios;
    std::vector<Ref<Transform>> ammo_M16_positios;
    std::vector<Ref<Transform>> ammo_AKM_positios;
    std::vector<Ref<Transform>> ammo_PKT_positios;
    std::vector<Ref<Transform>> ammo_RPG_positios;
    std::vector<Ref<Transform>> ammo_OUM_positios;
    const Template* ammo_M4 = nullptr;
    const Template* ammo_M16 = nullptr;
    const Template* ammo_AKM = nullptr;
    const Template* ammo_PKT = nullptr;
    const Template* ammo_RPG = nullptr;
    const Template* ammo_OUM = nullptr;
    // Soldier templates that "playerSkin" may name (by template name).
    std::vector<const Template*> charsName;
    Ref<GameObject> Buildings;
    Ref<GameObject> map_Building_active;
    Ref<GameObject> map_Building_Notactive;
    // The spawned soldier and the last spawned vehicle.
    Ref<GameObject> Player;
    Ref<GameObject> Car;
    // Shows the enemies still to come.
    Ref<Text> textEnemy;
    int aliveEnemy = 100;
    bool enemy = false;
    const Template* EnemyPrefab = nullptr;
    Ref<GameObject> Enemy100Button;
    std::vector<Ref<Transform>> EnemySpawnPoints;
    Ref<GameObject> Camera;
    // Removed when the battle starts, in list order.
    std::vector<Ref<Component>> DestroyComponent;

    void awake() override;
    void start() override;

    void spawnEnemy();
    void spawnPlayer();
    void playerSkinSpawn(std::string playerskin);
    void BuildingTrue();
    void BuildingFalse();
    void LoseGame(int playerID);
    void LeaveRoom(float lifeTime);
    void StartGame(bool _startGame);
    void add_AmmoM4();
    void add_AmmoM16();
    void add_AmmoAKM();
    void add_AmmoPKT();
    void add_AmmoRPG();
    void add_AmmoOUM();

    // The six crate kinds, in the order of the fields above: the kind's tag and its fields.
    // Content and tests fill the manager by looping over them.
    struct CrateKind {
        const char* kind;
        int GameManagerOffline::*counter;
        std::vector<Ref<Transform>> GameManagerOffline::*positions;
        const Template* GameManagerOffline::*crate;
    };
    static const CrateKind kCrates[6];

private:
    void addAmmo(const CrateKind& kind);
};

} // namespace kv
