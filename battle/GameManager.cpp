#include "battle/GameManager.h"

#include <algorithm>

#include "battle/CrateCountdown.h"
#include "battle/LeaveBattle.h"
#include "battle/MapVariant.h"
#include "battle/SpawnPoints.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSettings.h"

namespace kv {

const GameManager::CrateKind GameManager::kCrates[6] = {
    {"AmmoM4", &GameManager::AmmoM4, &GameManager::ammo_M4_positios, &GameManager::ammo_M4, &GameManager::ammo_M4_G},
    {"AmmoM16", &GameManager::AmmoM16, &GameManager::ammo_M16_positios, &GameManager::ammo_M16, &GameManager::ammo_M16_G},
    {"AmmoAKM", &GameManager::AmmoAKM, &GameManager::ammo_AKM_positios, &GameManager::ammo_AKM, &GameManager::ammo_AKM_G},
    {"AmmoPKT", &GameManager::AmmoPKT, &GameManager::ammo_PKT_positios, &GameManager::ammo_PKT, &GameManager::ammo_PKT_G},
    {"AmmoRPG", &GameManager::AmmoRPG, &GameManager::ammo_RPG_positios, &GameManager::ammo_RPG, &GameManager::ammo_RPG_G},
    {"AmmoOUM", &GameManager::AmmoOUM, &GameManager::ammo_OUM_positios, &GameManager::ammo_OUM, &GameManager::ammo_OUM_G},
};

void GameManager::describe(Operations<GameManager>& ops) {
    ops.network(names::net::ImInGame, &GameManager::ImInGame);
    ops.network(names::net::CrateUsed, &GameManager::CrateUsed);
    ops.both(names::net::LoseGame, &GameManager::LoseGame);
    ops.message("spawnEnemy", &GameManager::spawnEnemy);
    ops.message("spawnPlayer", &GameManager::spawnPlayer);
    ops.message("playerSkinSpawn", &GameManager::playerSkinSpawn);
    ops.message("LeaveRoom", &GameManager::LeaveRoom);
    ops.message("StartGame", &GameManager::StartGame);
    ops.message("CanPlay", &GameManager::CanPlay);
    ops.message("BuildingTrue", &GameManager::BuildingTrue);
    ops.message("BuildingFalse", &GameManager::BuildingFalse);
    ops.message("add_AmmoM4", &GameManager::add_AmmoM4);
    ops.message("add_AmmoM16", &GameManager::add_AmmoM16);
    ops.message("add_AmmoAKM", &GameManager::add_AmmoAKM);
    ops.message("add_AmmoPKT", &GameManager::add_AmmoPKT);
    ops.message("add_AmmoRPG", &GameManager::add_AmmoRPG);
    ops.message("add_AmmoOUM", &GameManager::add_AmmoOUM);
}

void GameManager::awake() {
    Instance = this;
    startGame = false;
    names::readOffline(Offline);
    if (Enemy100Button) Enemy100Button->setActive(true);
    enemy = true;
    applyBuildingsVariant(Buildings, map_Building_active, map_Building_Notactive);
}

void GameManager::start() {
    if (Offline) {
        spawnEnemy();
        spawnPlayer();
    } else if (NetworkView* v = view()) {
        // Every client answers with its own soldier; see ImInGame. The room's first enemy is
        // the master client's, shared with everyone, unless the map places its own.
        v->rpc(names::net::ImInGame, RpcTarget::All);
        RoomClient& room = RoomClient::of(world());
        // A battle this client started counts its crates from the start; a master that came in
        // later (or took over while loading) goes on with the room's count.
        if (room.isMasterClient() && room.startedThisScene()) publishCrateCounts();
        else if (room.isMasterClient()) takeCrateCountsFromRoom();
        if (EnemyPrefab && !scene().find(EnemyPrefab->name)) spawnEnemy();
    } else {
        Log::oncePerScene(LogLevel::Warning, "gm-noview", "the battle manager has no network view; playing locally");
        ImInGame();
    }
    VehicleSettings::setControllerType(CarControllerType::Mobile);
}

NetworkView* GameManager::view() const { return getComponent<NetworkView>(); }

int GameManager::callingActor() const {
    RoomClient& room = RoomClient::of(world());
    NetworkView* v = view();
    if (v && room.currentView() == v && room.currentSender() != 0) return room.currentSender();
    return room.localActor();
}

void GameManager::ImInGame() {
    const int actor = callingActor();
    // Each player is in the scene once, however often its message arrives.
    if (reportedPlayers_.insert(actor).second) ++playerInGame;
    // Each client places only its own soldier: the soldier is a networked creation, so the
    // others see it without placing one themselves.
    if (actor == RoomClient::of(world()).localActor() && !ownSoldierPlaced_) {
        ownSoldierPlaced_ = true;
        spawnPlayer();
    }
}

void GameManager::spawnPlayer() {
    playerSkinSpawn(Settings::getString(names::key::playerSkin.name, names::skin::fallback));
    Carmodel = Settings::getString(names::key::CarModel.name);
    const bool stored = Settings::hasKey(names::key::CarModel.name);

    auto place = [this](GameObject& car) {
        car.setActive(true);
        // The vehicle's owner draws its place; the others follow its body stream.
        NetworkView* v = car.getComponent<NetworkView>();
        if (!Offline && v && !v->isMine()) return;
        if (Transform* p = randomSpawnPoint(spawnCarsPoints, "vehicle")) {
            Vec3 at = car.transform().position();
            at.x = p->position().x;
            car.transform().setPosition(at);
        }
    };
    auto alive = [](const Ref<GameObject>& o) { return o && !o->isDestroyed(); };

    const std::string kept = stored ? Carmodel : std::string(names::car::MitshiL200_2009);
    if (stored) {
        for (const Ref<GameObject>& car : carsNamePrefab)
            if (alive(car) && car->name() == Carmodel) place(*car);
    } else if (!carsNamePrefab.empty() && alive(carsNamePrefab.front())) {
        place(*carsNamePrefab.front());
    }
    for (const Ref<GameObject>& car : carsNamePrefab)
        if (alive(car) && car->name() != kept) destroy(car.get());
}

void GameManager::playerSkinSpawn(std::string playerskin) {
    const Template* chosen = nullptr;
    for (const Template* t : charsNamePrefab)
        if (t && t->name == playerskin) {
            chosen = t;
            break;
        }
    if (!chosen && !charsNamePrefab.empty()) chosen = charsNamePrefab.front();
    if (!chosen) {
        Log::oncePerScene(LogLevel::Warning, "gm-nosoldier", "the battle map lists no soldier template; no soldier spawned");
        return;
    }
    Transform* at = randomSpawnPoint(spawnPoints, "soldier");
    if (!at) return;
    GameObject* soldier = Offline ? scene().instantiate(*chosen, at->position(), Quat::identity())
                                  : RoomClient::of(world()).instantiate(chosen->name, at->position(), Quat::identity());
    if (soldier) _playerscript = soldier->getComponentInChildren<PlayerControl>(true);
}

void GameManager::spawnEnemy() {
    if (!enemy) return;
    if (!EnemyPrefab) {
        Log::oncePerScene(LogLevel::Warning, "gm-noenemy", "the battle map has no enemy template; no enemy spawned");
        return;
    }
    RoomClient& room = RoomClient::of(world());
    // Online the enemies are one battle for the room: the master alone brings the next one, as
    // a room object every client (and every later joiner) shares, which stays when the master
    // leaves and goes on under the next.
    const bool shared = !Offline && room.inRoom();
    if (shared && !room.isMasterClient()) return;
    if (Transform* at = randomSpawnPoint(EnemySpawnPoints, "enemy")) {
        if (shared) room.instantiateRoomObject(EnemyPrefab->name, at->position(), Quat::identity());
        else scene().instantiate(*EnemyPrefab, at->position(), Quat::identity());
    }
}

void GameManager::LoseGame(int playerID) {
    RoomClient& room = RoomClient::of(world());
    NetworkView* v = view();
    if (v && room.currentView() == v && room.inRoom() && !room.senderIsMaster()) {
        Log::oncePerScene(LogLevel::Warning, "gm-losegame-sender", "\"LoseGame\" from a client that is not the master; ignored");
        return;
    }
    const std::string id = std::to_string(playerID);
    auto it = players.find(id);
    if (it == players.end()) return;
    // The master repeats the report while the soldier lies dead; it counts once.
    if (!lostPlayers_.insert(id).second) return;
    --playerInGame;
    PlayerControl* control = it->second.get();
    if (!control) return;
    GameObject& soldier = control->gameObject();
    // The removal is shared by the room: its owner or the master makes it, the others see it.
    NetworkView* sv = soldier.getComponent<NetworkView>();
    if (!room.inRoom() || !sv || sv->isMine() || room.isMasterClient()) room.destroy(&soldier);
}

void GameManager::sendLoseGame(int playerID) {
    if (NetworkView* v = view()) v->rpc(names::net::LoseGame, RpcTarget::All, {playerID});
    else LoseGame(playerID);
}

void GameManager::LeaveRoom() {
    if (leaving_) return;
    leaving_ = true;
    if (Offline) {
        world().loadScene(names::scene::MainMenu);
        return;
    }
    // Out of the room first: a leaving master must not take the whole room back to the menu.
    startCoroutine(leaveRoomThenLoad(world(), names::scene::MainMenu));
}

void GameManager::StartGame(bool _startGame) { startGame = _startGame; }

void GameManager::CanPlay(bool) {
    if (_playerscript) _playerscript->CanPlay(true);
}

void GameManager::BuildingTrue() {
    if (Buildings) Buildings->setActive(true);
}

void GameManager::BuildingFalse() {
    if (Buildings) destroy(Buildings.get());
}

void GameManager::addAmmo(const CrateKind& k) {
    const bool online = !Offline;
    RoomClient& room = RoomClient::of(world());
    if (online && room.inRoom() && !room.isMasterClient()) {
        // The room has one count per kind, the master client's; it makes the replacements.
        if (NetworkView* v = view()) v->rpc(names::net::CrateUsed, RpcTarget::MasterClient, {static_cast<int>(&k - kCrates), 0});
        return;
    }
    const std::string& networked = this->*k.networked;
    const Template* local = this->*k.local;
    const bool canSpawn = online ? !networked.empty() : local != nullptr;
    // Online the crates are the room's, not the master's: they stay when it leaves, and the
    // next master can take and replace them.
    countCrateUse(this->*k.counter, this->*k.positions, canSpawn,
                  [&](const Vec3& p, const Quat& r) {
                      if (online) room.instantiateRoomObject(networked, p, r);
                      else scene().instantiate(*local, p, r);
                  },
                  k.kind);
    if (online && room.inRoom()) room.setRoomProperties({{crateCountKey(k), net::Arg(this->*k.counter)}});
}

void GameManager::publishCrateCounts() {
    net::PropList counts;
    for (const CrateKind& k : kCrates) counts.emplace_back(crateCountKey(k), net::Arg(this->*k.counter));
    RoomClient::of(world()).setRoomProperties(counts);
}

std::string GameManager::crateCountKey(const CrateKind& k) { return std::string("CrateCount") + k.kind; }

void GameManager::takeCrateCountsFromRoom() {
    const net::PropList* props = RoomClient::of(world()).roomProperties();
    if (!props) return;
    for (const CrateKind& k : kCrates) {
        const net::Arg* v = net::findProp(*props, crateCountKey(k));
        const std::int32_t* n = v ? v->get<std::int32_t>() : nullptr;
        // Written by a master client; a count outside 0..4 (a set holds four) would stop the
        // kind for good.
        if (n && *n >= 0 && *n <= 4) this->*k.counter = *n;
    }
}

void GameManager::onMasterClientSwitched(const NetPlayer&) {
    if (!Offline && RoomClient::of(world()).isMasterClient()) takeCrateCountsFromRoom();
}

void GameManager::CrateUsed(int kind, int crateView) {
    RoomClient& room = RoomClient::of(world());
    if (!room.isMasterClient() || kind < -1 || kind >= 6) return;
    if (crateView != 0) {
        NetworkView* v = room.findView(crateView);
        GameObject* crate = v ? &v->gameObject() : nullptr;
        if (!crate || crate->isDestroyed()) return; // taken by someone whose word came first
        if (kind >= 0 && !crate->compareTag(kCrates[kind].kind)) {
            Log::oncePerScene(LogLevel::Warning, "gm-crate-kind", "\"CrateUsed\" names a crate of another kind; ignored");
            return;
        }
        // Only a crate goes this way: a view of anything else (a player's soldier, a vehicle)
        // stays, whoever names it.
        if (kind < 0 && std::none_of(names::tag::ammo.begin(), names::tag::ammo.end(),
                                     [&](const char* t) { return crate->compareTag(t); })) {
            Log::oncePerScene(LogLevel::Warning, "gm-crate-none", "\"CrateUsed\" names something that is no crate; ignored");
            return;
        }
        room.destroy(crate);
    }
    if (kind >= 0) addAmmo(kCrates[kind]);
}

void GameManager::crateTaken(GameObject& crate) {
    int kind = -1;
    for (int k = 0; k < 6; ++k)
        if (crate.compareTag(kCrates[k].kind)) kind = k;
    RoomClient& room = RoomClient::of(world());
    NetworkView* cv = crate.getComponent<NetworkView>();
    if (Offline || !room.inRoom() || !cv || cv->viewId == 0) {
        destroy(&crate);
        if (kind >= 0) addAmmo(kCrates[kind]);
        return;
    }
    if (room.isMasterClient()) {
        CrateUsed(kind, cv->viewId);
        return;
    }
    // Gone from this screen now; the master takes it from the room (or finds it taken already).
    const int crateView = cv->viewId;
    destroy(&crate);
    if (NetworkView* v = view()) v->rpc(names::net::CrateUsed, RpcTarget::MasterClient, {kind, crateView});
}

void GameManager::add_AmmoM4() { addAmmo(kCrates[0]); }
void GameManager::add_AmmoM16() { addAmmo(kCrates[1]); }
void GameManager::add_AmmoAKM() { addAmmo(kCrates[2]); }
void GameManager::add_AmmoPKT() { addAmmo(kCrates[3]); }
void GameManager::add_AmmoRPG() { addAmmo(kCrates[4]); }
void GameManager::add_AmmoOUM() { addAmmo(kCrates[5]); }

} // namespace kv
