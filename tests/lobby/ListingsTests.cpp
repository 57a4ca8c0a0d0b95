// The self-contained list panels: the player list's ready states, recorded by the master.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "lobby/Listings.h"
#include "lobby/RoomsCanvases.h"
#include "tests/lobby/LobbyFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Three clients in one room, each with a small hand-built scene in place of the real menu. Client
// 0 is the master, client 1 the player who gets ready and client 2 the one who forges a message.
// The test framework builds the fixture anew for each test, so no ready state carries over.
class ReadyStates : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        const Template* entry = Templates::add("test player listing", [](GameObject& root) {
            auto* l = root.addComponent<PlayerListing>();
            l->_text = Ref<Text>(root.addComponent<Text>());
        });
        // The room is joined before the scenes load, so each menu starts with the three players
        // already present.
        ASSERT_TRUE(room.joinAll("ready"));
        for (int i = 0; i < room.size(); ++i)
            room.with(i, [&] {
                room.world(i).loadSceneNow([&](Scene& s) {
                    GameObject& o = s.createObject("Players");
                    // The view has the same id in each client's scene, because a remote call finds
                    // its receiver by that id.
                    o.addComponent<NetworkView>()->viewId = 7;
                    auto* menu = o.addComponent<PlayerListingsMenu>();
                    menu->_playerListing = entry;
                    menu->_readyUpText = Ref<Text>(o.addComponent<Text>());
                    auto* leave = s.createObject("Leave").addComponent<LeaveRoomMenu>();
                    auto* current = s.createObject("Current Room").addComponent<CurrentRoomCanvas>();
                    current->_playerListingsMenu = Ref<PlayerListingsMenu>(menu);
                    current->_leaveRoomMenu = Ref<LeaveRoomMenu>(leave);
                    s.createObject("Canvases").addComponent<RoomsCanvases>()->_currentRoomCanvas =
                        Ref<CurrentRoomCanvas>(current);
                });
            });
        // A few frames let the new components start and fill their listings before a test looks at
        // them.
        room.steps(3);
    }
    PlayerListingsMenu& menu(int i) { return *room.world(i).scene().findObjectOfType<PlayerListingsMenu>(); }
    int actor(int i) { return room.client(i).localActor(); }
    LobbyNet room{3};
};

} // namespace

TEST_F(ReadyStates, TheMasterRecordsEachPlayersOwnReadyAndIgnoresForgedOnes) {
    ASSERT_EQ(menu(0)._listings.size(), 3u);
    // Names count from one and clients from zero, so client 1's entry reads player2.
    EXPECT_EQ(menu(0).listingOf(actor(1))->_text->text, "-1,player2");

    // The player's own text changes inside the call, while the master hears of it over the network
    // and needs frames to pass.
    room.with(1, [&] { menu(1).OnClick_ReadyUp(); });
    EXPECT_EQ(menu(1)._readyUpText->text, "R");
    ASSERT_TRUE(room.stepUntil([&] { return menu(0).listingOf(actor(1))->Ready; }, 3));
    EXPECT_TRUE(menu(0).listingOf(actor(1))->Ready);
    EXPECT_FALSE(menu(0).listingOf(actor(2))->Ready);

    // Player 3 claims to speak for player 2, both ways: nothing changes.
    room.with(2, [&] {
        // Player 2 is ready by now, so a false accepted from this message would show in the check
        // below.
        menu(2).getComponent<NetworkView>()->rpc("RPC_ChangeReadyState", RpcTarget::MasterClient,
                                                  {Value(PlayerRef{actor(1)}), Value(false)});
    });
    ASSERT_TRUE(room.settle(2));
    EXPECT_TRUE(menu(0).listingOf(actor(1))->Ready);
    EXPECT_FALSE(menu(0).listingOf(actor(2))->Ready);

    // The master's own button does nothing.
    room.with(0, [&] { menu(0).OnClick_ReadyUp(); });
    EXPECT_EQ(menu(0)._readyUpText->text, "N");
}

TEST_F(ReadyStates, EveryoneLeavesWhenTheMasterLeaves) {
    room.client(0).leaveRoom();
    // Each client leaves by itself, so the wait needs both to be out.
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(1).inRoom() && !room.client(2).inRoom(); }, 200));
}
