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
