// One battle for the whole room: what two or three clients must agree on.
#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "battle/networkleaveRoom.h"
#include "engine/core/BuildList.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/client/NetworkView.h"
#include "engine/settings/Settings.h"
#include "engine/vehicle/VehicleSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kCarMap = 92;
constexpr int kCrateMap = 93;
constexpr int kFirstCrate = 60;

class OnlineBattle : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::setString("Offline", "False");
        registerBattleTestScenes();
        // The test map with networked vehicles, as the shipped maps have.
        BuildList::set(kCarMap, "test map with vehicles", [](Scene& s) {
            buildTestMap(s);
            int id = 50;
            for (GameObject* o : s.objects())
                for (const char* name : names::car::all)
                    if (o->name() == name) o->addComponent<NetworkView>()->viewId = id++;
        });
        BuildList::set(names::scene::Map2, "test map 2", [](Scene& s) { s.createObject("map 2"); });
        // The test map with two rifle crates lying ready as scene views.
        BuildList::set(kCrateMap, "test map with crates", [](Scene& s) {
            buildTestMap(s);
            for (int i = 0; i < 2; ++i) {
                GameObject& crate = s.createObject("lying crate " + std::to_string(i));
                crate.setTag("AmmoM4");
                crate.addComponent<NetworkView>()->viewId = kFirstCrate + i;
            }
        });
    }
    // Clients 0 .. joined-1 in one room, playing `map` loaded by the master for the room.
    void start(int joined, int map = kTestMap) {
        for (int i = 0; i < room.size(); ++i) room.client(i).connectLoopback(room.hub());
        ASSERT_TRUE(room.stepUntil([&] { return room.client(room.size() - 1).isConnected(); }));
        CreateRoomOptions o;
        o.maxPlayers = 8;
        room.client(0).createRoom("battle", o);
        ASSERT_TRUE(room.stepUntil([&] { return room.client(0).inRoom(); }));
        for (int i = 1; i < joined; ++i) join(i);
        room.with(0, [&] { room.client(0).loadLevel(map); });
        ASSERT_TRUE(room.stepUntil([&] {
            for (int i = 0; i < joined; ++i)
                if (room.world(i).scene().buildIndex() != map || !room.world(i).scene().findObjectOfType<GameManager>())
                    return false;
            return true;
        }));
        room.steps(5);
    }
    void join(int i) {
        room.client(i).joinRoom("battle");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(i).inRoom(); }));
    }
    GameManager& gm(int i) { return *room.world(i).scene().findObjectOfType<GameManager>(); }
    StartGameManager& match(int i) { return *room.world(i).scene().findObjectOfType<StartGameManager>(); }
    void pressReady(int i) {
        room.with(i, [&] { room.world(i).scene().find("ready button")->getComponent<Button>()->click(); });
    }
    LoopbackRoom room{3};
};

} // namespace

TEST_F(OnlineBattle, ReadyLeavesTheStoredModeOnline) {
    start(2);
    pressReady(0);
    pressReady(1);
    room.steps(3);
    EXPECT_EQ(Settings::getString("Offline"), "False") << "what wakes after the countdown still plays online";
    for (int i = 0; i < 2; ++i)
        room.with(i, [&] { EXPECT_EQ(VehicleSettings::controllerType(), CarControllerType::Mobile) << i; });
}

TEST_F(OnlineBattle, APlayerWhoseBattleLoadsAfterTheOthersPressedReadyIsReleased) {
    start(2);
    pressReady(0);
    pressReady(1);
    ASSERT_TRUE(room.stepUntil([&] { return match(0).carFireAi && match(1).carFireAi; }, 400));
    // The third player arrives in a battle under way and follows the room's scene.
    join(2);
    ASSERT_TRUE(room.stepUntil([&] { return room.world(2).scene().buildIndex() == kTestMap; }));
    room.steps(5);
    pressReady(2);
    ASSERT_TRUE(room.stepUntil([&] { return match(2).carFireAi; }, 400)) << "everyone's press reached the late player";
    EXPECT_EQ(match(2).ReadyIndex, 3);
}

TEST_F(OnlineBattle, TheMasterAloneCountsCrateUses) {
    start(2);
    const int before = countNamed(room.world(0).scene(), "test crate net");
    // One crate used by each player: the room's count goes down twice, one set of four appears.
    room.with(1, [&] { gm(1).add_AmmoM4(); });
    room.with(0, [&] { gm(0).add_AmmoM4(); });
    room.steps(5);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(countNamed(room.world(i).scene(), "test crate net"), before + 4);
    }
    EXPECT_EQ(gm(0).AmmoM4, 3);
    // A forged count from a player is the master's to take only as a use: never a free set.
    room.with(1, [&] { gm(1).getComponent<NetworkView>()->rpc(names::net::CrateUsed, RpcTarget::MasterClient, {99, 0}); });
    room.steps(3);
    EXPECT_EQ(gm(0).AmmoM4, 3);
}

// The master's crates and counts are the room's: when it leaves, its crates stay on every
// screen (and reach a later joiner), the next master takes and replaces them, and the count goes
// on from where the room was rather than from the new master's own untouched counter.
TEST_F(OnlineBattle, TheMastersCratesAndCountOutliveIt) {
    start(2);
    const int before = countNamed(room.world(0).scene(), "test crate net");
    room.with(0, [&] {
        gm(0).add_AmmoM4();  // brings four
        gm(0).add_AmmoM4();
    });
    ASSERT_TRUE(room.stepUntil([&] { return countNamed(room.world(1).scene(), "test crate net") == before + 4; }));
    ASSERT_EQ(gm(0).AmmoM4, 3);

    room.client(0).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).isMasterClient(); }));
    room.steps(3);
    EXPECT_EQ(countNamed(room.world(1).scene(), "test crate net"), before + 4) << "the crates stay with the room";
    EXPECT_EQ(gm(1).AmmoM4, 3) << "the new master counts on from the room's count";

    // It uses one of them: gone for the room, no set of four yet.
    GameObject* made = room.world(1).scene().find("test crate net");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->getComponent<NetworkView>()->isMine());
    made->setTag("AmmoM4");  // the test template is untagged
    room.with(1, [&] { gm(1).crateTaken(*made); });
    room.steps(3);
    EXPECT_EQ(countNamed(room.world(1).scene(), "test crate net"), before + 3);
    EXPECT_EQ(gm(1).AmmoM4, 2);

    join(2);
    ASSERT_TRUE(room.stepUntil([&] {
        return room.world(2).scene().buildIndex() == kTestMap && room.world(2).scene().findObjectOfType<GameManager>() &&
               countNamed(room.world(2).scene(), "test crate net") == before + 3;
    })) << "a joiner finds the room's crates";

    // The next set comes once, when the room's count runs out.
    room.with(1, [&] { gm(1).add_AmmoM4(); });
    room.steps(3);
    EXPECT_EQ(countNamed(room.world(2).scene(), "test crate net"), before + 3);
    room.with(1, [&] { gm(1).add_AmmoM4(); });
    room.steps(3);
    for (int i : {1, 2}) EXPECT_EQ(countNamed(room.world(i).scene(), "test crate net"), before + 7) << i;
    EXPECT_EQ(gm(1).AmmoM4, 4);
}

// The room's crates and counts belong to its battle: when the master starts the map again for
// the room, the last battle's crates are gone and the count starts afresh.
TEST_F(OnlineBattle, ANewBattleOfTheRoomStartsItsCratesAfresh) {
    start(2);
    const int before = countNamed(room.world(1).scene(), "test crate net");
    room.with(0, [&] {
        gm(0).add_AmmoM4();
        gm(0).add_AmmoM4();
    });
    ASSERT_TRUE(room.stepUntil([&] { return countNamed(room.world(1).scene(), "test crate net") == before + 4; }));
    const int loads = room.world(1).scenesLoaded();
    room.with(0, [&] { room.client(0).loadLevel(kTestMap); });
    ASSERT_TRUE(room.stepUntil([&] {
        return room.world(1).scenesLoaded() > loads && room.world(1).scene().findObjectOfType<GameManager>();
    }));
    room.steps(5);
    EXPECT_EQ(gm(0).AmmoM4, 0);
    room.client(0).leaveRoom();  // the count it left in the room is this battle's
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).isMasterClient(); }));
    room.steps(3);
    EXPECT_EQ(countNamed(room.world(1).scene(), "test crate net"), before) << "the last battle's crates went with it";
    EXPECT_EQ(gm(1).AmmoM4, 0);
    room.with(1, [&] { gm(1).add_AmmoM4(); });
    EXPECT_EQ(countNamed(room.world(1).scene(), "test crate net"), before + 4) << "the first use brings a set";
}

// A player who comes into a battle under way as its master (the master's link is gone) goes on
// with the room's count and crates: it did not start this battle.
TEST_F(OnlineBattle, APlayerWhoJoinsAsMasterGoesOnWithTheRoomsCount) {
    start(1);
    const int before = countNamed(room.world(0).scene(), "test crate net");
    room.with(0, [&] {
        gm(0).add_AmmoM4();
        gm(0).add_AmmoM4();
    });
    room.steps(3);
    room.client(0).session()->setReconnectGrace(0);
    room.hub().loseLink(net::LoopbackHub::peerOf(*room.client(0).session()->transport()));
    room.steps(3);
    join(1);
    ASSERT_TRUE(room.client(1).isMasterClient());
    ASSERT_TRUE(room.stepUntil([&] {
        return room.world(1).scene().buildIndex() == kTestMap && room.world(1).scene().findObjectOfType<GameManager>() &&
               countNamed(room.world(1).scene(), "test crate net") == before + 4;
    }));
    room.steps(3);
    EXPECT_EQ(gm(1).AmmoM4, 3);
}

// A count in the room that no master could have left (a set holds four) is not taken up: the
// next master keeps counting, and the crates still come.
TEST_F(OnlineBattle, ANewMasterIgnoresACrateCountNoMasterCouldLeave) {
    start(2);
    const int before = countNamed(room.world(0).scene(), "test crate net");
    room.with(0, [&] { room.client(0).setRoomProperties({{"CrateCountAmmoM4", net::Arg(std::int32_t{1000000})}}); });
    room.steps(3);
    room.client(0).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).isMasterClient(); }));
    room.steps(3);
    EXPECT_LE(gm(1).AmmoM4, 4);
    for (int i = 0; i < 5; ++i) room.with(1, [&] { gm(1).add_AmmoM4(); });
    room.steps(3);
    EXPECT_GE(countNamed(room.world(1).scene(), "test crate net"), before + 4) << "the crates still come";
}

// A player's word that it took a crate removes a crate and nothing else: a view it names that
// is no crate (here an untagged networked object) stays on every screen.
TEST_F(OnlineBattle, CrateUsedRemovesACrateOnly) {
    start(2);
    GameObject* made = nullptr;
    room.with(0, [&] { made = room.client(0).instantiate("test crate net", {0, 0, 0}, Quat::identity()); });
    ASSERT_NE(made, nullptr);
    const int id = made->getComponent<NetworkView>()->viewId;
    auto present = [&](int w) {
        NetworkView* v = room.client(w).findView(id);
        return v && !v->gameObject().isDestroyed();
    };
    ASSERT_TRUE(room.stepUntil([&] { return present(1); }));
    auto claim = [&] {
        room.with(1, [&] { gm(1).getComponent<NetworkView>()->rpc(names::net::CrateUsed, RpcTarget::MasterClient, {-1, id}); });
        room.steps(5);
    };
    claim();
    EXPECT_TRUE(present(0));
    EXPECT_TRUE(present(1));

    // Tagged as a crate of a kind the manager does not count, the same word takes it.
    room.client(0).findView(id)->gameObject().setTag("AmmoRifle");
    claim();
    EXPECT_FALSE(present(0));
    EXPECT_TRUE(room.stepUntil([&] { return !present(1); }));
}

// A weapon's client takes a crate for the room: it goes from every screen and the master counts
// the use; two players taking one crate at once count once.
TEST_F(OnlineBattle, ACrateTakenOnOneScreenGoesEverywhereAndCountsOnce) {
    start(2, kCrateMap);
    auto crate = [&](int w, int i) -> GameObject* {
        NetworkView* v = room.client(w).findView(kFirstCrate + i);
        return v && !v->gameObject().isDestroyed() ? &v->gameObject() : nullptr;
    };
    ASSERT_TRUE(crate(0, 0) && crate(1, 0));
    const int before = countNamed(room.world(0).scene(), "test crate net");
    room.with(1, [&] { gm(1).crateTaken(*crate(1, 0)); });
    EXPECT_FALSE(crate(1, 0)) << "gone at once from the taker's screen";
    ASSERT_TRUE(room.stepUntil([&] { return !crate(0, 0); })) << "and from the master's";
    room.steps(5);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(countNamed(room.world(i).scene(), "test crate net"), before + 4) << i;
    EXPECT_EQ(gm(0).AmmoM4, 4) << "the first use made four";

    // Both players take the other crate in the same moment: the room counts one use.
    room.with(1, [&] { gm(1).crateTaken(*crate(1, 1)); });
    room.with(0, [&] { gm(0).crateTaken(*crate(0, 1)); });
    room.steps(10);
    EXPECT_FALSE(crate(0, 1));
    EXPECT_FALSE(crate(1, 1));
    EXPECT_EQ(gm(0).AmmoM4, 3);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(countNamed(room.world(i).scene(), "test crate net"), before + 4) << i;
    // A use named for a crate that is gone counts nothing.
    room.with(1, [&] {
        gm(1).getComponent<NetworkView>()->rpc(names::net::CrateUsed, RpcTarget::MasterClient, {1, kFirstCrate});
    });
    room.steps(5);
    EXPECT_EQ(gm(0).AmmoM16, 0);
    EXPECT_EQ(countNamed(room.world(0).scene(), "test crate net"), before + 4);
}

TEST_F(OnlineBattle, TheVehiclesOwnerDrawsItsPlace) {
    start(2, kCarMap);
    GameObject* mine = room.world(0).scene().find(names::car::MitshiL200_2009);
    GameObject* theirs = room.world(1).scene().find(names::car::MitshiL200_2009);
    ASSERT_TRUE(mine && theirs);
    EXPECT_NE(mine->transform().position().x, 0.0f) << "the master placed the vehicle it owns";
    EXPECT_EQ(theirs->transform().position().x, 0.0f) << "the other client waits for the owner's place";
}

TEST_F(OnlineBattle, TheDeathScreenLeavesTheRoomBeforeLoadingAMap) {
    start(2);
    GameObject* cam = nullptr;
    room.with(1, [&] { cam = room.world(1).scene().instantiate("test deathcam"); });
    ASSERT_TRUE(cam);
    room.with(1, [&] { cam->getComponent<networkleaveRoom>()->Map1Scene(); });
    ASSERT_TRUE(room.stepUntil([&] { return room.world(1).scene().buildIndex() == names::scene::Map2; }, 200));
    EXPECT_FALSE(room.client(1).inRoom());
    EXPECT_TRUE(room.client(0).inRoom());
    EXPECT_EQ(room.world(0).scene().buildIndex(), kTestMap) << "the others stay in their battle";
}
