/*
 * Runs the soldier and truck health components in a room of two clients and checks which effects
 * belong to the owner and which happen on each client. Client 0 is the master and owns both
 * objects; client 1 holds copies. Tests hurt either every copy or only the owner's, step the room
 * until the result has crossed the network, and then compare both worlds. Extra steps after a wait
 * are there to expose late duplicates.
 */
#include <gtest/gtest.h>

#include "combat/Health.h"
#include "combat/Health1.h"
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/settings/Settings.h"
#include "tests/combat/HealthTestScene.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/MessageSpy.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kHealthRoomScene = 171;

// A soldier-like object (Health) and a player vehicle (Health1), each a networked creation of
// client 0, which owns them.
void registerHealthRoomTemplates() {
    Templates::add("health net soldier", [](GameObject& soldier) {
        soldier.addComponent<NetworkView>();
        // Sits on the soldier itself because the defeat report is a call to the soldier's own
        // view.
        soldier.addComponent<MessageSpy>(std::vector<std::string>{names::net::loserId});
        auto* h = soldier.addComponent<Health>();
        h->Offline = false;
        h->makeExplosion = true;
        // This template has no network view, so each client makes its own local copy when the
        // soldier dies.
        h->explosion = healthTemplate("health test boom");
    });
    Templates::add("health net truck", [](GameObject& truck) {
        truck.addComponent<NetworkView>();
        GameObject& smoke = truck.scene().createObject("truck smoke", &truck.transform());
        // Starts switched off, so an active object later proves that the smoke was started.
        smoke.setActive(false);
        auto* v = truck.addComponent<Health1>();
        v->Offline = false;
        v->smoke = &smoke;
        v->startingHealth = 300;
        v->maxHealth = 300;
        v->makeExplosion = true;
        // Explosion and wreck carry a network view: if every client created them, each world would
        // show two instead of one.
        v->explosion = healthTemplate("health test net boom");
        v->replaceWhenDead = true;
        v->deadReplacement = healthTemplate("health test net wreck");
    });
}

class HealthRoom : public ::testing::Test {
protected:
    // Both sets of templates are registered before joining, so client 1 can build its copies when
    // client 0 instantiates them. The objects are created only after the join, as they are
    // networked.
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        registerHealthTestTemplates();
        registerHealthRoomTemplates();
        BuildList::set(kHealthRoomScene, "health room", [](Scene& s) { s.createObject("ground"); });
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kHealthRoomScene);
        ASSERT_TRUE(room.joinAll("health"));
        room.with(0, [&] {
            room.client(0).instantiate("health net soldier", Vec3{}, Quat::identity());
            room.client(0).instantiate("health net truck", Vec3{5, 0, 0}, Quat::identity());
        });
        ASSERT_TRUE(room.stepUntil([&] { return find(1, "health net soldier") && find(1, "health net truck"); }));
        room.steps(2); // every copy has started
    }
    GameObject* find(int client, const char* name) { return room.world(client).scene().find(name); }
    // Every client runs the same hit on its own copy, as every client runs every shot.
    void hitEverywhere(const char* name, float amount) {
        for (int i = 0; i < room.size(); ++i)
            room.with(i, [&] {
                // The copy may already be gone, since the owner's removal reaches every client.
                if (GameObject* o = find(i, name)) hurt(*o, amount);
            });
    }
    // The value is shared by the class but kept per world, so it has to be read inside that
    // client's scope.
    int healthOf(int client) {
        int v = 0;
        room.with(client, [&] { v = Health::currentHealth.get(); });
        return v;
    }

    LoopbackRoom room{2};
};

} // namespace

TEST_F(HealthRoom, DieOrEsafFromANonOwnerChangesNothing) {
    LogCapture log;
    room.with(1, [&] {
        auto* view = find(1, "health net soldier")->getComponent<NetworkView>();
        // Client 1 sends these to everyone, yet neither its own copy nor the owner's may react, as
        // the checks on both worlds show.
        view->rpc(names::net::Die, RpcTarget::All);
        view->rpc(names::net::Esaf, RpcTarget::All);
        find(1, "health net truck")->getComponent<NetworkView>()->rpc(names::net::smokem, RpcTarget::All);
    });
    room.steps(10);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(find(i, "health net soldier")->getComponent<Health>()->dead);
        EXPECT_EQ(countLive(room.world(i).scene(), "health test boom"), 0);
        // Uses findAny because find skips inactive objects, and the smoke is expected to be
        // inactive.
        EXPECT_FALSE(findAny(room.world(i).scene(), "truck smoke")->activeSelf());
    }
    EXPECT_TRUE(log.contains("does not own it"));
}

TEST_F(HealthRoom, OneDeathGivesOneExplosionOnEveryClient) {
    // Both hits land on exactly 0, 100 - 100 and 300 - 300, so the soldier is removed as well as
    // the truck.
    hitEverywhere("health net soldier", -100);
    hitEverywhere("health net truck", -300);
    // Waits on client 1, which gets the networked explosion from the owner and so sees it last.
    ASSERT_TRUE(room.stepUntil([&] {
        return countLive(room.world(1).scene(), "health test boom") == 1 &&
               countLive(room.world(1).scene(), "health test net boom") == 1;
    }));
    room.steps(20);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Scene& s = room.world(i).scene();
        EXPECT_EQ(countLive(s, "health test boom"), 1) << "the soldier's own, local to each client";
        EXPECT_EQ(countLive(s, "health test net boom"), 1) << "the owner's networked explosion only";
        EXPECT_EQ(countLive(s, "health test net wreck"), 1);
        EXPECT_EQ(find(i, "health net soldier"), nullptr) << "the owner's removal reaches every client";
        EXPECT_EQ(find(i, "health net truck"), nullptr);
    }
}

TEST_F(HealthRoom, SmokeComesFromTheOwnerOnce) {
    // 300 - 150 = 150 is below the smoke threshold of 200 but well above death.
    hitEverywhere("health net truck", -150);
    ASSERT_TRUE(room.stepUntil([&] { return findAny(room.world(1).scene(), "truck smoke")->activeSelf(); }));
    EXPECT_TRUE(findAny(room.world(0).scene(), "truck smoke")->activeSelf());
}

TEST_F(HealthRoom, OwnerStreamsItsValueAndDeadFlag) {
    // Only the owner's copy is hurt, so the 70 seen on client 1 can have come only through the
    // stream.
    room.with(0, [&] { hurt(*find(0, "health net soldier"), -30); });
    ASSERT_TRUE(room.stepUntil([&] { return healthOf(1) == 70; }));
    EXPECT_FALSE(find(1, "health net soldier")->getComponent<Health>()->dead);
    // The flag itself travels with the value: set on the owner alone, no "Die" sent.
    room.with(0, [&] { find(0, "health net soldier")->getComponent<Health>()->dead = true; });
    EXPECT_TRUE(room.stepUntil([&] { return find(1, "health net soldier")->getComponent<Health>()->dead; }));
    // The dead flag alone must not disturb the streamed value.
    EXPECT_EQ(healthOf(1), 70);
}

TEST_F(HealthRoom, ADefeatIsReportedOncePerClient) {
    // Killed past 0: the dead object stays, and its copies report the defeat.
    hitEverywhere("health net soldier", -150);
    ASSERT_TRUE(room.stepUntil([&] { return find(1, "health net soldier")->getComponent<Health>()->dead; }));
    // Sixty steps would pile up many reports if a dead copy sent one per frame.
    room.steps(60);
    MessageSpy& master = *find(0, "health net soldier")->getComponent<MessageSpy>();
    EXPECT_EQ(master.count(names::net::loserId), 2) << "one report from each client, not one per frame";
    EXPECT_EQ(find(1, "health net soldier")->getComponent<MessageSpy>()->count(names::net::loserId), 0)
        << "reports go to the master client";
}
