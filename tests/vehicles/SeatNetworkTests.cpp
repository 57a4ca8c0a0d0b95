// Two clients in one room with a real truck: the driver need not be the master; the other
// client sees the driver ride and the truck move; the other's soldier at the door neither takes
// the seat nor strands the driver; forged seat and render messages are dropped.
#include "combat/Rnder_weapon.h"
#include "ai/VariantChooser.h"
#include "garage/PaintApplier.h"
#include "combat/Weapon.h"
#include "vehicles/car_weapon1.h"
#include "combat/roat_Left_Right.h"
#include <cmath>
#include <stdexcept>

#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/net/client/RoomClient.h"
#include "engine/render/Renderer.h"
#include "engine/vehicle/VehicleCamera.h"
#include "vehicles/Update_Player_car.h"
#include "vehicles/healtglass.h"
#include "vehicles/healthofwheel.h"
#include "engine/core/Messages.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/vehicles/SeatRoom.h"

using namespace kv;
using namespace kv::test;

TEST_F(SeatRoom, APlayerWhoIsNotTheMasterDrivesAndTheOtherSeesIt) {
    ASSERT_TRUE(room.client(0).isMasterClient());
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(driverSeat(1).InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); })) << "client 0 sees client 1's soldier at the wheel";
    const int driver = room.client(1).localActor();
    for (int w : {0, 1}) EXPECT_EQ(truck(w).getComponent<NetworkView>()->ownerActor(), driver) << "client " << w;
    EXPECT_FALSE(truck(0).getComponent<CarController>()->enabled()) << "only the driver's copy drives";

    const Vec3 start = truck(0).transform().position();
    inputs[1]->axis(names::input::Vertical, 1);
    room.steps(150);
    inputs[1]->axis(names::input::Vertical, 0);
    const float movedThere = Vec3::distance(truck(1).transform().position(), start);
    EXPECT_GT(movedThere, 5.0f) << "the driver's truck drives";
    ASSERT_TRUE(room.stepUntil(
        [&] { return Vec3::distance(truck(0).transform().position(), truck(1).transform().position()) < 1.5f; }, 120))
        << "client 0's copy follows the driver's";
    EXPECT_TRUE(ridesIn(0, 1));
    EXPECT_TRUE(soldierOf(0, 1)->activeInHierarchy()) << "the seated soldier stays visible";

    tap(1, names::input::Drive);
    ASSERT_FALSE(driverSeat(1).InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));
    for (int w : {0, 1})
        EXPECT_EQ(truck(w).getComponent<NetworkView>()->ownerActor(), room.client(0).localActor())
            << "back to the scene's owner on client " << w;
}

// A player who joins while someone drives sees that soldier at the wheel, and the truck acts
// for the driver's client there too.
TEST_F(SeatRoom, ALateJoinerSeesWhoSitsWhere) {
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    room.client(2).joinRoom("seats");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && ridesIn(2, 1); })) << "the joiner sees the driver seated";
    EXPECT_EQ(truck(2).getComponent<NetworkView>()->ownerActor(), room.client(1).localActor());
    EXPECT_TRUE(ridesIn(0, 1)) << "unchanged for the others";
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(2, 1)->transform().parent() == nullptr; })) << "and sees it get out";
}

TEST_F(SeatRoom, TheOtherSoldierAtTheDoorNeitherTakesTheSeatNorStrandsTheDriver) {
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    // Client 0's soldier walks up to the same door and presses the button.
    toDoor(0);
    tap(0, names::input::Drive);
    room.steps(10);
    EXPECT_FALSE(driverSeat(0).InTheCar);
    EXPECT_EQ(soldierOf(0, 0)->transform().parent(), nullptr);
    EXPECT_TRUE(ridesIn(0, 1));
    EXPECT_TRUE(ridesIn(1, 1));
    EXPECT_TRUE(driverSeat(1).InTheCar);
    // And walks away: the driver still stands up with the button on its own client.
    room.with(0, [&] { soldierOf(0, 0)->transform().setPosition({-30, 0.05f, 0}); });
    room.steps(5);
    tap(1, names::input::Drive);
    EXPECT_FALSE(driverSeat(1).InTheCar);
}

TEST_F(SeatRoom, ForgedSeatAndRenderMessagesAreDropped) {
    LogCapture log;
    // Client 0 claims client 1's soldier sat down, then stood up.
    const int soldier1 = soldierOf(0, 1)->getComponent<NetworkView>()->viewId;
    room.with(0, [&] {
        driverSeat(0).getComponent<NetworkView>()->rpc(names::net::seatTaken, RpcTarget::Others, {Value(soldier1)});
    });
    room.steps(5);
    EXPECT_FALSE(ridesIn(1, 1));
    EXPECT_FALSE(ridesIn(0, 1));
    EXPECT_EQ(truck(1).getComponent<NetworkView>()->ownerActor(), room.client(0).localActor());
    EXPECT_TRUE(log.contains("names a soldier its sender does not control"));

    // A weapon client 1 made: client 0 cannot hide it, its owner can.
    GameObject* gun = nullptr;
    room.with(1, [&] { gun = room.client(1).instantiate("Pickup M4", {30, 0.2f, 0}, Quat::identity()); });
    ASSERT_NE(gun, nullptr);
    const int gunView = gun->getComponent<NetworkView>()->viewId;
    ASSERT_TRUE(room.stepUntil([&] { return room.client(0).findView(gunView) != nullptr; }));
    auto shown = [&](int w) {
        GameObject& g = room.client(w).findView(gunView)->gameObject();
        for (Renderer* r : g.getComponentsInChildren<Renderer>(true))
            if (!r->enabled()) return false;
        return true;
    };
    room.with(0, [&] { room.client(0).findView(gunView)->rpc(names::net::renderOff, RpcTarget::All); });
    room.steps(5);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(log.contains("from a player who does not carry it"));
    room.with(1, [&] { room.client(1).findView(gunView)->rpc(names::net::renderOff, RpcTarget::All); });
    room.steps(5);
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
}

TEST_F(SeatRoom, APlayerWhoIsNotTheMasterMansTheGunAndTheOtherSeesItTurnAndFire) {
    auto seatOf = [&](int w) -> car_weapon1& { return *truck(w).getComponentInChildren<car_weapon1>(true); };
    auto gunOf = [&](int w) -> Weapon& {
        for (Weapon* g : truck(w).getComponentsInChildren<Weapon>(true))
            if (g->OnTheCar) return *g;
        throw std::runtime_error("no mounted gun");
    };
    auto ringOf = [&](int w) -> roat_Left_Right& { return *truck(w).getComponentInChildren<roat_Left_Right>(true); };
    standBeside(1, seatOf(1).transform(), truck(1).transform().forward());
    tap(1, names::input::CarWeapon);
    ASSERT_TRUE(seatOf(1).OnTheCarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == seatOf(0).Car.get(); }));
    const int gunner = room.client(1).localActor();
    for (int w : {0, 1}) {
        EXPECT_EQ(gunOf(w).getComponent<NetworkView>()->ownerActor(), gunner) << "client " << w;
        EXPECT_EQ(ringOf(w).getComponent<NetworkView>()->ownerActor(), gunner) << "client " << w;
    }
    EXPECT_FALSE(gunOf(0).enabled()) << "only the gunner's copy reads the trigger";

    // The gunner traverses: the other client's turret follows the streamed angle.
    inputs[1]->axis(names::input::MouseXLower, 1);
    room.steps(30);
    inputs[1]->axis(names::input::MouseXLower, 0);
    const float turned = ringOf(1).camRotation.y;
    EXPECT_GT(turned, 10.0f);
    ASSERT_TRUE(room.stepUntil([&] { return std::fabs(ringOf(0).camRotation.y - turned) < 0.01f; }, 120));
    EXPECT_LT(Quat::angle(ringOf(0).transform().localRotation(), ringOf(1).transform().localRotation()), 0.1f);

    // And fires: the other client's copy of the gun fires the same rounds.
    const int loaded0 = gunOf(0).currentAmmo;
    const int loaded1 = gunOf(1).currentAmmo;
    inputs[1]->press(names::input::Fire1);
    room.steps(40);
    inputs[1]->release(names::input::Fire1);
    room.steps(10);
    EXPECT_LT(gunOf(1).currentAmmo, loaded1);
    EXPECT_EQ(loaded0 - gunOf(0).currentAmmo, loaded1 - gunOf(1).currentAmmo) << "every shot seen on both";

    // Standing up gives the gun back on both.
    tap(1, names::input::CarWeapon);
    EXPECT_FALSE(seatOf(1).OnTheCarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));
}

// A player who joins while a gun is manned sees its gunner on it and the rounds the room has
// seen fired (from the gunner); one who joins after the gunner stood up gets them from the
// gun's owner, the master.
TEST_F(SeatRoom, ALateJoinerSeesTheMountedGunsRoundsMannedOrNot) {
    auto seatOf = [&](int w) -> car_weapon1& { return *truck(w).getComponentInChildren<car_weapon1>(true); };
    auto gunOf = [&](int w) -> Weapon& {
        for (Weapon* g : truck(w).getComponentsInChildren<Weapon>(true))
            if (g->OnTheCar) return *g;
        throw std::runtime_error("no mounted gun");
    };
    auto rounds = [&](int w) { return std::pair{gunOf(w).currentAmmo, gunOf(w).AmmunitionStore}; };
    standBeside(1, seatOf(1).transform(), truck(1).transform().forward());
    tap(1, names::input::CarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == seatOf(0).Car.get(); }));
    const auto full = rounds(1);
    inputs[1]->press(names::input::Fire1);
    room.steps(30);
    inputs[1]->release(names::input::Fire1);
    ASSERT_TRUE(room.stepUntil([&] { return rounds(0) == rounds(1) && rounds(1) != full; }));

    auto join = [&] {
        room.client(2).joinRoom("seats");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 1); }));
        room.steps(10);
    };
    join();
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(2, 1)->transform().parent() == seatOf(2).Car.get(); }));
    EXPECT_EQ(rounds(2), rounds(1)) << "the gunner's rounds";
    // It fires on: the joiner counts the same shots.
    inputs[1]->press(names::input::Fire1);
    room.steps(10);
    inputs[1]->release(names::input::Fire1);
    ASSERT_TRUE(room.stepUntil([&] { return rounds(0) == rounds(1); }));
    room.steps(5);
    EXPECT_EQ(rounds(2), rounds(1));

    // Once nobody mans it, a fresh joiner hears it from the master.
    tap(1, names::input::CarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == nullptr; }));
    room.client(2).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(2).inRoom() && room.client(0).roomPlayerCount() == 2; }));
    room.world(2).loadSceneNow(kScene);
    ASSERT_EQ(rounds(2), full);
    join();
    EXPECT_EQ(rounds(2), rounds(0));
    EXPECT_NE(rounds(2), full);
}

// Which gun the truck keeps is drawn once by its owner; a player who joins after the one who
// drew it left still finds that gun (the new owner tells it).
TEST_F(SeatRoom, ALateJoinerSeesTheTrucksGunAfterThePlayerWhoDrewItLeft) {
    // The battle as the master starts it for the room: its copy draws, the other applies the draw.
    room.with(0, [&] { room.client(0).loadLevel(kScene); });
    room.steps(30);
    auto fitting = [&](int w) -> VariantChooser& { return *truck(w).getComponent<VariantChooser>(); };
    ASSERT_TRUE(room.stepUntil([&] { return fitting(0).chosen() && fitting(1).chosen(); }));
    ASSERT_EQ(fitting(0).variant(), fitting(1).variant());
    auto guns = [&](int w) {
        std::vector<std::string> out;
        for (Weapon* g : truck(w).getComponentsInChildren<Weapon>(true))
            if (g->OnTheCar && !g->gameObject().isDestroyed()) out.push_back(g->gameObject().name());
        return out;
    };
    const auto kept = guns(1);
    ASSERT_EQ(kept.size(), 1u);
    // The master, who drew it, leaves; client 1 is the master and the truck's owner now.
    room.client(0).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).isMasterClient() && room.client(1).roomPlayerCount() == 1; }));
    // The joiner comes from elsewhere and loads the room's battle once in the room.
    BuildList::set(kScene + 1, "elsewhere", [](Scene&) {});
    room.world(2).loadSceneNow(kScene + 1);
    room.client(2).joinRoom("seats");
    ASSERT_TRUE(room.stepUntil([&] {
        return room.client(2).inRoom() && room.world(2).scene().buildIndex() == kScene && room.client(2).findView(kFirstTruckView);
    }));
    ASSERT_TRUE(room.stepUntil([&] { return fitting(2).chosen(); })) << "told the gun";
    EXPECT_EQ(fitting(2).variant(), fitting(1).variant());
    room.steps(5);
    EXPECT_EQ(guns(2), kept);
}

// The paint a driver put on the truck reaches a player who joins after that driver left the
// room (the server no longer keeps the driver's message): the truck's owner tells it.
TEST_F(SeatRoom, ALateJoinerSeesTheTrucksPaintAfterItsDriverLeft) {
    auto paintOf = [&](int w) { return truck(w).getComponentInChildren<PaintApplier>(true)->applied(); };
    const int k = truck(1).getComponentInChildren<PaintApplier>(true)->carMatName.back();
    Settings::setInt(names::key::CarMaterials.name, k);
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1) && paintOf(0) == k && paintOf(1) == k; }));
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return !ridesIn(0, 1); }));
    room.client(1).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(0).roomPlayerCount() == 1; }));
    ASSERT_EQ(paintOf(2), 0);
    room.client(2).joinRoom("seats");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom(); }));
    room.steps(10);
    EXPECT_EQ(paintOf(2), k);
}

// A soldier removed in its seat (it died there; the room removes it): its own client leaves the
// seat as the button would, cameras, controls and all, and on every client the seat is free
// for the next soldier, the truck's views back with the scene's owner.
TEST_F(SeatRoom, ASoldierWhoDiesAtTheWheelLeavesTheSeatOnEveryScreen) {
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(driverSeat(1).InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    ASSERT_TRUE(driverSeat(1).DriveCamera->activeSelf());
    room.with(1, [&] { room.client(1).destroy(soldierOf(1, 1)); });
    ASSERT_TRUE(room.stepUntil([&] { return !soldierOf(0, 1) && !soldierOf(1, 1); }));
    room.steps(3);
    player_car& seat = driverSeat(1);
    EXPECT_FALSE(seat.InTheCar);
    EXPECT_FALSE(seat.occupied());
    EXPECT_FALSE(seat.DriveCamera->activeSelf()) << "the cab camera is off";
    EXPECT_FALSE(seat.driveCameraScript->canInputMouseXY);
    EXPECT_FALSE(seat.controller()->enabled()) << "nobody drives the truck from here";
    EXPECT_FALSE(seat.trigger) << "the volume forgot the soldier";
    EXPECT_FALSE(seat._Update_Player_car->enabled());
    for (int w : {0, 1}) {
        EXPECT_FALSE(driverSeat(w).occupied()) << "client " << w;
        EXPECT_EQ(truck(w).getComponent<NetworkView>()->ownerActor(), room.client(0).localActor()) << "client " << w;
    }

    // The seat is free: client 0's soldier takes the wheel and client 1 sees it there.
    toDoor(0);
    tap(0, names::input::Drive);
    EXPECT_TRUE(driverSeat(0).InTheCar);
    EXPECT_TRUE(room.stepUntil([&] { return ridesIn(1, 0); }));
}

TEST_F(SeatRoom, ASoldierWhoDiesOnTheGunLeavesItOnEveryScreen) {
    auto seatOf = [&](int w) -> car_weapon1& { return *truck(w).getComponentInChildren<car_weapon1>(true); };
    standBeside(1, seatOf(1).transform(), truck(1).transform().forward());
    tap(1, names::input::CarWeapon);
    ASSERT_TRUE(seatOf(1).OnTheCarWeapon);
    ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1)->transform().parent() == seatOf(0).Car.get(); }));
    ASSERT_TRUE(seatOf(1).InsidCamera->activeSelf());
    room.with(1, [&] { room.client(1).destroy(soldierOf(1, 1)); });
    ASSERT_TRUE(room.stepUntil([&] { return !soldierOf(0, 1) && !soldierOf(1, 1); }));
    room.steps(3);
    EXPECT_FALSE(seatOf(1).OnTheCarWeapon);
    EXPECT_FALSE(seatOf(1).InsidCamera->activeSelf()) << "the gun camera is off";
    for (const Ref<Component>& c : seatOf(1).CarWeaponBehaviour)
        EXPECT_TRUE(c && !c->enabled()) << "the gun takes no input from here";
    EXPECT_FALSE(seatOf(1).trigger);
    for (int w : {0, 1}) EXPECT_FALSE(seatOf(w).occupied()) << "client " << w;
}

// A truck made during the battle (not one of the scene's): whoever drives it, a pane or a tyre
// shot off goes on every screen and stays gone for a player who joins later.
TEST_F(SeatRoom, ATruckMadeDuringTheBattleLosesItsPartsForTheWholeRoom) {
    GameObject* made = nullptr;
    room.with(0, [&] { made = room.client(0).instantiate(kTruck, {20, 0, 20}, Quat::identity()); });
    ASSERT_TRUE(made);
    const int id = made->getComponent<NetworkView>()->viewId;
    auto copy = [&](int w) -> GameObject* {
        NetworkView* v = room.client(w).findView(id);
        return v ? &v->gameObject() : nullptr;
    };
    ASSERT_TRUE(room.stepUntil([&] { return copy(1) != nullptr; }));
    auto panesOf = [&](int w) { return copy(w)->getComponentsInChildren<healtglass>(true).size(); };
    auto tyresOf = [&](int w) { return copy(w)->getComponentsInChildren<healthofwheel>(true).size(); };
    auto hit = [&](Component& part, int w) {
        room.with(w, [&] { sendMessage(part.gameObject(), names::msg::ChangeHealth, -150.0f); });
    };
    const std::size_t panes = panesOf(0), tyres = tyresOf(0);
    ASSERT_GE(panes, 2u);

    // Client 1, neither its maker nor the master, drives it: the parts are its to lose.
    standBeside(1, copy(1)->getComponentInChildren<player_car>(true)->transform(), copy(1)->transform().right());
    tap(1, names::input::Drive);
    ASSERT_TRUE(copy(1)->getComponentInChildren<player_car>(true)->InTheCar);
    ASSERT_TRUE(room.stepUntil([&] { return copy(0)->getComponent<NetworkView>()->ownerActor() == room.client(1).localActor(); }));
    for (int w : {1, 0}) hit(*copy(w)->getComponentsInChildren<healtglass>(true)[1], w);
    for (int w : {1, 0}) hit(*copy(w)->getComponentsInChildren<healthofwheel>(true)[0], w);
    ASSERT_TRUE(room.stepUntil([&] {
        return panesOf(0) == panes - 1 && panesOf(1) == panes - 1 && tyresOf(0) == tyres - 1 && tyresOf(1) == tyres - 1;
    })) << "the pane and the tyre are gone on both";

    // On foot again, the maker owns it: another pane, from the master's own hand.
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return copy(1)->getComponent<NetworkView>()->ownerActor() == room.client(0).localActor(); }));
    for (int w : {0, 1}) hit(*copy(w)->getComponentsInChildren<healtglass>(true)[0], w);
    ASSERT_TRUE(room.stepUntil([&] { return panesOf(0) == panes - 2 && panesOf(1) == panes - 2; }));

    // A later joiner gets the truck without them.
    room.client(2).joinRoom("seats");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && copy(2) != nullptr; }));
    room.steps(10);
    EXPECT_EQ(panesOf(2), panes - 2);
    EXPECT_EQ(tyresOf(2), tyres - 1);
}
