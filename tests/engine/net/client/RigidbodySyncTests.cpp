/*
 * Checks that a physics body owned by one client is mirrored on a second client over a loopback
 * room. Pair builds two worlds, joins both clients, has client 0 create the box and waits until
 * client 1 has its copy; the tests then move the owner's body, step the room and compare the two.
 * The constructor must finish that wait before copy() can be used.
 */
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

// Without gravity the box keeps its height of 5, which the first test checks.
void syncedBox(GameObject& root) {
    root.addComponent<BoxCollider>();
    auto* rb = root.addComponent<Rigidbody>();
    rb->setUseGravity(false);
    root.addComponent<NetworkView>();
    root.addComponent<RigidbodySync>();
}

struct Pair {
    LoopbackRoom room{2};
    GameObject* owned = nullptr;
    int viewId = 0;
    Pair(bool teleport) {
        Templates::add("synced-box", syncedBox);
        for (int i = 0; i < 2; ++i) room.world(i).loadSceneNow([](Scene&) {});
        EXPECT_TRUE(room.joinAll("sync"));
        room.with(0, [&] { owned = room.client(0).instantiate("synced-box", Vec3{0, 5, 0}, Quat::identity()); });
        viewId = owned->getComponent<NetworkView>()->viewId;
        EXPECT_TRUE(room.stepUntil([&] { return room.client(1).findView(viewId) != nullptr; }));
        // The switch is set on the receiving copy, since that is the side that moves towards what
        // the stream says.
        copy()->getComponent<RigidbodySync>()->teleportEnabled = teleport;
    }
    GameObject* copy() { return &room.client(1).findView(viewId)->gameObject(); }
};

} // namespace

TEST(RigidbodySync, RemoteCopyFollowsAMovingBody) {
    Pair p(true);
    p.owned->getComponent<Rigidbody>()->setVelocity(Vec3{2, 0, 0});
    p.room.steps(120); // 2 s: the owner is near x = 4
    float ownerX = p.owned->transform().position().x;
    EXPECT_NEAR(ownerX, 4.0f, 0.3f);
    EXPECT_NEAR(p.copy()->transform().position().x, ownerX, 0.5f);
    EXPECT_NEAR(p.copy()->transform().position().y, 5.0f, 0.1f);
}

TEST(RigidbodySync, LargeJumpTeleportsOnlyWhenTeleportingIsOn) {
    struct Case {
        bool teleport;
        bool arrivesInThreeFrames;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        Pair p(c.teleport);
        p.room.steps(10);
        p.room.with(0, [&] { p.owned->getComponent<Rigidbody>()->setPosition(Vec3{50, 5, 0}); });
        // The next stream goes out within a twentieth of a second.
        p.room.stepUntil([&] { return p.copy()->getComponent<RigidbodySync>()->targetPosition().x > 40; }, 30);
        p.room.steps(3);
        float x = p.copy()->transform().position().x;
        // After three frames a teleported copy is past 49, while an interpolating one must still
        // be short of it; both have to be near 50 within 120 more steps.
        EXPECT_EQ(x > 49.0f, c.arrivesInThreeFrames) << "teleport=" << c.teleport << " x=" << x;
        p.room.steps(120);
        EXPECT_NEAR(p.copy()->transform().position().x, 50.0f, 0.5f) << "interpolation gets there too";
    }
}
