// Two clients in one room: a pickup made by one is seen on both; the other's buttons and forged
// messages cannot take, drop or move it; a crate carried into a store is counted on every
// client and replaced once in the room.
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "pickup/MAKZEN_DAKERA1.h"
#include "pickup/PickUpWeapon.h"
#include "pickup/PickupCommon.h"
#include "tests/pickup/PickupRoomScene.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/RoomSoldiers.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kScene = kPickupRoomScene;

class PickupRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        registerPickupTestContent();
        BuildList::set(kScene, "pickup room", buildPickupRoomScene);
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kScene);
        // Clients 0 and 1 play; client 2 is connected and joins when a test says so.
        for (int i = 0; i < room.size(); ++i) room.client(i).connectLoopback(room.hub());
        ASSERT_TRUE(room.stepUntil([&] { return room.client(2).isConnected(); }));
        room.client(0).createRoom("pickups", {});
        ASSERT_TRUE(room.stepUntil([&] { return room.client(0).inRoom(); }));
        room.client(1).joinRoom("pickups");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(0).roomPlayerCount() == 2 && room.client(1).inRoom(); }));
        for (int i : {0, 1})
            room.with(i, [&] {
                room.client(i).instantiate(kTestSoldier, {static_cast<float>(i) * 5, 0, -30}, Quat::identity());
            });
        ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
    }
    void TearDown() override { Settings::deleteAll(); }

    // The soldier of client `owner` as client `world` sees it.
    GameObject* soldierOf(int world, int owner) { return test::soldierOf(room, world, owner); }
    GameObject& viewObject(int world, int viewId) { return room.client(world).findView(viewId)->gameObject(); }
    void moveTo(int world, int owner, const Vec3& at) {
        room.with(world, [&] { soldierOf(world, owner)->transform().setPosition(at); });
        room.steps(3);
    }
    std::string placeIn(int world, int viewId, int owner) {
        return placeOf(viewObject(world, viewId), *soldierOf(world, owner)->getComponent<HaveWeapon>());
    }
    void rpcTo(int world, GameObject& target, const char* op, RpcTarget to) {
        room.with(world, [&] { target.getComponent<NetworkView>()->rpc(op, to); });
    }
    void rpc(int world, GameObject& target, const char* op) {
        room.with(world, [&] { target.getComponent<NetworkView>()->rpc(op, RpcTarget::All); });
    }
    void press(int world, Button& b) {
        room.with(world, [&] { b.onClick.invoke(); });
    }

    LoopbackRoom room{3};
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
    // The master made the fresh one for the room: it stays when the master leaves.
    room.client(0).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).isMasterClient(); }));
    room.steps(3);
    EXPECT_EQ(freshCrates(1), 1);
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

TEST_F(PickupRoom, ALookPickupActsForTheRoomAndItsDropStaysWhereItFell) {
    LogCapture log;
    auto look = [&](int world, int owner) -> PickUpWeapon& { return *soldierOf(world, owner)->getComponent<PickUpWeapon>(); };
    auto heldBy = [&](int world, int owner) {
        return viewObject(world, kGrabView).transform().parent() == look(world, owner).equipPosition.get();
    };
    auto grab = [&](int world) {
        room.with(world, [&] {
            PickUpWeapon& mine = look(world, world);
            mine.canGrab = true;  // the look ray found it (its own test covers the ray)
            mine.wp = &viewObject(world, kGrabView);
            mine.PickUp();
        });
    };
    // Client 1 (not the master) grabs the weapon; client 0 grabs it a frame later.
    grab(1);
    EXPECT_FALSE(heldBy(1, 1)) << "the grab comes back in the server's order first";
    room.step();
    grab(0);
    ASSERT_TRUE(room.stepUntil([&] { return heldBy(1, 1) && heldBy(0, 1); })) << "seen in its hand on both";
    room.steps(5);
    EXPECT_FALSE(heldBy(0, 0)) << "the later grab found it held";
    EXPECT_FALSE(look(0, 0).currentWeapon);
    EXPECT_TRUE(log.contains("is held already"));
    EXPECT_TRUE(viewObject(1, kGrabView).getComponent<NetworkView>()->isMine()) << "its holder fires it";
    EXPECT_TRUE(look(1, 1).droppp->activeSelf());
    EXPECT_FALSE(look(0, 1).droppp->activeSelf()) << "the holder's buttons are on its own screen only";

    // A forged drop from client 0 changes nothing; the holder's own moves reach the room.
    room.with(0, [&] { soldierOf(0, 1)->getComponent<NetworkView>()->rpc("dropWeapon", RpcTarget::All); });
    room.steps(5);
    EXPECT_TRUE(heldBy(0, 1) && heldBy(1, 1));
    EXPECT_TRUE(log.contains("does not control it"));
    room.with(1, [&] { look(1, 1).back(); });
    ASSERT_TRUE(room.stepUntil([&] { return look(0, 1).equipPosition->parent() == look(0, 1).Back.get(); }));

    // It falls where its holder stands on every screen, and stays there.
    const Vec3 dropAt{30, 0, -5};
    moveTo(1, 1, dropAt);
    moveTo(0, 1, dropAt);
    room.with(1, [&] { look(1, 1).Drop(); });
    ASSERT_TRUE(room.stepUntil([&] { return !viewObject(0, kGrabView).transform().parent(); }));
    EXPECT_FALSE(viewObject(1, kGrabView).transform().parent());
    room.steps(60);
    for (int w : {0, 1}) {
        const Vec3 at = viewObject(w, kGrabView).transform().position();
        EXPECT_LT((at - dropAt).magnitude(), 3.f) << "client " << w;
        EXPECT_GT((at - kGrabAt).magnitude(), 10.f) << "client " << w << ": not back at its map spot";
    }
}

// The store's copies agree on its stock: only the client that controls the store's vehicle
// (here the master, the vehicle being a scene view) counts a crate, and the others follow the
// stock it streams, whatever their own copy of the crate touched.
TEST_F(PickupRoom, OnlyTheStoresOwnerCountsACrateAndTheOthersFollowItsStock) {
    LogCapture log;
    moveTo(1, 1, kCrateAt);
    press(1, crateButton(viewObject(1, kCrateView)));
    ASSERT_TRUE(room.stepUntil([&] {
        return placeOf(viewObject(0, kCrateView), *soldierOf(0, 1)->getComponent<HaveWeapon>()) == "carry";
    }));
    auto stock = [&](int w) { return room.world(w).scene().findObjectOfType<MAKZEN_DAKERA1>()->AmmoGO; };
    // On the carrier's screen the crate reaches the bed first: that client does not own the store.
    moveTo(1, 1, kAtTheBed);
    room.steps(10);
    EXPECT_EQ(stock(0), 0);
    EXPECT_EQ(stock(1), 0) << "a copy that does not own the store counts nothing";
    // Nor can it tell the master a crate went in.
    rpcTo(1, viewObject(1, kCrateView), names::net::CrateTakenIn, RpcTarget::MasterClient);
    room.steps(5);
    EXPECT_TRUE(room.client(0).findView(kCrateView)) << "the crate is still in the room";
    EXPECT_TRUE(log.contains("does not control a store for it"));

    moveTo(0, 1, kAtTheBed);
    ASSERT_TRUE(room.stepUntil([&] { return stock(0) == 25 && stock(1) == 25; })) << "the owner's count, on both";
    room.steps(30);
    EXPECT_EQ(stock(1), 25) << "counted once";
    EXPECT_FALSE(room.client(1).findView(kCrateView)) << "the crate left the room";

    // Client 1 drives the truck now (its seat makes it the vehicle's owner on every client) and
    // brings the fresh crate: it counts, and the master removes the crate and makes the next.
    for (int w : {0, 1})
        room.client(w).findView(kCarView)->ownerFollows = soldierOf(w, 1)->getComponent<NetworkView>();
    auto freshCrate = [&](int w) -> GameObject* {
        for (GameObject* o : room.world(w).scene().objects())
            if (o->name() == "Crate Ammo12.5" && !o->isDestroyed() && o->getComponent<NetworkView>()->viewId != kCrateView) return o;
        return nullptr;
    };
    ASSERT_TRUE(room.stepUntil([&] { return freshCrate(0) && freshCrate(1); }));
    const int fresh = freshCrate(1)->getComponent<NetworkView>()->viewId;
    moveTo(1, 1, freshCrate(1)->transform().position());
    press(1, crateButton(*freshCrate(1)));
    ASSERT_TRUE(room.stepUntil([&] { return placeOf(viewObject(1, fresh), *soldierOf(1, 1)->getComponent<HaveWeapon>()) == "carry"; }));
    moveTo(1, 1, kAtTheBed + Vec3{0, 0, 0.3f});
    ASSERT_TRUE(room.stepUntil([&] { return stock(0) == 50 && stock(1) == 50; })) << "the new owner's count, on both";
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(1).findView(fresh) && freshCrate(0) && freshCrate(1); }))
        << "the master removed it and made the next";
    int crates = 0;
    for (GameObject* o : room.world(0).scene().objects()) crates += o->name() == "Crate Ammo12.5" && !o->isDestroyed();
    EXPECT_EQ(crates, 1);
}

// A player who joins while the battle goes on sees what every soldier carries where it is
// carried, not at the map spots, and the carriers' later moves reach it as they reach the others.
TEST_F(PickupRoom, ALateJoinerSeesWhatEverySoldierCarries) {
    moveTo(0, 0, kWeaponAt);
    press(0, pickButton(viewObject(0, kWeaponView)));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(1, kWeaponView, 0) == "hand"; }));
    room.with(0, [&] { soldierOf(0, 0)->getComponent<HaveWeapon>()->Ammo_weapon1(); });  // onto back slot 1
    moveTo(1, 1, kCrateAt);
    press(1, crateButton(viewObject(1, kCrateView)));
    room.with(1, [&] {
        PickUpWeapon& look = *soldierOf(1, 1)->getComponent<PickUpWeapon>();
        look.canGrab = true;
        look.wp = &viewObject(1, kGrabView);
        look.PickUp();
    });
    ASSERT_TRUE(room.stepUntil([&] {
        return placeIn(1, kWeaponView, 0) == "back1" &&
               placeOf(viewObject(0, kCrateView), *soldierOf(0, 1)->getComponent<HaveWeapon>()) == "carry" &&
               soldierOf(0, 1)->getComponent<PickUpWeapon>()->currentWeapon;
    }));

    room.client(2).joinRoom("pickups");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 0) && soldierOf(2, 1); }));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(2, kWeaponView, 0) == "back1"; })) << "the weapon on its back";
    EXPECT_EQ(soldierOf(2, 0)->getComponent<HaveWeapon>()->Weapon, &viewObject(2, kWeaponView));
    EXPECT_EQ(placeOf(viewObject(2, kCrateView), *soldierOf(2, 1)->getComponent<HaveWeapon>()), "carry") << "the crate in its arms";
    EXPECT_EQ(viewObject(2, kGrabView).transform().parent(), soldierOf(2, 1)->getComponent<PickUpWeapon>()->equipPosition.get())
        << "the grabbed weapon in its hand";
    for (int w : {0, 1}) EXPECT_EQ(placeIn(w, kWeaponView, 0), "back1") << "client " << w << " unchanged";

    // The holder draws and drops it: the joiner follows.
    rpc(0, *soldierOf(0, 0), names::net::front1);  // its "Weapon 1" button
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(2, kWeaponView, 0) == "hand"; }));
    press(0, pickButton(viewObject(0, kWeaponView)));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(2, kWeaponView, 0) == "world"; }));
}

// A weapon taken by kind at the soldier ("PWeapon") reaches a joiner on its holder too, and the
// holder's later moves find it there.
TEST_F(PickupRoom, ALateJoinerSeesAWeaponTakenByKindAndFollowsItsMoves) {
    ScriptedInput input(room.world(0));
    moveTo(0, 0, kPWeaponAt);
    input.tap(names::input::Pick);
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(1, kPWeaponView, 0) == "hand"; }));
    room.client(2).joinRoom("pickups");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 0) && placeIn(2, kPWeaponView, 0) == "hand"; }));
    input.tap(names::input::weapon1);  // onto the back
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(2, kPWeaponView, 0) == "back1"; }));
    EXPECT_EQ(placeIn(1, kPWeaponView, 0), "back1");
}

// What a joiner sees of the carried weapons besides where they hang: the weapon on a soldier's
// heavy-weapon mount, each carried weapon's magazine and reserve as the room has them (not a
// full gun), and the vehicle store's stock as it stands (not every crate brought so far again).
TEST_F(PickupRoom, ALateJoinerSeesTheHeavyMountTheRoundsAndTheStoresStock) {
    auto gun = [&](int w, int view) -> Weapon& { return *viewObject(w, view).getComponent<Weapon>(); };
    auto store = [&](int w) -> MAKZEN_DAKERA1& { return *room.world(w).scene().findObjectOfType<MAKZEN_DAKERA1>(); };
    // Client 1 (not the master) carries the M4 on its back; the master grabs the pistol.
    moveTo(1, 1, kWeaponAt);
    press(1, pickButton(viewObject(1, kWeaponView)));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(0, kWeaponView, 1) == "hand"; }));
    room.with(1, [&] { soldierOf(1, 1)->getComponent<HaveWeapon>()->Ammo_weapon1(); });
    room.with(0, [&] {
        PickUpWeapon& look = *soldierOf(0, 0)->getComponent<PickUpWeapon>();
        look.canGrab = true;
        look.wp = &viewObject(0, kGrabView);
        look.PickUp();
    });
    ASSERT_TRUE(room.stepUntil([&] {
        return placeIn(0, kWeaponView, 1) == "back1" && soldierOf(1, 0)->getComponent<PickUpWeapon>()->currentWeapon;
    }));
    // Both have been fired and reloaded, the same on every screen; client 1's soldier wears the
    // "PWeapon" M16 on its heavy-weapon mount.
    for (int w : {0, 1})
        room.with(w, [&] {
            gun(w, kWeaponView).currentAmmo = 7;
            gun(w, kWeaponView).AmmunitionStore = 13;
            gun(w, kGrabView).currentAmmo = 2;
            gun(w, kGrabView).AmmunitionStore = 0;
            GameObject& heavy = viewObject(w, kPWeaponView);
            pickup::placeOnMount(heavy, *soldierOf(w, 1)->getComponent<HaveWeapon>()->Hand_Heavyweapon);
            heavy.getComponent<Rigidbody>()->setKinematic(true);
        });
    // A crate goes into the truck's store (25 rounds) and its guns have taken 10 since.
    moveTo(1, 1, kCrateAt);
    press(1, crateButton(viewObject(1, kCrateView)));
    ASSERT_TRUE(room.stepUntil([&] {
        return placeOf(viewObject(0, kCrateView), *soldierOf(0, 1)->getComponent<HaveWeapon>()) == "carry";
    }));
    moveTo(0, 1, kAtTheBed);
    ASSERT_TRUE(room.stepUntil([&] { return store(0).AmmoGO == 25 && store(1).AmmoGO == 25; }));
    for (int w : {0, 1}) room.with(w, [&] { store(w).take(10); });

    room.client(2).joinRoom("pickups");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 0) && soldierOf(2, 1); }));
    ASSERT_TRUE(room.stepUntil([&] { return placeIn(2, kWeaponView, 1) == "back1"; }));
    room.steps(20);
    EXPECT_EQ(viewObject(2, kPWeaponView).transform().parent(), soldierOf(2, 1)->getComponent<HaveWeapon>()->Hand_Heavyweapon.get())
        << "the weapon on the heavy-weapon mount";
    EXPECT_TRUE(soldierOf(2, 1)->getComponent<HaveWeapon>()->I_Have_Weapon);
    EXPECT_EQ(gun(2, kWeaponView).currentAmmo, 7);
    EXPECT_EQ(gun(2, kWeaponView).AmmunitionStore, 13);
    EXPECT_EQ(gun(2, kGrabView).currentAmmo, 2) << "the master's grabbed weapon";
    EXPECT_EQ(gun(2, kGrabView).AmmunitionStore, 0);
    EXPECT_EQ(store(2).AmmoGO, 15) << "the stock as it stands";
    // A copy that starts only now (taken up later) keeps the magazine it was told.
    room.with(2, [&] { gun(2, kWeaponView).setEnabled(true); });
    room.steps(2);
    EXPECT_EQ(gun(2, kWeaponView).currentAmmo, 7);
    for (int w : {0, 1}) EXPECT_EQ(store(w).AmmoGO, 15) << "client " << w;

    // The rounds are the owner's word only.
    LogCapture log;
    room.with(2, [&] {
        viewObject(2, kWeaponView).getComponent<NetworkView>()->rpc(names::net::Rounds, RpcTarget::All,
                                                                    {Value(99), Value(99)});
    });
    room.steps(5);
    for (int w : {0, 1, 2}) EXPECT_EQ(gun(w, kWeaponView).currentAmmo, 7) << "client " << w;
    EXPECT_TRUE(log.contains("does not control it"));
}
