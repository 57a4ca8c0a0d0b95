// Enemies online: one battle for the whole room. Variant choosers draw once on the owner and
// every client, later joiners included, shows that draw; a destroyed enemy brings one successor
// room-wide, whoever is master; only the owner's copy runs the enemy's brain and decides its
// death; a spawner of the map's own spawns once for the room.
#include <gtest/gtest.h>

#include "ai/Ai_Weapon.h"
#include "ai/Serlion_Gabina.h"
#include "ai/Spawner.h"
#include "ai/Toyota_24_Serlion_Guns_Listt.h"
#include "battle/GameManager.h"
#include "battle/names.h"
#include "combat/AiCarHealth.h"
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "tests/ai/AiTestScene.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kVariantScene = 310;
constexpr int kSuccessorScene = 311;
constexpr int kSpawnerScene = 312;
constexpr const char* kTestEnemy = "ai room enemy";

// A vehicle with both choosers: a cabin roof, and six guns named "gun 1" .. "gun 6".
void buildChooser(GameObject& root) {
    Scene& s = root.scene();
    root.addComponent<NetworkView>();
    GameObject& roof = s.createObject("roof", &root.transform());
    root.addComponent<Serlion_Gabina>()->GabinaUpPart = &roof;
    auto* guns = root.addComponent<Toyota_24_Serlion_Guns_Listt>();
    for (int i = 1; i <= 6; ++i) {
        GameObject& g = s.createObject("gun " + std::to_string(i), &root.transform());
        g.setActive(false);
        guns->WeaponsCar.emplace_back(&g);
    }
}

void registerScenes() {
    Templates::add(kTestEnemy, [](GameObject& root) {
        root.setName(kTestEnemy);
        root.addComponent<BoxCollider>(Vec3{2, 2, 4});
        root.addComponent<NetworkView>();
        root.addComponent<AiCarHealth>();
    });
    BuildList::set(kVariantScene, "ai variant room", [](Scene& s) {
        GameObject& car = s.createObject("enemy car");
        buildChooser(car);
        car.getComponent<NetworkView>()->viewId = 50;
    });
    BuildList::set(kSuccessorScene, "ai successor room", [](Scene& s) {
        GameObject& managerObject = s.createObject("GameManager");
        managerObject.addComponent<NetworkView>()->viewId = 1;
        auto& gm = *managerObject.addComponent<GameManager>();
        gm.EnemyPrefab = Templates::find(kTestEnemy);
        GameObject& spawn = s.createObject("enemy spawn");
        spawn.transform().setPosition({0, 0, 40});
        gm.EnemySpawnPoints = {&spawn.transform()};
        gm.textEnemy = s.createObject("kills").addComponent<Text>();
        s.instantiateWith(*gm.EnemyPrefab, {0, 0, 20}, Quat::identity(), nullptr,
                          [](GameObject& root) { root.getComponent<NetworkView>()->viewId = 800; });
    });
    // A spawner of the map's own (no network view of its own), every second.
    Templates::add("ai room soldier", [](GameObject& root) { root.addComponent<NetworkView>(); });
    BuildList::set(kSpawnerScene, "ai spawner room", [](Scene& s) {
        auto* spawner = s.createObject("spawner").addComponent<Spawner>();
        spawner->templateToSpawn = Templates::find("ai room soldier");
        spawner->spawnFrequency = 1;
        spawner->moveAmount = 0;
    });
}

class EnemyRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::setString("Offline", "False");
        registerScenes();
    }
    // Clients 0 (master) and 1 in the room; client 2 stays out until joinLater().
    bool openRoom(int scene) {
        for (int i = 0; i < room.size(); ++i) room.client(i).connectLoopback(room.hub());
        if (!room.stepUntil([&] { return room.client(0).isConnected() && room.client(1).isConnected() && room.client(2).isConnected(); }))
            return false;
        CreateRoomOptions o;
        o.maxPlayers = 4;
        room.client(0).createRoom("enemies", o);
        if (!room.stepUntil([&] { return room.client(0).inRoom(); })) return false;
        room.client(1).joinRoom("enemies");
        if (!room.stepUntil([&] { return room.client(1).inRoom(); })) return false;
        room.with(0, [&] { room.client(0).loadLevel(scene); });
        return room.stepUntil([&] { return loaded(0, scene) && loaded(1, scene); });
    }
    bool joinLater(int scene) {
        room.client(2).joinRoom("enemies");
        return room.stepUntil([&] { return room.client(2).inRoom() && loaded(2, scene); }) && (room.steps(10), true);
    }
    bool loaded(int i, int scene) { return room.world(i).scene().buildIndex() == scene; }
    Scene& scene(int i) { return room.world(i).scene(); }

    LoopbackRoom room{3};
};

std::string shownGuns(Scene& s) {
    std::string out;
    for (int i = 1; i <= 6; ++i)
        if (GameObject* g = s.find("gun " + std::to_string(i)); g && !g->isDestroyed() && g->activeSelf()) out += std::to_string(i);
    return out;
}

} // namespace

TEST_F(EnemyRoom, EveryClientAndALaterJoinerShowTheOwnersVariant) {
    ASSERT_TRUE(openRoom(kVariantScene));
    room.steps(10);
    ASSERT_TRUE(joinLater(kVariantScene));
    std::string guns[3];
    bool roof[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameObject* car = scene(i).find("enemy car");
        ASSERT_TRUE(car);
        EXPECT_TRUE(car->getComponent<Serlion_Gabina>()->chosen());
        EXPECT_TRUE(car->getComponent<Toyota_24_Serlion_Guns_Listt>()->chosen());
        guns[i] = shownGuns(scene(i));
        GameObject* r = scene(i).find("roof");
        roof[i] = r && !r->isDestroyed();
        EXPECT_EQ(guns[i].size(), 1u) << "one gun kept";
        EXPECT_NE(guns[i], "6") << "the draw stays below the list's size";
        EXPECT_EQ(countNamed(scene(i), "gun 1") + countNamed(scene(i), "gun 2") + countNamed(scene(i), "gun 3") +
                      countNamed(scene(i), "gun 4") + countNamed(scene(i), "gun 5") + countNamed(scene(i), "gun 6"),
                  1)
            << "the others removed";
    }
    EXPECT_EQ(guns[0], guns[1]);
    EXPECT_EQ(guns[0], guns[2]);
    EXPECT_EQ(roof[0], roof[1]);
    EXPECT_EQ(roof[0], roof[2]);
}

TEST_F(EnemyRoom, OnlyTheOwnersFirstDrawCounts) {
    ASSERT_TRUE(openRoom(kVariantScene));
    room.steps(10);
    const std::string before = shownGuns(scene(0));
    ASSERT_EQ(before.size(), 1u);
    const int other = before == "1" ? 2 : 1;
    LogCapture log;
    // Another client's message, and a second one from the owner, change nothing anywhere.
    room.with(1, [&] { scene(1).find("enemy car")->getComponent<NetworkView>()->rpc(names::net::SpawnRandomEnemy, RpcTarget::All, {other}); });
    room.with(0, [&] { scene(0).find("enemy car")->getComponent<NetworkView>()->rpc(names::net::SpawnRandomEnemy, RpcTarget::All, {other}); });
    room.steps(10);
    EXPECT_EQ(shownGuns(scene(0)), before);
    EXPECT_EQ(shownGuns(scene(1)), before);
    EXPECT_TRUE(log.contains("does not own the object"));
}

TEST(EnemyVariants, OfflineTheDrawAppliesAtOnceWithoutSending) {
    AiWorld w;
    Settings::setString("Offline", "true");
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Random::seed(seed);
        w.load([](Scene& s) { buildChooser(s.createObject("enemy car")); });
        w.frame();
        const std::string kept = shownGuns(w.scene());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(kept, "6");
        auto* cabin = w.scene().find("enemy car")->getComponent<Serlion_Gabina>();
        const bool roofKept = countNamed(w.scene(), "roof") == 1;
        EXPECT_EQ(roofKept, cabin->variant() == 1 || cabin->variant() == 4) << cabin->variant();
    }
}

TEST_F(EnemyRoom, ADestroyedEnemyBringsOneSuccessorForTheWholeRoomAndEachClientCountsIt) {
    ASSERT_TRUE(openRoom(kSuccessorScene));
    room.steps(10);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(countNamed(scene(i), kTestEnemy), 1) << "the map's own enemy";
    // Every client applies the hits its own copy takes.
    for (int i = 0; i < 2; ++i)
        room.with(i, [&] { sendMessage(*scene(i).find(kTestEnemy), names::msg::ChangeHealthCarEnemy, -1000); });
    room.steps(20);
    int successorView[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(countNamed(scene(i), kTestEnemy), 1) << "one successor, not one per client";
        GameObject* next = scene(i).find(kTestEnemy);
        ASSERT_TRUE(next);
        successorView[i] = next->getComponent<NetworkView>()->viewId;
        EXPECT_NE(successorView[i], 800);
        EXPECT_EQ(scene(i).find("kills")->getComponent<Text>()->text, "1") << "each client counts its kill";
    }
    EXPECT_EQ(successorView[0], successorView[1]);

    // A later joiner finds the successor only: the dead enemy left the room.
    ASSERT_TRUE(joinLater(kSuccessorScene));
    EXPECT_EQ(countNamed(scene(2), kTestEnemy), 1);
    ASSERT_TRUE(scene(2).find(kTestEnemy));
    EXPECT_EQ(scene(2).find(kTestEnemy)->getComponent<NetworkView>()->viewId, successorView[0]);
}

// Each client runs the hits on its own copy, and the copies disagree: the owner's copy decides
// the death, so no screen loses an enemy that still fights on the others.
TEST_F(EnemyRoom, TheOwnersCopyDecidesTheDeathAndTheSuccessorComesOnEveryScreen) {
    ASSERT_TRUE(openRoom(kSuccessorScene));
    room.steps(10);
    auto enemyView = [&](int i) {
        GameObject* e = scene(i).find(kTestEnemy);
        return e && !e->isDestroyed() ? e->getComponent<NetworkView>()->viewId : 0;
    };
    auto kills = [&](int i) { return scene(i).find("kills")->getComponent<Text>()->text; };

    // The copy on the other client runs out of health first: it fights on there, as on the master.
    room.with(1, [&] { sendMessage(*scene(1).find(kTestEnemy), names::msg::ChangeHealthCarEnemy, -1000); });
    room.steps(20);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(enemyView(i), 800) << "client " << i;
        EXPECT_EQ(kills(i), "") << "client " << i;
    }
    // Nor can that client declare it dead.
    LogCapture log;
    room.with(1, [&] { scene(1).find(kTestEnemy)->getComponent<NetworkView>()->rpc(names::net::Die, RpcTarget::All); });
    room.steps(20);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(enemyView(i), 800) << "client " << i;
    EXPECT_TRUE(log.contains("does not own it"));

    // The master's copy dies: gone on both screens, one successor on both, a kill on both.
    room.with(0, [&] { sendMessage(*scene(0).find(kTestEnemy), names::msg::ChangeHealthCarEnemy, -1000); });
    room.steps(20);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(countNamed(scene(i), kTestEnemy), 1);
        EXPECT_NE(enemyView(i), 800);
        EXPECT_NE(enemyView(i), 0);
        EXPECT_EQ(kills(i), "1");
    }
    EXPECT_EQ(enemyView(0), enemyView(1));
}

// The enemies' maker leaves: its successor enemy is the room's and stays, the next master runs
// it and brings the successors after it.
TEST_F(EnemyRoom, AfterTheMasterLeavesTheNewMasterBringsTheEnemies) {
    ASSERT_TRUE(openRoom(kSuccessorScene));
    ASSERT_TRUE(joinLater(kSuccessorScene));
    auto enemy = [&](int i) -> GameObject* {
        for (GameObject* o : scene(i).objects())
            if (!o->isDestroyed() && o->name() == kTestEnemy) return o;
        return nullptr;
    };
    auto killOn = [&](int i) {
        room.with(i, [&] { sendMessage(*enemy(i), names::msg::ChangeHealthCarEnemy, -1000); });
        room.steps(20);
    };
    // The master kills the map's enemy; the master made its successor.
    killOn(0);
    ASSERT_TRUE(enemy(1) && enemy(2));
    ASSERT_EQ(enemy(1)->getComponent<NetworkView>()->creatorActor, room.client(0).localActor());

    const int made = enemy(1)->getComponent<NetworkView>()->viewId;
    const int next = room.client(1).localActor();
    room.client(0).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).isMasterClient(); }));
    room.steps(20);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(enemy(i)) << "the room still has its enemy";
        EXPECT_EQ(enemy(i)->getComponent<NetworkView>()->viewId, made);
        EXPECT_EQ(countNamed(scene(i), kTestEnemy), 1);
        EXPECT_EQ(enemy(i)->getComponent<NetworkView>()->ownerActor(), next) << "run by the new master";
    }

    // The new master's copy dies: the successor is its own, on both screens.
    const int before = enemy(1)->getComponent<NetworkView>()->viewId;
    killOn(1);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(enemy(i));
        EXPECT_EQ(countNamed(scene(i), kTestEnemy), 1);
        EXPECT_NE(enemy(i)->getComponent<NetworkView>()->viewId, before);
        EXPECT_EQ(enemy(i)->getComponent<NetworkView>()->ownerActor(), next);
    }
}

TEST_F(EnemyRoom, AMapsSpawnerSpawnsOnceForTheRoom) {
    ASSERT_TRUE(openRoom(kSpawnerScene));
    room.steps(150); // two and a half seconds
    for (int i = 0; i < 2; ++i) EXPECT_EQ(countNamed(scene(i), "ai room soldier"), 2) << "client " << i;
}

TEST_F(EnemyRoom, OnlyTheMastersCopyOfAnEnemyGunnerFiresAndTheOthersFollowItsTurret) {
    Templates::add("ai room gunner", [](GameObject& root) {
        root.addComponent<NetworkView>();
        Ai_Weapon& gun = addGunner(root.scene(), "gunner");
        gun.transform().parent()->setParent(&root.transform(), false);
        gun.infiniteAmmo = true;
    });
    BuildList::set(kVariantScene + 10, "ai gunner room", [](Scene& s) {
        addBattle(s, true, {10, 0, 10});
        s.find("GameManager")->addComponent<NetworkView>()->viewId = 1;
        addTarget(s, "soldier", {7, 0, 7}, {2, 2, 2});
        s.instantiateWith(*Templates::find("ai room gunner"), {}, Quat::identity(), nullptr,
                          [](GameObject& root) { root.getComponent<NetworkView>()->viewId = 60; });
    });
    ASSERT_TRUE(openRoom(kVariantScene + 10));
    room.steps(60);
    EXPECT_GT(damageCount(scene(0), "soldier"), 0) << "the master runs the gunner";
    EXPECT_EQ(damageCount(scene(1), "soldier"), 0) << "the other copy only follows";
    // ... the turret the owner turns toward the camera, through the stream.
    const float owner = scene(0).find("gunner")->transform().eulerAngles().y;
    const float follower = scene(1).find("gunner")->transform().eulerAngles().y;
    EXPECT_NEAR(owner, 45, 3);
    EXPECT_NEAR(follower, owner, 3);
}
