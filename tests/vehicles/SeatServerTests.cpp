// Two game clients in one room of the real korvane-server (a child process on a free port of
// 127.0.0.1, ended by its pid): the player who is not the master drives a truck, mans its gun
// and shoots a tyre of the other truck; the master's client sees the seat taken, the truck
// move, the same rounds and the same damage, and the tyre goes flat on both.
#include <gtest/gtest.h>


#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "combat/Weapon.h"
#include "combat/roat_Left_Right.h"
#include "combat/roat_UP_Down.h"
#include "engine/core/BuildList.h"
#include "engine/core/Mathf.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/WheelCollider.h"
#include "tests/server/RealServer.h"
#include "tests/support/RoomSoldiers.h"
#include "tests/support/UdpRoom.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/car_weapon1.h"
#include "vehicles/healthofwheel.h"
#include "pickup/weaponPick.h"
#include "engine/ui/Button.h"
#include "engine/core/Messages.h"
#include "vehicles/healtglass.h"
#include "vehicles/glassUpDown.h"
#include "vehicles/glassManager.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kScene = 93;
constexpr int kDrivenTruckView = 100;
constexpr int kTargetTruckView = 200;
constexpr int kRifleView = 600;
constexpr Vec3 kRifleAt{-25, 0.15f, 8};
// Every wait is bounded twice: in frames and in seconds of the wall clock (a loaded machine
// delivers the server's packets some frames later).
constexpr int kMaxFrames = 1500;
constexpr double kMaxSeconds = 60;

void buildRoomScene(Scene& s) {
    buildVehicleField(s);
    VehicleSettings::setControllerType(CarControllerType::Mobile);
    auto place = [&s](int firstView, const Vec3& at, const Quat& rot) {
        int id = firstView;
        s.instantiateWith(*Templates::find(kTruck), at, rot, nullptr, [&](GameObject& root) {
            for (NetworkView* v : root.getComponentsInChildren<NetworkView>(true)) v->viewId = id++;
        });
    };
    place(kDrivenTruckView, {0, 0, 20}, Quat::identity());
    // The target stands across the road ahead, its right side (and two tyres) toward the first.
    place(kTargetTruckView, {0, 0, 62}, Quat::euler(0, 90, 0));
    // A rifle lying off the road, for the player who joins late to find on a soldier's back.
    s.instantiateWith(*Templates::find("Pickup M4"), kRifleAt, Quat::identity(), nullptr,
                      [](GameObject& root) { root.getComponent<NetworkView>()->viewId = kRifleView; });
}

// Game clients in one room of the real server, every wait bounded in frames and in seconds.
class ServerRoom : public UdpRoom {
public:
    ServerRoom(int clients, const std::string& address)
        : UdpRoom(std::vector<std::string>(static_cast<std::size_t>(clients), address)) {}
    bool stepUntil(const std::function<bool()>& done, int maxFrames = kMaxFrames) {
        return stepUntilWithin(done, maxFrames, kMaxSeconds);
    }
    // Puts client `c`'s own soldier, at rest, on the ground at `at` (beside a door, by a rifle),
    // and lets it settle there.
    void placeSoldier(int c, const Vec3& at) {
        with(c, [&] {
            GameObject* s = test::soldierOf(*this, c, c);
            s->getComponent<Rigidbody>()->setVelocity(Vec3{});
            s->transform().setPosition({at.x, 0.05f, at.z});
        });
        steps(4);
    }
};

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

// The settings and content of an online battle, the server started, `clients` clients with the
// room's scene and the first `joining` of them in room `name` (null when that fails).
std::unique_ptr<ServerRoom> roomOnTheServer(RealServer& server, int clients, const std::string& name, int joining) {
    Settings::openInMemory();
    Settings::deleteAll();
    Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
    content::registerAll();
    BuildList::set(kScene, "server seat room", buildRoomScene);
    if (!server.start({})) return nullptr;
    auto room = std::make_unique<ServerRoom>(clients, server.address());
    for (int i = 0; i < room->size(); ++i) room->world(i).loadSceneNow(kScene);
    if (!room->joinAll(name, 8, joining)) return nullptr;
    return room;
}

} // namespace

TEST(SeatOverTheRealServer, TheOtherClientSeesTheDriveTheGunAndAFlatTyre) {
    RealServer server;
    std::unique_ptr<ServerRoom> joined = roomOnTheServer(server, 2, "trucks", 2);
    ASSERT_TRUE(joined);
    ServerRoom& room = *joined;
    ASSERT_TRUE(room.client(0).isMasterClient());
    std::vector<std::unique_ptr<ScriptedInput>> inputs;
    for (int i = 0; i < room.size(); ++i) {
        inputs.push_back(std::make_unique<ScriptedInput>(room.world(i)));
        room.with(i, [&] {
            room.client(i).instantiate(names::skin::fallback, {-10.0f - 5.0f * static_cast<float>(i), 0, 0},
                                       Quat::identity());
        });
    }
    auto soldierOf = [&](int world, int owner) { return test::soldierOf(room, world, owner); };
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
    for (int i = 0; i < room.size(); ++i)
        room.with(i, [&] { soldierOf(i, i)->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
    room.steps(30);

    auto truck = [&](int w) -> GameObject& { return room.client(w).findView(kDrivenTruckView)->gameObject(); };
    auto target = [&](int w) -> GameObject& { return room.client(w).findView(kTargetTruckView)->gameObject(); };
    auto wheelSeat = [&](int w) -> player_car& { return *truck(w).getComponentInChildren<player_car>(true); };
    auto gunSeat = [&](int w) -> car_weapon1& { return *truck(w).getComponentInChildren<car_weapon1>(true); };
    auto gunOf = [&](int w) -> Weapon& {
        for (Weapon* g : truck(w).getComponentsInChildren<Weapon>(true))
            if (g->OnTheCar) return *g;
        throw std::runtime_error("no mounted gun");
    };
    // Client 1 (not the master) puts its soldier beside a seat and presses the seat's button.
    auto toSeat = [&](Component& seat, const Vec3& outward, const char* button) {
        room.placeSoldier(1, seat.transform().position() + outward * 0.7f);
        inputs[1]->tap(button);
        room.steps(3);
    };
    const int player1 = room.client(1).localActor();

    // ---- the wheel: client 0 sees client 1's soldier ride and the truck follow the driver's
    toSeat(wheelSeat(1), -truck(1).transform().right(), names::input::Drive);
    ASSERT_TRUE(wheelSeat(1).InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == wheelSeat(0).Car.get(); }))
        << "client 0 sees the seat taken";
    EXPECT_FALSE(wheelSeat(0).InTheCar) << "the seat is not client 0's own";
    for (int w : {0, 1}) EXPECT_EQ(truck(w).getComponent<NetworkView>()->ownerActor(), player1) << "client " << w;
    const Vec3 start = truck(0).transform().position();
    inputs[1]->axis(names::input::Vertical, 0.6f);
    EXPECT_TRUE(room.stepUntil([&] { return Vec3::distance(flat(truck(1).transform().position()), flat(start)) > 5; }))
        << "the driver's truck drives";
    ASSERT_TRUE(room.stepUntil([&] {
        return Vec3::distance(flat(truck(0).transform().position()), flat(truck(1).transform().position())) < 0.5f;
    })) << "client 0's copy follows the driver's";
    inputs[1]->axis(names::input::Vertical, 0);
    room.steps(30);
    inputs[1]->tap(names::input::Drive);
    room.steps(3);
    ASSERT_FALSE(wheelSeat(1).InTheCar);
    const Vec3 left = truck(1).transform().position();
    EXPECT_GT(Vec3::distance(flat(left), flat(start)), 5.0f) << "the driver's truck moved";
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));
    // The truck stops dead where the driver left it, on both screens: the copy that owns it
    // again neither rolls on nor jumps back to where it stood before the drive. The driver's
    // last streams may still be on their way to client 0: let them land, then watch it stay.
    room.stepUntil([&] { return Vec3::distance(flat(truck(0).transform().position()), flat(left)) < 1.0f; });
    room.steps(60);
    for (int w : {0, 1})
        EXPECT_LT(Vec3::distance(flat(truck(w).transform().position()), flat(left)), 1.0f) << "client " << w;

    // ---- the gun: client 1 mans it and lays it on the target's nearest tyre
    toSeat(gunSeat(1), -truck(1).transform().forward(), names::input::CarWeapon);
    ASSERT_TRUE(gunSeat(1).OnTheCarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == gunSeat(0).Car.get(); }));
    for (int w : {0, 1}) EXPECT_EQ(gunOf(w).getComponent<NetworkView>()->ownerActor(), player1) << "client " << w;

    auto tyreOf = [&](int w, int index) -> healthofwheel& {
        return *target(w).getComponentsInChildren<healthofwheel>(true).at(static_cast<std::size_t>(index));
    };
    int aimed = 0;
    {
        float best = 1e9f;
        const auto tyres = target(1).getComponentsInChildren<healthofwheel>(true);
        for (std::size_t i = 0; i < tyres.size(); ++i) {
            const float d = Vec3::distance(tyres[i]->transform().position(), gunOf(1).transform().position());
            if (d < best) best = d, aimed = static_cast<int>(i);
        }
    }
    const Vec3 aimAt = tyreOf(1, aimed).transform().position();
    auto barrel = [&](int w) -> Transform& {
        Weapon& g = gunOf(w);
        return g.raycastStartSpot ? *g.raycastStartSpot : g.transform();
    };
    // Degrees the barrel must still turn right and lower to point at the tyre.
    auto error = [&](int w) {
        Transform& b = barrel(w);
        const Vec3 to = aimAt - b.position();
        const Vec3 f = b.forward();
        const float right = std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z) * Mathf::Rad2Deg;
        const float down = (std::asin(Mathf::clamp(f.y, -1.0f, 1.0f)) -
                            std::asin(Mathf::clamp(to.y / to.magnitude(), -1.0f, 1.0f))) *
                           Mathf::Rad2Deg;
        return Vec2{right, down};
    };
    const float traverse = truck(1).getComponentInChildren<roat_Left_Right>(true)->cameraSmoothingFactor;
    const float elevate = truck(1).getComponentInChildren<roat_UP_Down>(true)->cameraSmoothingFactor;
    ASSERT_TRUE(room.stepUntil([&] {
        const Vec2 e = error(1);
        if (std::fabs(e.x) < 0.3f && std::fabs(e.y) < 0.3f) return true;
        // The look pad: "Mouse x" turns right, "Mouse y" raises (its minus lowers).
        inputs[1]->axis(names::input::MouseXLower, Mathf::clamp(e.x, -3.0f, 3.0f) / traverse);
        inputs[1]->axis(names::input::MouseYLower, -Mathf::clamp(e.y, -3.0f, 3.0f) / elevate);
        return false;
    })) << "the gun lays on the tyre";
    inputs[1]->axis(names::input::MouseXLower, 0);
    inputs[1]->axis(names::input::MouseYLower, 0);
    // The master's copy of the turret follows the gunner's streamed angles.
    ASSERT_TRUE(room.stepUntil([&] {
        return Quat::angle(barrel(0).rotation(), barrel(1).rotation()) < 0.05f &&
               Vec3::distance(barrel(0).position(), barrel(1).position()) < 0.05f;
    })) << "client 0's barrel points where client 1's does";

    // ---- fire: the same rounds and the same damage on both, until the tyre is flat
    const int loaded0 = gunOf(0).currentAmmo + gunOf(0).AmmunitionStore;
    const int loaded1 = gunOf(1).currentAmmo + gunOf(1).AmmunitionStore;
    const float flatRadius = tyreOf(1, aimed).WheelRaduis;
    // The trucks' health is one value for all of them: rounds that miss the tyre must not end
    // the target (and the truck the gunner sits on) before the tyre goes.
    for (int w : {0, 1})
        room.with(w, [&] {
            for (GameObject* t : {&truck(w), &target(w)}) t->getComponent<Health1>()->maxHealth = 1000000;
            Health1::currentHealth = 1000000;
        });
    Ref<WheelCollider> wheels[2] = {tyreOf(0, aimed).WheelCo, tyreOf(1, aimed).WheelCo};
    ASSERT_TRUE(wheels[0] && wheels[1]);
    EXPECT_GT(wheels[0]->radius(), flatRadius + 0.05f) << "a full tyre to begin with";
    inputs[1]->press(names::input::Fire1);
    const bool flat = room.stepUntil([&] { return tyreOf(1, aimed).dead; }, 600);
    inputs[1]->release(names::input::Fire1);
    ASSERT_TRUE(flat) << "the gunner's rounds kill the tyre";
    room.steps(20);
    const int fired1 = loaded1 - (gunOf(1).currentAmmo + gunOf(1).AmmunitionStore);
    EXPECT_GT(fired1, 0);
    ASSERT_TRUE(room.stepUntil([&] { return loaded0 - (gunOf(0).currentAmmo + gunOf(0).AmmunitionStore) == fired1; }))
        << "client 0 saw every round";
    // The rounds hurt the tyre on both screens: its wheel is flat on both, and the tyre itself
    // is removed room-wide by its owner (the master, whose truck it is).
    for (int w : {0, 1}) {
        ASSERT_TRUE(wheels[w]) << "client " << w;
        EXPECT_NEAR(wheels[w]->radius(), flatRadius, 1e-4f) << "client " << w;
    }
    ASSERT_TRUE(room.stepUntil([&] {
        return target(0).getComponentsInChildren<healthofwheel>(true).size() == 3 &&
               target(1).getComponentsInChildren<healthofwheel>(true).size() == 3;
    })) << "the dead tyre is gone on both";

    inputs[1]->tap(names::input::CarWeapon);
    room.steps(3);
    EXPECT_FALSE(gunSeat(1).OnTheCarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));
}

// Three game clients on the real server: two play, the third joins while the battle goes on and
// sees what the others see. Client 1 (not the master) takes the rifle and fires it, drives and
// lowers its window, a pane is shot out, and it mans the gun (the rifle goes onto its back) and
// fires; the joiner finds it on the gun, the rifle on its back with the rounds left in it, the
// gun's rounds, the window down and the pane gone.
TEST(SeatOverTheRealServer, APlayerWhoJoinsLateSeesTheTrucksAndTheWeaponsAsTheOthersDo) {
    RealServer server;
    std::unique_ptr<ServerRoom> joined = roomOnTheServer(server, 3, "late", 2);
    ASSERT_TRUE(joined);
    ServerRoom& room = *joined;
    std::vector<std::unique_ptr<ScriptedInput>> inputs;
    for (int i = 0; i < 2; ++i) {
        inputs.push_back(std::make_unique<ScriptedInput>(room.world(i)));
        room.with(i, [&] {
            room.client(i).instantiate(names::skin::fallback, {-10.0f - 5.0f * static_cast<float>(i), 0, 0},
                                       Quat::identity());
        });
    }
    auto soldierOf = [&](int world, int owner) { return test::soldierOf(room, world, owner); };
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
    for (int i = 0; i < 2; ++i)
        room.with(i, [&] { soldierOf(i, i)->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
    room.steps(30);

    auto truck = [&](int w) -> GameObject& { return room.client(w).findView(kDrivenTruckView)->gameObject(); };
    auto rifle = [&](int w) -> GameObject& { return room.client(w).findView(kRifleView)->gameObject(); };
    auto wheelSeat = [&](int w) -> player_car& { return *truck(w).getComponentInChildren<player_car>(true); };
    auto gunSeat = [&](int w) -> car_weapon1& { return *truck(w).getComponentInChildren<car_weapon1>(true); };
    auto gunOf = [&](int w) -> Weapon& {
        for (Weapon* g : truck(w).getComponentsInChildren<Weapon>(true))
            if (g->OnTheCar) return *g;
        throw std::runtime_error("no mounted gun");
    };
    auto roundsOf = [](Weapon& g) { return std::pair{g.currentAmmo, g.AmmunitionStore}; };
    auto windowOf = [&](int w) { return truck(w).getComponent<glassUpDown>()->_transform[0]->transform().localPosition().y; };
    auto panesOf = [&](int w) { return truck(w).getComponentsInChildren<healtglass>(true).size(); };
    auto putSoldier = [&](const Vec3& at) { room.placeSoldier(1, at); };

    // ---- the rifle: taken up and fired
    putSoldier(kRifleAt);
    room.with(1, [&] {
        rifle(1).getComponentInChildren<weaponPick>(true)->PickButtonPrefab->getComponent<Button>()->onClick.invoke();
    });
    HaveWeapon* carrier0 = soldierOf(0, 1)->getComponent<HaveWeapon>();
    ASSERT_TRUE(room.stepUntil([&] { return rifle(0).transform().parent() == carrier0->Hand.get(); }));
    const auto fullRifle = roundsOf(*rifle(1).getComponent<Weapon>());
    inputs[1]->press(names::input::Fire1);
    room.steps(8);
    inputs[1]->release(names::input::Fire1);
    ASSERT_TRUE(room.stepUntil([&] {
        return roundsOf(*rifle(1).getComponent<Weapon>()) != fullRifle &&
               roundsOf(*rifle(0).getComponent<Weapon>()) == roundsOf(*rifle(1).getComponent<Weapon>());
    })) << "the rifle's shots, on both";

    // ---- the wheel: a window lowered; a pane shot out
    putSoldier(wheelSeat(1).transform().position() - truck(1).transform().right() * 0.7f);
    inputs[1]->tap(names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == wheelSeat(0).Car.get(); }));
    room.with(1, [&] {
        GameObject* ui = room.world(1).scene().findWithTag(names::tag::UiControll);
        auto& panel = *ui->transform().childAtPath(glassManager::kPanelPath)->gameObject().getComponent<glassManager>();
        panel.Open();
        panel.Glass1();
    });
    inputs[1]->axis(names::input::GlassUp, 1);
    room.steps(2);
    inputs[1]->axis(names::input::GlassUp, 0);
    ASSERT_TRUE(room.stepUntil([&] { return windowOf(0) == -20 && windowOf(1) == -20; }));
    for (int w : {1, 0})
        room.with(w, [&] {
            sendMessage(truck(w).getComponentsInChildren<healtglass>(true)[1]->gameObject(), names::msg::ChangeHealth, -150.0f);
        });
    ASSERT_TRUE(room.stepUntil([&] { return panesOf(0) == 1 && panesOf(1) == 1; })) << "the pane is gone on both";
    inputs[1]->tap(names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));

    // ---- the gun: manned (the rifle goes onto the back) and fired
    putSoldier(gunSeat(1).transform().position() - truck(1).transform().forward() * 0.7f);
    inputs[1]->tap(names::input::CarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == gunSeat(0).Car.get(); }));
    ASSERT_TRUE(room.stepUntil([&] { return rifle(0).transform().parent() == carrier0->back_1.get(); }));
    const auto fullGun = roundsOf(gunOf(1));
    inputs[1]->press(names::input::Fire1);
    room.steps(20);
    inputs[1]->release(names::input::Fire1);
    ASSERT_TRUE(room.stepUntil([&] { return roundsOf(gunOf(1)) != fullGun && roundsOf(gunOf(0)) == roundsOf(gunOf(1)); }))
        << "the gun's rounds, on both";

    // ---- the joiner
    room.client(2).joinRoom("late");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 1) && soldierOf(2, 0); }));
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(2, 1)->transform().parent() == gunSeat(2).Car.get(); }))
        << "the gunner on the gun";
    HaveWeapon* carrier2 = soldierOf(2, 1)->getComponent<HaveWeapon>();
    ASSERT_TRUE(room.stepUntil([&] { return rifle(2).transform().parent() == carrier2->back_1.get(); })) << "the rifle on its back";
    ASSERT_TRUE(room.stepUntil([&] {
        return roundsOf(gunOf(2)) == roundsOf(gunOf(1)) &&
               roundsOf(*rifle(2).getComponent<Weapon>()) == roundsOf(*rifle(1).getComponent<Weapon>()) &&
               windowOf(2) == -20 && panesOf(2) == 1;
    })) << "gun " << gunOf(2).currentAmmo << "/" << gunOf(2).AmmunitionStore << " rifle "
        << rifle(2).getComponent<Weapon>()->currentAmmo << " window " << windowOf(2) << " panes " << panesOf(2);
    EXPECT_EQ(roundsOf(gunOf(0)), roundsOf(gunOf(1)));
}

// A truck made during the battle by the master and driven by the other player: the pane and
// the tyre that player's shots take off go on the master's screen and on a later joiner's.
TEST(SeatOverTheRealServer, ATruckMadeDuringTheBattleLosesItsPartsOnEveryScreen) {
    RealServer server;
    std::unique_ptr<ServerRoom> joined = roomOnTheServer(server, 3, "made", 2);
    ASSERT_TRUE(joined);
    ServerRoom& room = *joined;
    ScriptedInput input(room.world(1));
    GameObject* made = nullptr;
    room.with(0, [&] { made = room.client(0).instantiate(kTruck, {20, 0, 20}, Quat::identity()); });
    room.with(1, [&] { room.client(1).instantiate(names::skin::fallback, {-10, 0, 0}, Quat::identity()); });
    ASSERT_TRUE(made);
    const int id = made->getComponent<NetworkView>()->viewId;
    auto copy = [&](int w) -> GameObject* {
        NetworkView* v = room.client(w).findView(id);
        return v ? &v->gameObject() : nullptr;
    };
    auto soldier = [&] { return test::soldierOf(room, 1, 1); };
    ASSERT_TRUE(room.stepUntil([&] { return copy(1) && soldier(); }));
    room.with(1, [&] { soldier()->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
    room.steps(30);
    auto panesOf = [&](int w) { return copy(w)->getComponentsInChildren<healtglass>(true).size(); };
    auto tyresOf = [&](int w) { return copy(w)->getComponentsInChildren<healthofwheel>(true).size(); };
    const std::size_t panes = panesOf(0), tyres = tyresOf(0);

    room.placeSoldier(1, copy(1)->getComponentInChildren<player_car>(true)->transform().position() -
                             copy(1)->transform().right() * 0.7f);
    input.tap(names::input::Drive);
    room.steps(3);
    ASSERT_TRUE(room.stepUntil([&] { return copy(0)->getComponent<NetworkView>()->ownerActor() == room.client(1).localActor(); }))
        << "client 1 drives the master's truck";
    for (int w : {1, 0})
        room.with(w, [&] {
            sendMessage(copy(w)->getComponentsInChildren<healtglass>(true)[1]->gameObject(), names::msg::ChangeHealth, -150.0f);
            sendMessage(copy(w)->getComponentsInChildren<healthofwheel>(true)[0]->gameObject(), names::msg::ChangeHealth, -150.0f);
        });
    ASSERT_TRUE(room.stepUntil([&] {
        return panesOf(0) == panes - 1 && panesOf(1) == panes - 1 && tyresOf(0) == tyres - 1 && tyresOf(1) == tyres - 1;
    })) << "panes " << panesOf(0) << "/" << panesOf(1) << " tyres " << tyresOf(0) << "/" << tyresOf(1);

    room.client(2).joinRoom("made");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && copy(2); }));
    ASSERT_TRUE(room.stepUntil([&] { return panesOf(2) == panes - 1 && tyresOf(2) == tyres - 1; }))
        << "the joiner: panes " << panesOf(2) << " tyres " << tyresOf(2);
}

// A soldier shot dead at the wheel, over the real server: its own client leaves the seat as the
// button would, and on the other screen the seat is free, the body gone from the truck, and the
// truck back with its owner, so the other soldier can take the wheel.
TEST(SeatOverTheRealServer, ASoldierKilledAtTheWheelLeavesTheSeatAndTheTruckOnTheOtherScreen) {
    RealServer server;
    std::unique_ptr<ServerRoom> joined = roomOnTheServer(server, 2, "wheel death", 2);
    ASSERT_TRUE(joined);
    ServerRoom& room = *joined;
    ScriptedInput input0(room.world(0));
    ScriptedInput input1(room.world(1));
    ScriptedInput* inputs[2] = {&input0, &input1};
    for (int i = 0; i < 2; ++i)
        room.with(i, [&] {
            room.client(i).instantiate(names::skin::fallback, {-10.0f - 5.0f * static_cast<float>(i), 0, 0}, Quat::identity());
        });
    auto soldierOf = [&](int world, int owner) { return test::soldierOf(room, world, owner); };
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
    for (int i = 0; i < 2; ++i)
        room.with(i, [&] { soldierOf(i, i)->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
    room.steps(30);
    auto truck = [&](int w) -> GameObject& { return room.client(w).findView(kDrivenTruckView)->gameObject(); };
    auto seat = [&](int w) -> player_car& { return *truck(w).getComponentInChildren<player_car>(true); };
    auto takeTheWheel = [&](int i) {
        room.placeSoldier(i, seat(i).transform().position() - truck(i).transform().right() * 0.7f);
        inputs[i]->tap(names::input::Drive);
        room.steps(3);
    };
    takeTheWheel(1);
    ASSERT_TRUE(seat(1).InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == seat(0).Car.get(); }))
        << "client 0 sees client 1 at the wheel";
    ASSERT_EQ(truck(0).getComponent<NetworkView>()->ownerActor(), room.client(1).localActor());

    // A killing hit on its own client: the soldier dies there and goes from every screen.
    room.with(1, [&] { sendMessage(*soldierOf(1, 1), names::msg::ChangeHealth, -1000.0f); });
    ASSERT_TRUE(room.stepUntil([&] { return !soldierOf(0, 1) && !soldierOf(1, 1); })) << "the dead soldier goes";
    room.steps(5);
    EXPECT_TRUE(room.world(1).scene().findWithTag(names::tag::DeathCam)) << "its player watches the death camera";
    EXPECT_FALSE(seat(1).InTheCar);
    // (The death camera removes the vehicles' cameras.)
    GameObject* cab = seat(1).DriveCamera.get();
    EXPECT_TRUE(!cab || !cab->activeSelf()) << "the cab camera is off";
    EXPECT_FALSE(seat(1).controller()->enabled()) << "nobody drives the truck from there";
    for (int w : {0, 1}) {
        SCOPED_TRACE(w);
        EXPECT_FALSE(seat(w).occupied()) << "the seat is free";
        EXPECT_TRUE(truck(w).getComponentsInChildren<ThirdPersonUserControl>(true).empty()) << "no body in the truck";
        EXPECT_EQ(truck(w).getComponent<NetworkView>()->ownerActor(), room.client(0).localActor())
            << "the truck is its owner's again";
    }

    // Client 0's soldier takes the wheel and client 1 sees it there.
    takeTheWheel(0);
    EXPECT_TRUE(seat(0).InTheCar);
    EXPECT_TRUE(room.stepUntil([&] { return soldierOf(1, 0) && soldierOf(1, 0)->transform().parent() == seat(1).Car.get(); }));
}
