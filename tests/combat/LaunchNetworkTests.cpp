// A warm-up launch online: the launcher's multipliers reach every copy of the round.
#include <gtest/gtest.h>

#include "combat/Projectile.h"
#include "engine/core/BuildList.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/settings/Settings.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

TEST(LaunchRoom, WarmUpMultipliersTravelWithTheCreation) {
    Settings::openInMemory();
    Settings::setString("Offline", "False");
    Templates::add("warm round", [](GameObject& root) {
        root.addComponent<NetworkView>();
        auto* p = root.addComponent<Projectile>();
        p->damage = 10;
        p->initialForce = 100;
    });
    BuildList::set(173, "launch room", [](Scene& s) { s.createObject("ground"); });
    LoopbackRoom room(2);
    for (int i = 0; i < 2; ++i) room.world(i).loadSceneNow(173);
    ASSERT_TRUE(room.joinAll("launch"));
    room.with(0, [&] { room.client(0).instantiate("warm round", Vec3{}, Quat::identity(), {Value(2.0f), Value(3.0f)}); });
    ASSERT_TRUE(room.stepUntil([&] { return room.world(1).scene().find("warm round"); }));
    Projectile* copy = room.world(1).scene().find("warm round")->getComponent<Projectile>();
    EXPECT_FLOAT_EQ(copy->damage, 20);
    EXPECT_FLOAT_EQ(copy->initialForce, 300);
    // The launcher's own round takes its multipliers as messages, not twice.
    EXPECT_FLOAT_EQ(room.world(0).scene().find("warm round")->getComponent<Projectile>()->damage, 10);

    // A peer's data that is not two finite numbers changes nothing.
    room.with(0, [&] { room.client(0).instantiate("warm round", Vec3{}, Quat::identity(), {Value(std::string("x"))}); });
    room.steps(5);
    int plain = 0;
    for (Projectile* p : room.world(1).scene().findObjectsOfType<Projectile>())
        if (p->damage == 10) ++plain;
    EXPECT_EQ(plain, 1);
}

// Rounds from the pool online: a removal returns every client's copy to its pool, and the next
// creation takes them back out under the new ids, with this launch's multipliers alone.
TEST(LaunchRoom, APooledRoundIsTheRoomsAgainUnderItsNewIds) {
    Settings::openInMemory();
    Settings::setString("Offline", "False");
    const Template* t = Templates::add("pooled warm round", [](GameObject& root) {
        root.addComponent<NetworkView>();
        auto* p = root.addComponent<Projectile>();
        p->damage = 10;
        p->initialForce = 100;
    });
    BuildList::set(174, "pool room", [](Scene& s) { s.createObject("ground"); });
    LoopbackRoom room(2);
    for (int i = 0; i < 2; ++i) room.world(i).loadSceneNow(174);
    ASSERT_TRUE(room.joinAll("pool"));
    // In the game every client's weapons pool their rounds as they wake; here the second
    // client's scene is told directly.
    room.world(1).scene().usePool(*t);
    auto launch = [&](float damage) {
        GameObject* made = nullptr;
        room.with(0, [&] {
            made = room.client(0).instantiatePooled("pooled warm round", Vec3{}, Quat::identity(),
                                                     {Value(damage), Value(1.0f)});
        });
        return made;
    };
    auto copyIn = [&](int i) { return room.world(i).scene().find("pooled warm round"); };

    GameObject* mine = launch(2);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(room.stepUntil([&] { return copyIn(1) != nullptr; }));
    Ref<GameObject> copy = copyIn(1);
    const int firstId = copy->getComponent<NetworkView>()->viewId;
    EXPECT_EQ(mine->getComponent<NetworkView>()->viewId, firstId);

    room.with(0, [&] { room.client(0).destroy(mine); });
    ASSERT_TRUE(room.stepUntil([&] { return room.world(1).scene().pooledCount(*t) == 1; }));
    EXPECT_EQ(room.world(0).scene().pooledCount(*t), 1u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(room.client(i).findView(firstId), nullptr) << "client " << i;

    GameObject* again = launch(4);
    EXPECT_EQ(again, mine) << "the launcher's copy comes from its pool";
    ASSERT_TRUE(room.stepUntil([&] { return copyIn(1) != nullptr; }));
    EXPECT_EQ(copyIn(1), copy.get()) << "and so does the other client's";
    NetworkView* view = copy->getComponent<NetworkView>();
    EXPECT_NE(view->viewId, firstId);
    EXPECT_EQ(view->viewId, again->getComponent<NetworkView>()->viewId);
    EXPECT_EQ(room.client(1).findView(view->viewId), view);
    EXPECT_EQ(room.client(0).findView(view->viewId), again->getComponent<NetworkView>());
    EXPECT_FLOAT_EQ(copy->getComponent<Projectile>()->damage, 40) << "this launch's multiplier alone";
    EXPECT_FLOAT_EQ(copy->getComponent<Projectile>()->initialForce, 100);
    EXPECT_FLOAT_EQ(again->getComponent<Projectile>()->damage, 10) << "the launcher's copy takes messages instead";
    EXPECT_EQ(view->creatorActor, room.client(0).localActor());
}
