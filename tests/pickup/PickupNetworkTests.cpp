// Two clients in one room: a pickup made by one is seen on both; the other's buttons and forged
// messages cannot take, drop or move it; a crate carried into a store is counted on every
// client and replaced once in the room.
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "pickup/MAKZEN_DAKERA1.h"
#include "pickup/PickupCommon.h"
#include "tests/pickup/PickupFixture.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kScene = 91;
constexpr int kWeaponView = 600;
constexpr int kCrateView = 601;
constexpr Vec3 kWeaponAt{10, 0, 0};
constexpr Vec3 kCrateAt{20, 0, 0};
constexpr Vec3 kVehicleAt{40, 0, 0};
constexpr Vec3 kAtTheBed{40, 0, -1.85f};

void buildRoomScene(Scene& s) {
    buildPickupField(s);
    auto placed = [&](const std::string& name, const Vec3& at, int viewId) {
        s.instantiateWith(*Templates::find(name), at, Quat::identity(), nullptr,
                          [&](GameObject& root) { root.getComponent<NetworkView>()->viewId = viewId; });
    };
    placed("Pickup M4", kWeaponAt, kWeaponView);
    placed("Crate Ammo12.5", kCrateAt, kCrateView);
    GameObject& car = s.createObject("Toyota_2013");
    car.transform().setPosition(kVehicleAt);
    content::pickups::addAmmoStore(car, {"Ammo12.5"}, "Ammo12.5", 25);
}

class PickupRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        registerPickupTestContent();
        BuildList::set(kScene, "pickup room", buildRoomScene);
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kScene);
        ASSERT_TRUE(room.joinAll("pickups"));
        for (int i = 0; i < room.size(); ++i)
            room.with(i, [&] {
                room.client(i).instantiate(kTestSoldier, {static_cast<float>(i) * 5, 0, -30}, Quat::identity());
            });
        ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
    }
    void TearDown() override { Settings::deleteAll(); }

    // The soldier of client `owner` as client `world` sees it.
    GameObject* soldierOf(int world, int owner) {
        const int actor = room.client(owner).localActor();
        for (GameObject* o : room.world(world).scene().findAllWithTag(names::tag::Player))
            if (o->getComponent<NetworkView>()->ownerActor() == actor) return o;
        return nullptr;
    }
    GameObject& viewObject(int world, int viewId) { return room.client(world).findView(viewId)->gameObject(); }
    void moveTo(int world, int owner, const Vec3& at) {
        room.with(world, [&] { soldierOf(world, owner)->transform().setPosition(at); });
        room.steps(3);
    }
    std::string placeIn(int world, int viewId, int owner) {
        return placeOf(viewObject(world, viewId), *soldierOf(world, owner)->getComponent<HaveWeapon>());
    }
    void rpc(int world, GameObject& target, const char* op) {
        room.with(world, [&] { target.getComponent<NetworkView>()->rpc(op, RpcTarget::All); });
    }
    void press(int world, Button& b) {
        room.with(world, [&] { b.onClick.invoke(); });
    }

    LoopbackRoom room{2};
};

} // namespace

TEST_F(PickupRoom, PickupIsSeenOnBothAndTheOtherCannotMoveIt) {
    LogCapture log;
    // Client 0 picks the weapon up.
    moveTo(0, 0, kWeaponAt);
    GameObject& weapon0 = viewObject(0, kWeaponView);
    Transform& panel0 = childAt(*soldierOf(0, 0), "3/3/0/0/0/0")->transform();
    ASSERT_EQ(pickOf(weapon0).PickButtonPrefab->transform().parent(), &panel0);
    press(0, pickButton(weapon0));
    // A take goes through the server's order, the taker's own screen included.
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(0, kWeaponView, 0) == "hand"; }));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(1, kWeaponView, 0) == "hand"; })) << "seen on the other client";
    EXPECT_EQ(soldierOf(1, 0)->getComponent<HaveWeapon>()->Weapon, &viewObject(1, kWeaponView));

    // Client 1's soldier walks up to the held weapon: no button, and pressing it does nothing.
    GameObject& weapon1 = viewObject(1, kWeaponView);
    moveTo(1, 1, weapon1.transform().position());
    EXPECT_EQ(childAt(*soldierOf(1, 1), "3/3/0/0/0/0")->transform().childCount(), 0);
    press(1, pickButton(weapon1));
    room.steps(5);
    EXPECT_EQ(placeIn(0, kWeaponView, 0), "hand");
    EXPECT_EQ(placeIn(1, kWeaponView, 0), "hand");

    // Forged messages from client 1: take it, drop it, holster it on the other's soldier.
    rpc(1, weapon1, names::net::setparent);
    rpc(1, weapon1, names::net::setparentnull);
    rpc(1, *soldierOf(1, 0), names::net::back1);
    room.steps(10);
    for (int w : {0, 1}) {
        EXPECT_EQ(placeIn(w, kWeaponView, 0), "hand") << "client " << w;
        EXPECT_EQ(soldierOf(w, 1)->getComponent<HaveWeapon>()->Hand->childCount(), 0) << "client " << w;
    }
    EXPECT_TRUE(log.contains("is held by another soldier"));
    EXPECT_TRUE(log.contains("does not hold it"));
    EXPECT_TRUE(log.contains("does not control it"));

    // Its holder's own moves still go through: holster, then drop from the back.
    room.with(0, [&] { soldierOf(0, 0)->getComponent<HaveWeapon>()->Ammo_weapon1(); });
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(1, kWeaponView, 0) == "back1"; }));
    press(0, pickButton(weapon0));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(1, kWeaponView, 0) == "world"; }));
    EXPECT_EQ(placeIn(0, kWeaponView, 0), "world");
    EXPECT_FALSE(soldierOf(1, 0)->getComponent<HaveWeapon>()->Weapon);

    // Now client 1 can take it, and client 0 sees it on client 1's soldier.
    moveTo(1, 1, weapon1.transform().position());
    press(1, pickButton(weapon1));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(1, kWeaponView, 1) == "hand"; }));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(0, kWeaponView, 1) == "hand"; }));
    // A map weapon belongs to the master until someone holds it; then its holder fires it.
    EXPECT_TRUE(weapon1.getComponent<NetworkView>()->isMine());
    EXPECT_FALSE(weapon0.getComponent<NetworkView>()->isMine());
    EXPECT_EQ(weapon0.getComponent<NetworkView>()->ownerActor(), room.client(1).localActor());
}

TEST_F(PickupRoom, CrateCarriedIntoTheStoreIsCountedEverywhereAndReplacedOnce) {
    // Client 1 (not the master) carries the crate.
    moveTo(1, 1, kCrateAt);
    GameObject& crate1 = viewObject(1, kCrateView);
    press(1, crateButton(crate1));
    ASSERT_TRUE(room.stepUntil([&] { return placeOf(crate1, *soldierOf(1, 1)->getComponent<HaveWeapon>()) == "carry"; }));
    ASSERT_TRUE(room.stepUntil([&] {
        return placeOf(viewObject(0, kCrateView), *soldierOf(0, 1)->getComponent<HaveWeapon>()) == "carry";
    })) << "seen in the carrier's arms on the master too";

    // Client 0 cannot put it down for client 1.
    rpc(0, viewObject(0, kCrateView), names::net::drop_enter2);
    room.steps(5);
    EXPECT_EQ(placeOf(crate1, *soldierOf(1, 1)->getComponent<HaveWeapon>()), "carry");

    auto freshCrates = [&](int w) {
        int n = 0;
        for (GameObject* o : room.world(w).scene().objects())
            if (o->name() == "Crate Ammo12.5" && !o->isDestroyed()) ++n;
        return n;
    };
    ASSERT_EQ(freshCrates(0), 1);
    ASSERT_EQ(freshCrates(1), 1);
    // The carrier walks to the bed on both screens (the soldier's own stream does this in play).
    moveTo(1, 1, kAtTheBed);
    moveTo(0, 1, kAtTheBed);
    room.steps(10);
    for (int w : {0, 1}) {
        auto* store = room.world(w).scene().findObjectOfType<MAKZEN_DAKERA1>();
        EXPECT_EQ(store->AmmoGO, 25) << "client " << w;
        EXPECT_EQ(freshCrates(w), 1) << "client " << w << ": one used up, one fresh in the whole room";
    }
}

TEST_F(PickupRoom, TwoPicksInTheSameMomentSettleOnOneHolderEverywhere) {
    // Both soldiers stand at the weapon and at the crate, each on its own screen.
    moveTo(0, 0, kWeaponAt);
    moveTo(1, 1, kWeaponAt);
    GameObject& weapon0 = viewObject(0, kWeaponView);
    GameObject& weapon1 = viewObject(1, kWeaponView);
    press(0, pickButton(weapon0));
    press(1, pickButton(weapon1));
    EXPECT_NE(placeIn(1, kWeaponView, 1), "hand") << "no one holds it before the server has ordered the takes";
    room.steps(10);
    // The first take in the server's order (client 0's) holds on both screens.
    for (int w : {0, 1}) {
        EXPECT_EQ(placeIn(w, kWeaponView, 0), "hand") << "client " << w;
        EXPECT_EQ(soldierOf(w, 1)->getComponent<HaveWeapon>()->Hand->childCount(), 0) << "client " << w;
        EXPECT_FALSE(soldierOf(w, 1)->getComponent<HaveWeapon>()->Weapon) << "client " << w;
    }
    EXPECT_FALSE(pickOf(weapon1).pick);
    EXPECT_EQ(pickOf(weapon1).PickButtonPrefab->transform().parent(), pickOf(weapon1).canvestobackBUTTON.get());
    EXPECT_FLOAT_EQ(soldierOf(1, 1)->getComponent<Animator>()->getLayerWeight(names::anim::WeaponLayer), 0);

    moveTo(0, 0, kCrateAt);
    moveTo(1, 1, kCrateAt);
    press(0, crateButton(viewObject(0, kCrateView)));
    press(1, crateButton(viewObject(1, kCrateView)));
    room.steps(10);
    for (int w : {0, 1}) {
        EXPECT_EQ(placeOf(viewObject(w, kCrateView), *soldierOf(w, 0)->getComponent<HaveWeapon>()), "carry") << w;
        EXPECT_FALSE(soldierOf(w, 1)->getComponent<HaveWeapon>()->I_Have_Ammo) << "client " << w;
    }
    EXPECT_FLOAT_EQ(soldierOf(1, 1)->getComponent<Animator>()->getLayerWeight(names::anim::CrateLayer), 0);
}
