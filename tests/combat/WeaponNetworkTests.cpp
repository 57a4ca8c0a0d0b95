/*
 * Plays one shooting range on two clients joined in a room and compares what each copy of the gun
 * and the wall records. The fixture loads the scene into both worlds before they join, so both
 * copies of the gun carry the same view id and a call made on one can find the other. The tests
 * let some steps pass, then feed input or remote calls into one client. They check both clients
 * afterwards, since an effect that is doubled or lost may show on only one of them.
 */
#include <gtest/gtest.h>

#include "combat/ImpactTable.h"
#include "combat/Weapon.h"
#include "engine/core/BuildList.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/ui/Text.h"
#include "tests/combat/WeaponTestScene.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kScene = 70;
constexpr const char* kFlash = "test networked flash";

// The gun is a scene view, so it belongs to the master client (client 0).
void rangeScene(Scene& s) {
    GameObject& readout = s.createObject("readout");
    readout.setTag(names::tag::AmmoShow);
    readout.addComponent<Text>();
    Weapon& w = addWeapon(s);
    w.auto_ = Auto::Semi;
    w.recoil = true;
    w.muzzleEffects = {Templates::find(kFlash)};
    w.gameObject().addComponent<NetworkView>()->viewId = 5;
    addWall(s, "wall", Vec3(0, 0, 10), Vec3(20, 20, 1), PhysicsMaterial::make(impactMaterial::Metal));
}

class WeaponRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        // The store has just been emptied, so the flag is written here, before any scene is
        // loaded; the first test asserts that the gun came up with Offline false.
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        // The effects carry a view of their own, so a copy spawned by the holder can appear on the
        // other client as well; that is why the tests expect exactly one per client.
        auto networked = [](GameObject& root) { root.addComponent<NetworkView>(); };
        Templates::add(impactEffect::Metal, networked);
        Templates::add(kFlash, networked);
        BuildList::set(kScene, "weapon range", rangeScene);
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kScene);
        ASSERT_TRUE(room.joinAll("range"));
    }
    void TearDown() override { Settings::openInMemory(); }

    Weapon& gun(int i) { return *room.world(i).scene().find("gun")->getComponent<Weapon>(); }
    MessageSpy& wall(int i) { return spyOf(room.world(i).scene(), "wall"); }
    int named(int i, const char* name) { return countNamed(room.world(i).scene(), name); }

    LoopbackRoom room{2};
};

} // namespace

TEST_F(WeaponRoomTest, OneShotMakesOneEffectAndOneSetOfDamagePerClient) {
    ASSERT_FALSE(gun(0).Offline);
    ScriptedInput input(room.world(0));
    room.steps(10); // the gun is ready
    input.press(names::input::Fire1);
    // Waits on client 1's wall, the far one: once it has recorded damage, the shot has crossed the
    // room.
    ASSERT_TRUE(room.stepUntil([&] { return wall(1).count(names::msg::ChangeHealth) > 0; }));
    room.steps(20); // the networked effects arrive too; semi-automatic: no second shot
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(wall(i).count(names::msg::ChangeHealth), 1);
        EXPECT_EQ(wall(i).count(names::msg::ChangeHealthCarEnemy), 1);
        EXPECT_EQ(named(i, impactEffect::Metal), 1) << "the holder's impact effect only";
        EXPECT_EQ(named(i, kFlash), 1) << "the holder's muzzle flash only";
        // One round of twelve is gone on both sides, so the copy counts its ammunition along with
        // the holder.
        EXPECT_EQ(gun(i).currentAmmo, 11);
    }
}

TEST_F(WeaponRoomTest, ActionsFromSomeoneElseThanTheOwnerChangeNothing) {
    room.steps(10);
    // The calls go out as client 1, while view 5 belongs to client 0. RpcTarget::All includes the
    // sender, so both the local copy and the master's gun have to refuse them.
    room.with(1, [&] {
        NetworkView* view = gun(1).getComponent<NetworkView>();
        for (const char* op : {names::net::Fire, names::net::Reload, names::net::Launch, names::net::Beam})
            view->rpc(op, RpcTarget::All);
    });
    room.steps(20);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(wall(i).calls().size(), 0u);
        EXPECT_EQ(gun(i).currentAmmo, 12);
        EXPECT_EQ(gun(i).burstCounter, 0);
        // A timer at or above zero is compared as 0 and passes; a negative one is compared as it
        // is, so -2 would fail.
        EXPECT_FLOAT_EQ(gun(i).fireTimer >= 0 ? 0 : gun(i).fireTimer, 0) << "no reload started";
        EXPECT_EQ(named(i, impactEffect::Metal), 0);
        EXPECT_FALSE(gun(i).beamGO);
    }
}

TEST_F(WeaponRoomTest, OnlyTheHolderReadsInputAndDrawsTheReadout) {
    auto text = [&](int i) -> std::string& {
        return room.world(i).scene().find("readout")->getComponent<Text>()->text;
    };
    for (int i = 0; i < 2; ++i) text(i) = "untouched"; // written alone before the room was joined
    ScriptedInput input(room.world(1));
    room.steps(10);
    input.press(names::input::Fire1); // client 1 presses fire on its copy of the master's gun
    room.steps(20);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(wall(i).calls().size(), 0u) << "client " << i;
    EXPECT_EQ(text(0), " : 12/30");
    EXPECT_EQ(text(1), "untouched") << "a copy of someone else's gun leaves this screen alone";
}
