// A death reported through a master handover: the new master makes the report the old one
// never made.
#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "combat/Health.h"
#include "engine/core/BuildList.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/settings/Settings.h"
#include "tests/combat/HealthTestScene.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/MessageSpy.h"

using namespace kv;
using namespace kv::test;

namespace {

// Index under which the scene is both registered and loaded; it differs from the 171 of the other
// room tests.
constexpr int kHandoverScene = 172;

// Three clients share a room: client 0 starts as master, client 1 takes over, and client 2 owns
// the soldier and counts the reports. The owner must be neither master, so the soldier outlives
// the old master's leaving.
class HealthHandover : public ::testing::Test {
protected:
    // The order matters: templates and scene are registered before any world loads them, and each
    // world has its manager before joining, so the soldier arrives in a complete scene.
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        registerHealthTestTemplates();
        Templates::add("handover soldier", [](GameObject& soldier) {
            soldier.addComponent<NetworkView>();
            soldier.addComponent<Health>()->Offline = false;
        });
        BuildList::set(kHandoverScene, "handover room", [](Scene& s) {
            GameObject& manager = s.createObject("GameManager");
            // A fixed id gives the manager the same network identity on every client.
            manager.addComponent<NetworkView>()->viewId = 1;
            manager.addComponent<MessageSpy>(std::vector<std::string>{names::net::LoseGame});
            manager.addComponent<GameManager>();
        });
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kHandoverScene);
        ASSERT_TRUE(room.joinAll("handover"));
        room.with(2, [&] { room.client(2).instantiate("handover soldier", Vec3{}, Quat::identity()); });
        ASSERT_TRUE(room.stepUntil([&] { return find(0, "handover soldier") && find(1, "handover soldier"); }));
        room.steps(2);
    }
    GameObject* find(int client, const char* name) { return room.world(client).scene().find(name); }
    // Works only for a client whose manager still exists, so the test asks client 2 and not client
    // 0.
    int loseGames(int client) {
        return room.world(client).scene().find("GameManager")->getComponent<MessageSpy>()->count(names::net::LoseGame);
    }
    LoopbackRoom room{3};
};

} // namespace

TEST_F(HealthHandover, TheNewMasterReportsADeathTheOldMasterNeverReported) {
    // The master has no battle manager to report with, so the death stays unreported there.
    room.with(0, [&] { room.world(0).scene().destroy(find(0, "GameManager")); });
    room.step();
    // From 100 this ends at -50. Only exactly 0 removes the object, so the dead soldier stays for
    // the new master to find.
    room.with(2, [&] { hurt(*find(2, "handover soldier"), -150); });
    ASSERT_TRUE(room.stepUntil([&] { return find(1, "handover soldier")->getComponent<Health>()->dead; }));
    room.steps(10);
    EXPECT_EQ(loseGames(2), 0);
    room.client(0).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).isMasterClient(); }, 200));
    ASSERT_TRUE(room.stepUntil([&] { return loseGames(2) >= 1; }, 200)) << "the new master reports the death";
    // Extra steps give a repeated report time to arrive before the count is checked.
    room.steps(60);
    EXPECT_EQ(loseGames(2), 1) << "once";
}
