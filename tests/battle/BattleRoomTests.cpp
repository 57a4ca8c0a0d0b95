// Three game clients in one room, each with its own copy of the battle map.
#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

// A room of three clients on the battle map, ready before each test body. Every client runs its
// own GameManager and StartGameManager, so an action is performed on one client and then checked
// on all of them once the calls have had steps to travel.
class BattleRoom : public ::testing::Test {
protected:
    // The mode must be stored before the maps load. "False" is the exact spelling that turns the
    // offline default off; with "false" the flag would stay as it was.
    void SetUp() override {
        Settings::openInMemory();
        Settings::setString("Offline", "False");
        registerBattleTestScenes();
        ASSERT_TRUE(room.joinAll("battle"));
        for (int i = 0; i < room.size(); ++i) room.with(i, [&] { room.world(i).loadSceneNow(kTestMap); });
        // Every client places its soldier and sees the others'.
        ASSERT_TRUE(room.stepUntil([&] {
            // Soldiers in the scene and entries in players are waited for separately, since tests
            // that act on registered players need both to have reached every client.
            for (int i = 0; i < room.size(); ++i)
                if (soldiers(i) != 3 || gm(i).players.size() != 3) return false;
            return true;
        }));
    }
    // The search result is dereferenced unchecked, so gm, match and countText serve only while
    // client i's scene still holds those objects.
    GameManager& gm(int i) { return *room.world(i).scene().findObjectOfType<GameManager>(); }
    StartGameManager& match(int i) { return *room.world(i).scene().findObjectOfType<StartGameManager>(); }
    int soldiers(int i) { return countTagged(room.world(i).scene(), names::tag::Player); }
    std::string countText(int i) { return room.world(i).scene().find("count text")->getComponent<Text>()->text; }
    // The press goes to all clients, the sender included, so each one keeps its own ready count.
    void pressReady(int i) {
        room.with(i, [&] { match(i).getComponent<NetworkView>()->rpc(names::net::Ready, RpcTarget::All); });
    }
    int actor(int i) { return room.client(i).localActor(); }

    LoopbackRoom room{3};
};

} // namespace

TEST_F(BattleRoom, EachClientCountsEveryPlayerAndPlacesOnlyItsOwnSoldier) {
    // SetUp stops as soon as the counts reach three. The extra steps give a surplus soldier or
    // enemy time to show up.
    room.steps(10);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gm(i).playerInGame, 3);
        EXPECT_EQ(soldiers(i), 3) << "three players, three soldiers";
        int mine = 0;
        for (GameObject* o : room.world(i).scene().findAllWithTag(names::tag::Player)) {
            // Ownership is asked from inside client i's context, because the same soldier belongs
            // to one client and is remote to the other two.
            room.with(i, [&] {
                if (o->getComponent<NetworkView>()->isMine()) ++mine;
            });
        }
        EXPECT_EQ(mine, 1);
        ASSERT_TRUE(gm(i)._playerscript);
        EXPECT_EQ(gm(i)._playerscript->getComponent<NetworkView>()->ownerActor(), actor(i));
        EXPECT_EQ(countNamed(room.world(i).scene(), "test enemy"), 1) << "one enemy for the room, the master's";
    }
}

TEST_F(BattleRoom, CountdownStartsEverywhereAfterTheThirdPlayersReadyAndCountsEachPlayerOnce) {
    pressReady(0);
    pressReady(0); // the same player twice
    pressReady(1);
    room.steps(10);
    for (int i = 0; i < 3; ++i) {
        // Three presses from two players give 2, so the index counts distinct players and not
        // calls. A plain tally would reach 3 here and start the countdown without the third
        // player.
        EXPECT_EQ(match(i).ReadyIndex, 2) << "client " << i;
        EXPECT_EQ(countText(i), "") << "client " << i << " is still waiting";
    }
    pressReady(2);
    ASSERT_TRUE(room.stepUntil([&] { return countText(0) == "3" && countText(1) == "3" && countText(2) == "3"; }, 20));
    // The countdown text is only the first stage. The match counts as running once carFireAi is
    // set on every client, hence the much longer limit of 400 steps.
    ASSERT_TRUE(room.stepUntil([&] { return match(0).carFireAi && match(1).carFireAi && match(2).carFireAi; }, 400));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(gm(i).startGame);
        EXPECT_TRUE(dynamic_cast<FakeControl*>(gm(i)._playerscript.get())->canPlay) << "client " << i;
    }
}

TEST_F(BattleRoom, APlayerWhoLeavesBeforePressingDoesNotStallTheOthers) {
    pressReady(0);
    pressReady(1);
    room.steps(10);
    EXPECT_EQ(countText(0), "");
    // Nobody presses after this, so the leaving itself has to make the remaining clients compare
    // again: two presses for two players.
    room.client(2).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return countText(0) == "3" && countText(1) == "3"; }, 60));
}

TEST_F(BattleRoom, APlayerWhoPressedAndLeftDoesNotStandInForAnother) {
    pressReady(0);
    pressReady(2);
    room.steps(10);
    room.client(2).leaveRoom();
    // Client 0 must have noticed the departure first, or the empty text below would prove nothing.
    // With the leaver's press still counted it would now be 2 of 2 and the countdown would start.
    ASSERT_TRUE(room.stepUntil([&] { return room.client(0).roomPlayerCount() == 2; }));
    room.steps(5);
    EXPECT_EQ(countText(0), "") << "client 1 has not pressed yet";
    pressReady(1);
    ASSERT_TRUE(room.stepUntil([&] { return countText(0) == "3" && countText(1) == "3"; }, 60));
}

TEST_F(BattleRoom, LoseGameActsOnlyFromTheMasterAndOncePerPlayer) {
    LogCapture log;
    const int lost = actor(2);
    // Client 1 is not the master, so its report is refused with a log line and no client changes
    // its count or loses a soldier.
    room.with(1, [&] { gm(1).sendLoseGame(lost); });
    room.steps(10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gm(i).playerInGame, 3) << "client " << i;
        EXPECT_EQ(soldiers(i), 3) << "client " << i;
    }
    EXPECT_TRUE(log.contains("not the master"));

    ASSERT_TRUE(room.client(0).isMasterClient());
    // The master repeats the report while the soldier lies dead.
    for (int k = 0; k < 3; ++k) {
        // Three reports a step apart must lower the count once, from 3 to 2, although the soldier
        // is still in the scene when the repeats arrive.
        room.with(0, [&] { gm(0).sendLoseGame(lost); });
        room.step();
    }
    ASSERT_TRUE(room.stepUntil([&] { return soldiers(0) == 2 && soldiers(1) == 2 && soldiers(2) == 2; }));
    room.steps(5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gm(i).playerInGame, 2) << "client " << i;
    room.with(0, [&] { gm(0).sendLoseGame(9999); });
    room.steps(5);
    EXPECT_EQ(gm(1).playerInGame, 2) << "an unregistered player changes nothing";
}

TEST_F(BattleRoom, CratesAreSharedByTheRoom) {
    // The request comes from a client that is not the master, yet one call puts four crates in
    // every client's scene.
    room.with(1, [&] { gm(1).add_AmmoPKT(); });
    ASSERT_TRUE(room.stepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (countNamed(room.world(i).scene(), "test crate net") != 4) return false;
        return true;
    }));
    EXPECT_EQ(gm(0).AmmoPKT, 4) << "the room's count is the master client's";
}

TEST_F(BattleRoom, DeathLeavesTheRoomThenReturnsToTheMenuAlone) {
    room.with(1, [&] { room.world(1).scene().instantiate(*Templates::find("test deathcam")); });
    // These 540 steps must end before the camera's delay does, and the 180 allowed below must
    // reach past it. A changed delay needs both limits changed.
    room.steps(9 * 60);
    EXPECT_EQ(room.world(1).scene().buildIndex(), kTestMap);
    EXPECT_TRUE(room.client(1).inRoom());
    ASSERT_TRUE(room.stepUntil([&] { return room.world(1).scene().buildIndex() == 0; }, 3 * 60));
    EXPECT_FALSE(room.client(1).inRoom()) << "the room is left before the menu loads";
    room.steps(10);
    for (int i : {0, 2}) {
        EXPECT_EQ(room.world(i).scene().buildIndex(), kTestMap) << "client " << i << " plays on";
        EXPECT_EQ(room.client(i).roomPlayerCount(), 2);
    }
}

TEST_F(BattleRoom, TheMastersDeathDoesNotTakeTheRoomWithIt) {
    room.with(0, [&] { room.world(0).scene().instantiate(*Templates::find("test deathcam")); });
    ASSERT_TRUE(room.stepUntil([&] { return room.world(0).scene().buildIndex() == 0; }, 12 * 60));
    // The extra steps let any effect of the master's departure reach the others before their
    // scenes are checked.
    room.steps(30);
    for (int i : {1, 2}) EXPECT_EQ(room.world(i).scene().buildIndex(), kTestMap) << "client " << i;
}
