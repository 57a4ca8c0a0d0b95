// The room's ammunition crates over the real korvane-server on 127.0.0.1: the master makes a set,
// uses one and leaves; the other player still has the crates, takes one, and the next set comes
// once, when the room's count runs out; a player who joins afterwards finds the same crates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/GameManager.h"
#include "engine/net/client/NetworkView.h"
#include "engine/settings/Settings.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UdpRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr const char* kCrate = "test crate net";

class OnlineCratesOverUdp : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::setString("Offline", "False");
        registerBattleTestScenes();
        std::string err;
        ASSERT_TRUE(server.start(KORVANE_SERVER_PATH, {}, &err)) << err;
        room = std::make_unique<UdpRoom>(std::vector<std::string>(3, server.address()));
        // Clients 0 and 1 play; client 2 waits connected and joins later.
        ASSERT_TRUE(room->joinAll("crates", 8, 2));
        room->with(0, [&] { room->client(0).loadLevel(kTestMap); });
        ASSERT_TRUE(room->stepUntil([&] { return inBattle(0) && inBattle(1); }));
        room->steps(5);
    }
    void TearDown() override { room.reset(); }

    bool inBattle(int i) {
        return room->world(i).scene().buildIndex() == kTestMap && room->world(i).scene().findObjectOfType<GameManager>();
    }
    GameManager& gm(int i) { return *room->world(i).scene().findObjectOfType<GameManager>(); }
    int crates(int i) { return countNamed(room->world(i).scene(), kCrate); }

    ServerProcess server;
    std::unique_ptr<UdpRoom> room;
};

} // namespace

TEST_F(OnlineCratesOverUdp, TheMasterLeavesAndTheOtherPlayerGoesOnWithTheRoomsCrates) {
    const int before = crates(1);
    room->with(0, [&] {
        gm(0).add_AmmoM4();  // brings four
        gm(0).add_AmmoM4();
    });
    ASSERT_TRUE(room->stepUntil([&] { return crates(1) == before + 4; }));

    room->client(0).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return room->client(1).isMasterClient(); }));
    room->steps(10);
    EXPECT_EQ(crates(1), before + 4) << "the master's crates stay with the room";
    ASSERT_EQ(gm(1).AmmoM4, 3) << "and so does the room's count";

    GameObject* made = room->world(1).scene().find(kCrate);
    ASSERT_NE(made, nullptr);
    made->setTag("AmmoM4");  // the test template is untagged
    room->with(1, [&] { gm(1).crateTaken(*made); });
    room->steps(3);
    EXPECT_EQ(crates(1), before + 3) << "taken, and no new set yet";

    room->client(2).joinRoom("crates");
    ASSERT_TRUE(room->stepUntil([&] { return inBattle(2) && crates(2) == before + 3; })) << "a joiner finds the room's crates";

    room->with(1, [&] { gm(1).add_AmmoM4(); });
    room->with(1, [&] { gm(1).add_AmmoM4(); });  // the room's count runs out: one new set
    ASSERT_TRUE(room->stepUntil([&] { return crates(2) == before + 7; }));
    room->steps(10);
    for (int i : {1, 2}) EXPECT_EQ(crates(i), before + 7) << "client " << i << ": the new set came once";
}
