// Two game clients against the real korvane-server over UDP on 127.0.0.1, one of them through
// the lossy proxy slowed to a poor mobile link: a look pickup acts for the room, and two players
// pressing for the same weapon and the same crate in one frame end with one holder on every
// screen, however late the slow one's messages come.

#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "pickup/PickUpWeapon.h"
#include "tests/pickup/PickupRoomScene.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UdpProxy.h"
#include "tests/support/UdpRoom.h"
#include "tests/support/RoomSoldiers.h"

using namespace kv;
using namespace kv::test;

namespace {

class PickupOverUdp : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        registerPickupTestContent();
        BuildList::set(kPickupRoomScene, "pickup room", buildPickupRoomScene);
        std::string err;
        ASSERT_TRUE(server.start(KORVANE_SERVER_PATH, {}, &err)) << err;
        // 150 ms each way with 50 ms of jitter, and a datagram in fifty lost.
        proxy = std::make_unique<UdpProxy>(static_cast<std::uint16_t>(server.port()), LinkFaults{0.02, 150, 50, 0});
        ASSERT_NE(proxy->port(), 0);
        room = std::make_unique<UdpRoom>(
            std::vector<std::string>{server.address(), "127.0.0.1:" + std::to_string(proxy->port())});
        for (int i = 0; i < room->size(); ++i) room->world(i).loadSceneNow(kPickupRoomScene);
        ASSERT_TRUE(room->joinAll("pickups"));
        for (int i = 0; i < room->size(); ++i)
            room->with(i, [&] {
                room->client(i).instantiate(kTestSoldier, {static_cast<float>(i) * 5, 0, -30}, Quat::identity());
            });
        ASSERT_TRUE(room->stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
    }
    void TearDown() override {
        room.reset();
        Settings::deleteAll();
    }

    GameObject* soldierOf(int world, int owner) { return test::soldierOf(*room, world, owner); }
    GameObject& viewObject(int world, int viewId) { return room->client(world).findView(viewId)->gameObject(); }
    HaveWeapon& have(int world, int owner) { return *soldierOf(world, owner)->getComponent<HaveWeapon>(); }
    // Both screens put soldier `owner` at `at` (in play its own stream does this).
    void bothMove(int owner, const Vec3& at) {
        for (int w : {0, 1}) room->with(w, [&] { soldierOf(w, owner)->transform().setPosition(at); });
        room->steps(3);
    }
    // The soldier (0 or 1) that holds the item on client `world` by `place`; -1 for none.
    int holderIn(int world, int viewId, const char* place) {
        int found = -1;
        for (int owner : {0, 1})
            if (placeOf(viewObject(world, viewId), have(world, owner)) == place) found = found < 0 ? owner : 2;
        return found;
    }

    ServerProcess server;
    std::unique_ptr<UdpProxy> proxy;
    std::unique_ptr<UdpRoom> room;
};

} // namespace

TEST_F(PickupOverUdp, TwoPlayersPressingForOneItemOverASlowLinkEndWithOneHolderEverywhere) {
    for (int owner : {0, 1}) bothMove(owner, kWeaponAt);
    for (int w : {0, 1}) room->with(w, [&] { pickButton(viewObject(w, kWeaponView)).onClick.invoke(); });
    ASSERT_TRUE(room->stepUntil([&] { return holderIn(0, kWeaponView, "hand") >= 0 && holderIn(1, kWeaponView, "hand") >= 0; }));
    // The slow link's late messages have come once both screens agree and keep agreeing.
    auto agreed = [&](int viewId, const char* place, auto loserEmpty) {
        const int one = holderIn(0, viewId, place);
        return (one == 0 || one == 1) && holderIn(1, viewId, place) == one && loserEmpty(0, 1 - one) && loserEmpty(1, 1 - one);
    };
    room->stepUntilSteady([&] {
        return agreed(kWeaponView, "hand", [&](int w, int loser) { return have(w, loser).Hand->childCount() == 0; });
    }, 1.0);
    const int holder = holderIn(0, kWeaponView, "hand");
    ASSERT_TRUE(holder == 0 || holder == 1) << "one soldier holds the weapon";
    EXPECT_EQ(holderIn(1, kWeaponView, "hand"), holder) << "the same one on both screens";
    for (int w : {0, 1}) EXPECT_EQ(have(w, 1 - holder).Hand->childCount(), 0) << "client " << w;

    // The crate, the other one first this time.
    for (int owner : {0, 1}) bothMove(owner, kCrateAt);
    for (int w : {1, 0}) room->with(w, [&] { crateButton(viewObject(w, kCrateView)).onClick.invoke(); });
    ASSERT_TRUE(room->stepUntil([&] { return holderIn(0, kCrateView, "carry") >= 0 && holderIn(1, kCrateView, "carry") >= 0; }));
    room->stepUntilSteady([&] {
        return agreed(kCrateView, "carry", [&](int w, int loser) { return !have(w, loser).I_Have_Ammo; });
    }, 1.0);
    const int carrier = holderIn(0, kCrateView, "carry");
    ASSERT_TRUE(carrier == 0 || carrier == 1);
    EXPECT_EQ(holderIn(1, kCrateView, "carry"), carrier);
    for (int w : {0, 1}) EXPECT_FALSE(have(w, 1 - carrier).I_Have_Ammo) << "client " << w;
}

TEST_F(PickupOverUdp, ALookPickupOverTheRealServerIsSeenByTheOtherPlayer) {
    // The slow client grabs the weapon it looks at, then lets it go away from its map spot.
    auto look = [&](int world) -> PickUpWeapon& { return *soldierOf(world, 1)->getComponent<PickUpWeapon>(); };
    room->with(1, [&] {
        look(1).canGrab = true;
        look(1).wp = &viewObject(1, kGrabView);
        look(1).PickUp();
    });
    ASSERT_TRUE(room->stepUntil([&] {
        return viewObject(0, kGrabView).transform().parent() == look(0).equipPosition.get() &&
               viewObject(1, kGrabView).transform().parent() == look(1).equipPosition.get();
    })) << "in its hand on both screens";
    const Vec3 dropAt{30, 0, -5};
    bothMove(1, dropAt);
    room->with(1, [&] { look(1).Drop(); });
    ASSERT_TRUE(room->stepUntil([&] { return !viewObject(0, kGrabView).transform().parent(); }));
    // Its place comes by the owner's stream, which a slow link delivers when it can.
    room->stepUntil([&] {
        for (int w : {0, 1})
            if ((viewObject(w, kGrabView).transform().position() - dropAt).magnitude() >= 3.f) return false;
        return true;
    });
    for (int w : {0, 1})
        EXPECT_LT((viewObject(w, kGrabView).transform().position() - dropAt).magnitude(), 3.f) << "client " << w;
}
