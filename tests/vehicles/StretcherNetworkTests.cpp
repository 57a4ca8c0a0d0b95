// Two clients in one room with the ambulance: a player who is not the master lies down on the
// stretcher and the other client sees its soldier lie there and get up again; the other's
// soldier cannot take the stretcher meanwhile; forged and repeated stretcher messages change
// nothing.
#include "content/MedicalContent.h"
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/vehicles/VehicleFixture.h"
#include "tests/support/RoomSoldiers.h"
#include "vehicles/Player_Embalnce.h"

using namespace kv;
using namespace kv::test;

namespace {

// Runs two clients in a loopback room, each with its own world and its own copy of the ambulance,
// and checks that lying down and getting up on one shows correctly on the other. A tap acts in the
// tapping client's world, and the other world follows through messages, so the tests step the room
// until the change arrives before they assert on it. The helpers take a world and an owner:
// soldierOf(0, 1) is client 1's soldier as client 0 sees it. Work on behalf of one client goes
// through room.with.
constexpr int kScene = 93;
constexpr int kFirstView = 100;
constexpr Vec3 kAmbulanceAt{0, 0, 20};

// Both worlds run this same builder, so a given view gets the same number in each: the first found
// is 100, the next 101. Messages between the clients rely on that match.
void buildRoomScene(Scene& s) {
    buildVehicleField(s);
    int id = kFirstView;
    s.instantiateWith(*Templates::find(content::medical::kAmbulance), kAmbulanceAt, Quat::identity(), nullptr,
                      [&](GameObject& root) {
                          for (NetworkView* v : root.getComponentsInChildren<NetworkView>(true)) v->viewId = id++;
                      });
}

class StretcherRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        // Registration must come before the scenes load, because the builder looks up the
        // ambulance's template.
        content::registerAll();
        BuildList::set(kScene, "stretcher room", buildRoomScene);
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kScene);
        ASSERT_TRUE(room.joinAll("stretcher"));
        for (int i = 0; i < room.size(); ++i) {
            inputs.push_back(std::make_unique<ScriptedInput>(room.world(i)));
            room.with(i, [&] {
                // Client 0's soldier starts at x = -10 and client 1's at x = -15, apart from each
                // other and far from the ambulance at z = 20.
                room.client(i).instantiate(names::skin::fallback, {-10.0f - 5.0f * static_cast<float>(i), 0, 0},
                                           Quat::identity());
            });
        }
        // Waits for the crossed copies, each client's view of the other's soldier, since these
        // arrive over the room.
        ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
        for (int i = 0; i < room.size(); ++i)
            room.with(i, [&] { soldierOf(i, i)->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
        room.steps(60);
    }
    void TearDown() override { Settings::deleteAll(); }

    GameObject* soldierOf(int world, int owner) { return test::soldierOf(room, world, owner); }
    GameObject& ambulance(int world) { return *room.world(world).scene().find(content::medical::kAmbulance); }
    Player_Embalnce& stretcher(int world) {
        return *ambulance(world).transform().getChild(content::medical::kStretcherChild)->gameObject().getComponent<Player_Embalnce>();
    }
    // Client `world` puts its own soldier behind the tailgate, in the stretcher's volume.
    void toStretcher(int world) {
        room.with(world, [&] {
            GameObject* s = soldierOf(world, world);
            const Vec3 v = stretcher(world).transform().position();
            // Stops the body first, so that leftover speed does not carry it out of the volume
            // during the steps below.
            s->getComponent<Rigidbody>()->setVelocity(Vec3{});
            s->transform().setPosition({v.x, 0.05f, v.z - 0.9f});
        });
        room.steps(4);
    }
    void tap(int world, const char* button) {
        inputs[static_cast<std::size_t>(world)]->tap(button);
        room.steps(3);
    }
    // Compares with the anchor in the same world, since each world has its own ambulance. A
    // soldier that is absent there counts as not lying.
    bool liesOn(int world, int owner) {
        GameObject* s = soldierOf(world, owner);
        return s && s->transform().parent() == stretcher(world).Car.get();
    }
    int soldierView(int owner) { return soldierOf(owner, owner)->getComponent<NetworkView>()->viewId; }

    // Declared before the inputs, which are built on its worlds: members are destroyed in reverse
    // order, so the inputs go first.
    LoopbackRoom room{2};
    std::vector<std::unique_ptr<ScriptedInput>> inputs;
};

} // namespace

TEST_F(StretcherRoom, BothClientsSeeOneLayDownAndOneGetUp) {
    // Makes sure that client 1, who lies down first, is not the master.
    ASSERT_TRUE(room.client(0).isMasterClient());
    toStretcher(1);
    tap(1, names::input::HelalSet);
    ASSERT_TRUE(stretcher(1).InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return liesOn(0, 1); })) << "client 0 sees client 1's soldier lie down";
    // Kept for the checks after getting up, which must find this same copy restored.
    GameObject* copy = soldierOf(0, 1);
    EXPECT_TRUE(copy->getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(stretcher(0).Box->enabled());
    EXPECT_TRUE(copy->getComponent<Animator>()->getBool(names::anim::getSetEmblance));
    EXPECT_NE(copy->getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_FALSE(stretcher(0).InTheCar) << "client 0's own soldier does not lie there";

    // Client 0's soldier at the same stretcher cannot take it.
    toStretcher(0);
    tap(0, names::input::HelalSet);
    // Gives a wrongly sent message time to reach the other client before the checks that nothing
    // moved.
    room.steps(5);
    EXPECT_FALSE(stretcher(0).InTheCar);
    EXPECT_EQ(soldierOf(0, 0)->transform().parent(), nullptr);
    EXPECT_TRUE(liesOn(0, 1));
    EXPECT_TRUE(liesOn(1, 1));

    tap(1, names::input::HelalSet);
    ASSERT_FALSE(stretcher(1).InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));
    EXPECT_FALSE(copy->getComponent<Animator>()->getBool(names::anim::getSetEmblance));
    EXPECT_TRUE(stretcher(0).Box->enabled());
    EXPECT_EQ(copy->getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_FALSE(liesOn(1, 1));
}

TEST_F(StretcherRoom, ForgedAndRepeatedStretcherMessagesChangeNothing) {
    LogCapture log;
    // A genuine view id, so the false claims below are wrong only in who sends them.
    const int soldier1 = soldierView(1);
    // Client 0 claims client 1's soldier lay down.
    room.with(0, [&] {
        stretcher(0).getComponent<NetworkView>()->rpc(names::net::enterer, RpcTarget::Others, {Value(soldier1)});
    });
    room.steps(5);
    EXPECT_FALSE(liesOn(1, 1));
    // The message went to the others only, so the sender's own world must be unchanged too.
    EXPECT_FALSE(liesOn(0, 1));
    EXPECT_TRUE(log.contains("names a soldier its sender does not control"));

    // The owner's own messages, sent twice, lie the copy down once and stand it up once.
    toStretcher(1);
    tap(1, names::input::HelalSet);
    ASSERT_TRUE(room.stepUntil([&] { return liesOn(0, 1); }));
    room.with(1, [&] {
        stretcher(1).getComponent<NetworkView>()->rpc(names::net::enterer, RpcTarget::Others, {Value(soldier1)});
    });
    room.steps(5);
    EXPECT_TRUE(liesOn(0, 1));
    // The parent alone would look the same after a second lie-down; an extra joint would give it
    // away.
    EXPECT_EQ(static_cast<int>(soldierOf(0, 1)->getComponents<ConfigurableJoint>().size()), 1) << "one joint";
    tap(1, names::input::HelalSet);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));
    room.with(1, [&] {
        stretcher(1).getComponent<NetworkView>()->rpc(names::net::exittt, RpcTarget::Others, {Value(soldier1)});
    });
    room.steps(5);
    // The repeated message arrives when the soldier is already up, and must leave both it and the
    // stretcher's box as they were.
    EXPECT_EQ(soldierOf(0, 1)->transform().parent(), nullptr);
    EXPECT_TRUE(stretcher(0).Box->enabled());
    // Client 0 claims client 1's soldier got up while it lies: it stays.
    tap(1, names::input::HelalSet);
    ASSERT_TRUE(room.stepUntil([&] { return liesOn(0, 1); }));
    room.with(0, [&] {
        stretcher(0).getComponent<NetworkView>()->rpc(names::net::exittt, RpcTarget::Others, {Value(soldier1)});
    });
    room.steps(5);
    // Checked in client 1's world, the one that receives the claim and owns the soldier.
    EXPECT_TRUE(liesOn(1, 1));
    EXPECT_TRUE(stretcher(1).InTheCar);
}
