/*
 * Checks how a networked projectile behaves in a room of two clients, each with its own world. The
 * fixture clears the settings, registers the templates and the scene, loads that scene in both
 * worlds and then joins both clients to one room. A test launches through client 0, waits until
 * the object shows up in client 1's world, and then compares what the two worlds hold; calls made
 * on behalf of a client run inside room.with.
 */
#include <gtest/gtest.h>

#include "battle/names.h"
#include "combat/Projectile.h"
#include "combat/kornet_timed_camer.h"
#include "engine/core/BuildList.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/settings/Settings.h"
#include "tests/combat/HealthTestScene.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kFlightRoomScene = 172;

void registerFlightRoomTemplates() {
    Templates::add("projectile net rocket", [](GameObject& root) {
        root.addComponent<NetworkView>();
        root.addComponent<SphereCollider>(0.1f);
        root.addComponent<Rigidbody>()->setUseGravity(false);
        auto* p = root.addComponent<Projectile>();
        p->Offline = false;
        // With no launch force and no speed the rocket has nothing to carry it off, so the
        // explosion comes from the test's own Explode calls.
        p->initialForce = 0;
        p->speed = 0;
        p->explosion = healthTemplate("health test net boom");
    });
    // The guided missile's rig: the rig, the missile (child 0) and the missile's camera (child 1).
    Templates::add("projectile net kornet", [](GameObject& root) {
        root.addComponent<NetworkView>();
        auto* rig = root.addComponent<kornet_timed_camer>();
        rig->Offline = false;
        GameObject& missile = root.scene().createObject("net missile", &root.transform());
        missile.addComponent<NetworkView>();
        missile.addComponent<Rigidbody>()->setUseGravity(false);
        GameObject& cam = root.scene().createObject(names::object::Kornet_R_Camera, &root.transform());
        cam.setTag(names::tag::MainCamera);
        auto* p = missile.addComponent<Projectile>();
        p->Offline = false;
        p->Kornet = true;
        p->initialForce = 0;
        p->speed = 0;
        rig->target = &missile.transform();
    });
}

class FlightRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        registerHealthTestTemplates();
        registerFlightRoomTemplates();
        BuildList::set(kFlightRoomScene, "flight room", [](Scene& s) {
            s.createObject("scene camera").setTag(names::tag::MainCamera);
        });
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kFlightRoomScene);
        ASSERT_TRUE(room.joinAll("flight"));
    }
    GameObject* find(int client, const char* name) { return room.world(client).scene().find(name); }
    // Spawns from client 0 and hands back that client's object; client 1's copy has to be looked
    // up with find, and exists once stepUntil has succeeded.
    GameObject* launch(const char* templateName) {
        GameObject* made = nullptr;
        room.with(0, [&] { made = room.client(0).instantiate(templateName, Vec3{0, 10, 0}, Quat::identity()); });
        EXPECT_TRUE(room.stepUntil([&] { return find(1, templateName) != nullptr; }));
        return made;
    }

    LoopbackRoom room{2};
};

} // namespace

// Every client flies its own copy and sees it hit; only the launcher's copy makes the
// explosion and removes the rocket for the room.
TEST_F(FlightRoom, OneHitGivesOneExplosionOnEveryClient) {
    launch("projectile net rocket");
    room.steps(2);
    // Both copies explode without a room step in between, as when each client sees the hit for
    // itself. The check right after the loop therefore shows what client 1 did locally, not a
    // removal that came over the network.
    for (int i = 0; i < 2; ++i)
        room.with(i, [&] { find(i, "projectile net rocket")->getComponent<Projectile>()->Explode(Vec3{0, 10, 1}); });
    EXPECT_EQ(find(1, "projectile net rocket"), nullptr) << "the other copy stops at once";
    ASSERT_TRUE(room.stepUntil([&] { return countLive(room.world(1).scene(), "health test net boom") == 1; }));
    // Twenty more steps give a second explosion time to arrive, so a count of 1 is not just an
    // early reading.
    room.steps(20);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(countLive(room.world(i).scene(), "health test net boom"), 1);
        EXPECT_EQ(countLive(room.world(i).scene(), "projectile net rocket"), 0);
    }
}

// Another player's guided missile neither takes this client's camera nor follows its input.
TEST_F(FlightRoom, AnotherPlayersMissileLeavesThisClientsViewAlone) {
    ScriptedInput input0(room.world(0));
    ScriptedInput input1(room.world(1));
    launch("projectile net kornet");
    // Opposite inputs tell the possible sources apart: client 0 pushes +1 and client 1 pushes -1,
    // so a copy on client 1 that read its own axis would tip the other way instead of staying
    // level.
    input0.axis("VerticalKornet", 1);
    input1.axis("VerticalKornet", -1);
    room.steps(10);
    EXPECT_EQ(find(0, "scene camera"), nullptr) << "the launcher sees through the missile";
    EXPECT_NE(find(0, names::object::Kornet_R_Camera), nullptr);
    EXPECT_NE(find(1, "scene camera"), nullptr);
    EXPECT_EQ(find(1, names::object::Kornet_R_Camera), nullptr);
    EXPECT_GT(find(0, "net missile")->transform().forward().y, 0.05f) << "steered by its launcher";
    EXPECT_NEAR(find(1, "net missile")->transform().forward().y, 0.0f, 1e-4f) << "not by this client's input";
}
