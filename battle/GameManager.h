#pragma once
// The battle manager of the battle maps, offline and online. It places the player's soldier and
// keeps the vehicle named by "CarModel", spawns enemies one at a time, keeps the kill counter,
// refills ammunition crates in fours, removes a lost player's soldier and ends the battle.
// Online it speaks the network messages "ImInGame" and "LoseGame" through the NetworkView on
// its own object.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/PlayerControl.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class GameObject;
class NetworkView;
class Text;
class Transform;

class GameManager : public Component, public RoomCallbacks {
    KV_OPERATIONS(GameManager)
public:
    // The running battle manager (weak: reads empty once the scene is gone).
    static inline ClassWide<Ref<GameManager>> Instance;

    // Decimal actor number -> that player's soldier control; each soldier registers itself
    // when it is initialised online.
    std::map<std::string, Ref<PlayerControl>> players;
    // Players that reported being in the scene, minus players lost.
    int playerInGame = 0;
    std::vector<Ref<Transform>> spawnPoints;
    std::vector<Ref<Transform>> spawnCarsPoints;
    // The vehicles placed in the map, one per "CarModel" value and named by it.
    std::vector<Ref<GameObject>> carsNamePrefab;
    bool startGame = false;
    // Crate countdowns: every fourth use of a crate kind brings four new crates.
    int AmmoM4 = 0;
    int AmmoM16 = 0;
    int AmmoAKM = 0;
    int AmmoPKT = 0;
    int AmmoRPG = 0;
    int AmmoOUM = 0;
    // At least four positions per kind; a crate takes the position's rotation too.
    std::vector<Ref<Transform>> ammo_M4_positios;
    std::vector<Ref<Transform>> ammo_M16_positios;
    std::vector<Ref<Transform>> ammo_AKM_positios;
    std::vector<Ref<Transform>> ammo_PKT_positios;
    std::vector<Ref<Transform>> ammo_RPG_positios;
    std::vector<Ref<Transform>> ammo_OUM_positios;
    // Names of the networked crate templates (online).
    std::string ammo_M4;
    std::string ammo_M16;
    std::string ammo_AKM;
    std::string ammo_PKT;
    std::string ammo_RPG;
    std::string ammo_OUM;
    // Local crate templates (offline).
    const Template* ammo_M4_G = nullptr;
    const Template* ammo_M16_G = nullptr;
    const Template* ammo_AKM_G = nullptr;
    const Template* ammo_PKT_G = nullptr;
    const Template* ammo_RPG_G = nullptr;
    const Template* ammo_OUM_G = nullptr;
    // Soldier templates; the one named by "playerSkin" is spawned, else the first.
    std::vector<const Template*> charsNamePrefab;
    Ref<GameObject> Buildings;
    Ref<GameObject> map_Building_active;
    Ref<GameObject> map_Building_Notactive;
    // Shows the kill counter.
    Ref<Text> textEnemy;
    // Enemy vehicles destroyed so far.
    int aliveEnemy = 0;
    bool enemy = false;
    const Template* EnemyPrefab = nullptr;
    std::vector<Ref<Transform>> EnemySpawnPoints;
    Ref<GameObject> Enemy100Button;
    bool Offline = true;
    // The control of the soldier this client spawned.
    Ref<PlayerControl> _playerscript;
    std::string Carmodel;

    void awake() override;
    void start() override;
    // Online the crate counts are the room's: the master client keeps them in room properties,
    // so a new master goes on from where the last one stopped.
    void onMasterClientSwitched(const NetPlayer& newMaster) override;

    void spawnEnemy();
    void spawnPlayer();
    // Network message "ImInGame" (no parameters).
    void ImInGame();
    void playerSkinSpawn(std::string playerskin);
    // Network message "LoseGame": acted on only when the master client sent it.
    void LoseGame(int playerID);
    void LeaveRoom();
    void StartGame(bool _startGame);
    void CanPlay(bool _canPlay);
    void BuildingTrue();
    void BuildingFalse();
    void add_AmmoM4();
    void add_AmmoM16();
    void add_AmmoAKM();
    void add_AmmoPKT();
    void add_AmmoRPG();
    void add_AmmoOUM();
    // Network message to the master client: a crate of kind `kind` (an index of kCrates, or -1
    // for a crate the manager does not count) was used. With `crateView` (not 0) that crate was
    // taken: the master removes it for the room and counts the use only while the crate still
    // stands there, so of two players taking one crate at once only the first counts.
    void CrateUsed(int kind, int crateView);
    // A weapon took its rounds from `crate`: offline it goes and its kind is counted (add_Ammo*);
    // online it goes from this screen at once and from the room through the master, which
    // counts the use and makes the replacements.
    void crateTaken(GameObject& crate);

    // Sends "LoseGame" with `playerID` to every client through this manager's network view
    // (the master client's health component reports a defeat this way).
    void sendLoseGame(int playerID);
    // Whether "LoseGame" for that player has been acted on here.
    bool hasLost(int playerID) const { return lostPlayers_.count(std::to_string(playerID)) > 0; }

    // The six crate kinds, in the order of the fields above: the kind's tag and its fields.
    // Content and tests fill the manager by looping over them.
    struct CrateKind {
        const char* kind;
        int GameManager::*counter;
        std::vector<Ref<Transform>> GameManager::*positions;
        std::string GameManager::*networked;
        const Template* GameManager::*local;
    };
    static const CrateKind kCrates[6];

private:
    void addAmmo(const CrateKind& kind);
    // The room property that holds a kind's count ("CrateCount" + its tag).
    static std::string crateCountKey(const CrateKind& kind);
    void takeCrateCountsFromRoom();
    void publishCrateCounts();
    NetworkView* view() const;
    // The actor behind the operation that is running: the stamped sender while one of this
    // manager's network messages is delivered, else this client.
    int callingActor() const;

    std::set<int> reportedPlayers_;
    std::set<std::string> lostPlayers_;
    bool ownSoldierPlaced_ = false;
    bool leaving_ = false;
};

} // namespace kv
