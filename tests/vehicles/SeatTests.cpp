// The driver's and passenger's seats on a real truck: the round trips with what the soldier
// carries, the refusals, and the rule that only this client's soldier counts.
#include "combat/Rnder_weapon.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleCamera.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/weaponPick.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/CarController1.h"

using namespace kv;
using namespace kv::test;

// Seats a soldier in a truck and stands it up again, checking on both sides of the trip everything
// the seat changes. Each test builds its own VehicleWorld, moves the soldier to a seat's door so
// that the seat has a visitor, then taps the seat's button and asserts InTheCar before it looks
// further. The same button boards and leaves, so the order of taps decides which of the two is
// tested. The spy counts messages, and a test clears it where a count must cover one stage only.
// This first test runs the full driver's trip once for each kind of load and truck.
TEST(DriverSeat, RoundTripWithWhatTheSoldierCarries) {
    struct Case {
        const char* what;
        Carry carry;
        bool ambulance;
        bool glasses;
    };
    const Case cases[] = {
        {"empty hands", Carry::Nothing, false, false},
        {"a weapon in hand", Carry::Weapon, false, false},
        {"a crate", Carry::Crate, false, false},
        {"ambulance with movable windows", Carry::Nothing, true, true},
    };
    for (const Case& k : cases) {
        // Puts the case's name into every failure message below. A failed ASSERT leaves the whole
        // test, so the cases after it do not run.
        SCOPED_TRACE(k.what);
        VehicleWorld w;
        player_car& seat = w.driverSeat();
        // Both flags are set before boarding because they select the expected result: Ambluance
        // keeps CarController1 enabled while driven, and glassesMove turns the "GlassOff" message
        // into "GlassOn".
        seat.Ambluance = k.ambulance;
        seat.glassesMove = k.glasses;
        CarController1& align = *w.truck().getComponent<CarController1>();
        carry(w, k.carry);
        // Taken before boarding, because the seat changes what the soldier holds. Each pointer is
        // used only in the branch for its own kind of load.
        GameObject* weapon = w.have().Weapon.get();
        GameObject* crate = w.have().Ammo.get();
        // The capsule's values must be read before the seat halves the height; they are what
        // standing up has to bring back.
        const float height = w.capsule().height();
        const Vec3 centre = w.capsule().center();

        w.spy().clear();
        w.moveTo(w.doorOf(seat));
        // Exactly one: a prompt that is repeated fails here as much as a missing one.
        EXPECT_EQ(w.spy().count("onDriveButton"), 1);
        w.tap(names::input::Drive);

        // Seated: attached to the anchor, kinematic and light, half height, joined to the truck.
        ASSERT_TRUE(seat.InTheCar);
        EXPECT_EQ(w.soldier->transform().parent(), seat.Car.get());
        EXPECT_LT(Vec3::distance(w.soldier->transform().position(), seat.Car->position()), 0.05f);
        EXPECT_TRUE(w.body().isKinematic());
        EXPECT_FLOAT_EQ(w.body().mass(), 1.0f);
        EXPECT_FLOAT_EQ(w.capsule().height(), height * 0.5f);
        ConfigurableJoint* joint = w.soldier->getComponent<ConfigurableJoint>();
        // Fatal because the next line dereferences the joint.
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->connectedBody(), &w.truckBody());
        // The truck is the player's now: engine on, controller, chase camera with the look pad.
        EXPECT_TRUE(w.controller().enabled());
        EXPECT_TRUE(w.controller().engineRunning());
        EXPECT_EQ(w.controller().player.get(), w.soldier);
        EXPECT_TRUE(w.controller().pvGet);
        EXPECT_TRUE(seat.DriveCamera->activeSelf());
        EXPECT_TRUE(seat.driveCameraScript->canInputMouseXY);
        EXPECT_FALSE(childAt(*w.soldier, "2")->activeSelf());
        EXPECT_FALSE(w.user().enabled());
        EXPECT_TRUE(w.have().playerInCar);
        EXPECT_TRUE(w.truck().getComponent<Health1>()->PlayerInCar);
        // Expected off in the first three cases and on for the ambulance, where k.ambulance is
        // true.
        EXPECT_EQ(align.enabled(), k.ambulance) << "the wheel alignment is the controller's while driven";
        EXPECT_EQ(w.spy().count("car"), 1);
        EXPECT_EQ(w.spy().count(k.glasses ? "GlassOn" : "GlassOff"), 1);
        EXPECT_EQ(w.soldier->getComponent<Animator>()->getBool(names::anim::Enter), true);
        if (k.carry == Carry::Weapon) {
            EXPECT_FALSE(w.have().I_Have_Weapon) << "holstered";
            EXPECT_FALSE(renderersOn(*weapon)) << "hidden while seated";
        }
        if (k.carry == Carry::Crate) {
            EXPECT_FALSE(w.have().I_Have_Ammo) << "dropped into the truck";
            // The crate must end up with no parent at all, neither the soldier nor the truck.
            EXPECT_EQ(crate->transform().parent(), nullptr);
        }

        // Drive a little, then stand up.
        w.input.axis(names::input::Vertical, 1);
        w.tw.seconds(2.0f);
        w.input.axis(names::input::Vertical, 0);
        // Proves that the truck is rolling just before the soldier stands up, so the near-zero
        // velocity checked later comes from getting out and not from a truck that never moved.
        EXPECT_GT(w.controller().speed(), 5.0f);
        EXPECT_LT(Vec3::distance(w.soldier->transform().position(), seat.Car->position()), 0.05f) << "rides along";
        // Cleared again so that the count of "player" covers only standing up.
        w.spy().clear();
        w.tap(names::input::Drive);

        ASSERT_FALSE(seat.InTheCar);
        EXPECT_EQ(w.soldier->transform().parent(), nullptr);
        EXPECT_LT(Vec3::distance(w.soldier->transform().position(), seat.PlayerPosition->transform().position()), 0.3f);
        EXPECT_LT(Quat::angle(w.soldier->transform().rotation(), Quat::identity()), 0.5f) << "upright";
        EXPECT_FALSE(w.body().isKinematic());
        // The mass is held to the fixed value 15, while the capsule is held to what was saved
        // before boarding.
        EXPECT_FLOAT_EQ(w.body().mass(), 15.0f);
        EXPECT_FLOAT_EQ(w.capsule().height(), height);
        EXPECT_EQ(w.capsule().center(), centre);
        EXPECT_EQ(w.soldier->getComponent<ConfigurableJoint>(), nullptr);
        EXPECT_FALSE(w.controller().enabled());
        EXPECT_FALSE(w.controller().engineRunning());
        EXPECT_EQ(w.controller().player.get(), nullptr);
        EXPECT_LT(w.truckBody().velocity().magnitude(), 0.5f) << "stopped where it stands";
        EXPECT_FALSE(seat.DriveCamera->activeSelf());
        EXPECT_TRUE(childAt(*w.soldier, "2")->activeSelf());
        EXPECT_TRUE(w.user().enabled());
        EXPECT_FALSE(w.have().playerInCar);
        // Enabled again in every case, whether or not it was switched off for the drive.
        EXPECT_TRUE(align.enabled());
        EXPECT_EQ(w.spy().count("player"), 1);
        if (k.carry == Carry::Weapon) {
            EXPECT_TRUE(renderersOn(*weapon));
        }
        // Braked: a second later it has not rolled away.
        const Vec3 parked = w.truck().transform().position();
        // The soldier is already out, so nothing but the truck's own state can hold it in place
        // during this second.
        w.tw.seconds(1.0f);
        EXPECT_LT(Vec3::distance(w.truck().transform().position(), parked), 0.3f);
    }
}

// Shows that the seat saves the capsule at the moment of boarding. The size changes after the
// soldier reaches the door and before the tap, so a seat that saved it on arrival, or restored a
// fixed standing height, would not give back 0.9.
TEST(DriverSeat, CrouchedSoldierGetsItsOwnCapsuleBack) {
    VehicleWorld w;
    player_car& seat = w.driverSeat();
    w.moveTo(w.doorOf(seat));
    // Crouched: the capsule as the soldier had it then.
    w.capsule().setHeight(0.9f);
    // 0.45 is half of 0.9, which keeps the lower end of an upright capsule at the soldier's
    // origin.
    w.capsule().setCenter({0, 0.45f, 0});
    w.tap(names::input::Drive);
    ASSERT_TRUE(seat.InTheCar);
    w.tap(names::input::Drive);
    ASSERT_FALSE(seat.InTheCar);
    EXPECT_FLOAT_EQ(w.capsule().height(), 0.9f);
    EXPECT_EQ(w.capsule().center(), Vec3(0, 0.45f, 0));
}

// The passenger's trip has its own button and its own camera, and it must leave the truck's
// controller off throughout.
TEST(PassengerSeat, RoundTrip) {
    VehicleWorld w;
    player_car1& seat = w.passengerSeat();
    const float height = w.capsule().height();
    w.spy().clear();
    w.moveTo(w.doorOf(seat));
    EXPECT_EQ(w.spy().count("EnterCar"), 1);
    w.tap(names::input::EnterCar);
    ASSERT_TRUE(seat.InTheCar);
    EXPECT_EQ(w.soldier->transform().parent(), seat.Car.get());
    EXPECT_TRUE(w.body().isKinematic());
    EXPECT_FLOAT_EQ(w.capsule().height(), height * 0.5f);
    EXPECT_TRUE(seat.InsidCamera->activeSelf());
    EXPECT_TRUE(w.soldier->getComponent<Animator>()->getBool(names::anim::seat));
    EXPECT_FALSE(w.controller().enabled()) << "a passenger does not drive";
    EXPECT_NE(w.soldier->getComponent<ConfigurableJoint>(), nullptr);

    w.tap(names::input::EnterCar);
    ASSERT_FALSE(seat.InTheCar);
    EXPECT_EQ(w.soldier->transform().parent(), nullptr);
    EXPECT_LT(Vec3::distance(w.soldier->transform().position(), seat.PlayerPosition->transform().position()), 0.3f);
    EXPECT_FALSE(w.body().isKinematic());
    EXPECT_FLOAT_EQ(w.capsule().height(), height);
    EXPECT_FALSE(seat.InsidCamera->activeSelf());
    EXPECT_EQ(w.soldier->getComponent<ConfigurableJoint>(), nullptr);
    // Walking away afterwards hides the button, once.
    w.moveTo({-20, 0.05f, 0});
    // The spy was last cleared before boarding, so this count spans the whole trip: a second
    // "ExitCar" sent on standing up would make it two.
    EXPECT_EQ(w.spy().count("ExitCar"), 1);
    w.tap(names::input::EnterCar);
    EXPECT_FALSE(seat.InTheCar) << "no longer at the door";
}

TEST(Seats, RefuseAnInjuredSoldierOrOneSeatedElsewhere) {
    {
        VehicleWorld w;
        player_car& seat = w.driverSeat();
        w.moveTo(w.doorOf(seat));
        // Set after the soldier has reached the door, so the refusal has to come when the button
        // is tapped and not on arrival.
        w.user().inju = true;
        w.tap(names::input::Drive);
        EXPECT_FALSE(seat.InTheCar) << "injured";
    }
    {
        // In the passenger seat the soldier is also inside the driver's volume: "Drive" is
        // refused, and the passenger seat keeps it.
        VehicleWorld w;
        player_car1& passenger = w.passengerSeat();
        player_car& driver = w.driverSeat();
        w.moveTo(w.doorOf(passenger));
        w.tap(names::input::EnterCar);
        ASSERT_TRUE(passenger.InTheCar);
        // Whatever the volumes saw, the driver's seat is told the soldier is at its door.
        driver.onTriggerEnter(*w.soldier->getComponent<CapsuleCollider>());
        // Without the direct call above, this tap could be ignored merely because the driver's
        // seat had no visitor, and the refusal would go untested.
        w.tap(names::input::Drive);
        EXPECT_FALSE(driver.InTheCar);
        EXPECT_EQ(w.soldier->transform().parent(), passenger.Car.get());
        // Still the seated mass; a trip through the driver's exit would have left 15.
        EXPECT_FLOAT_EQ(w.body().mass(), 1.0f);
    }
}

TEST(Seats, OnlyTheSoldierOfThisClientCounts) {
    VehicleWorld w;
    player_car& seat = w.driverSeat();
    w.moveTo(w.doorOf(seat));
    w.tap(names::input::Drive);
    ASSERT_TRUE(seat.InTheCar);
    // A second soldier walks through the volume and out again: the seated one stays.
    GameObject* other = w.tw.scene().instantiate(*Templates::find(names::skin::fallback), w.doorOf(seat));
    // The volume needs some steps to notice the newcomer before it is moved away, and again
    // afterwards to notice that it left.
    w.tw.frames(5);
    other->transform().setPosition({-30, 0, 0});
    w.tw.frames(5);
    EXPECT_TRUE(seat.InTheCar);
    // The newcomer must neither replace the seated soldier on entering nor clear it on leaving.
    EXPECT_EQ(seat.occupantOrVisitor().get(), w.soldier);
    EXPECT_NE(w.soldier->getComponent<ConfigurableJoint>(), nullptr);
    w.tap(names::input::Drive);
    EXPECT_FALSE(seat.InTheCar) << "the seated soldier still stands up with the button";
}

TEST(Seats, ADestroyedTruckLetsItsDriverGoFirst) {
    VehicleWorld w;
    player_car& seat = w.driverSeat();
    w.moveTo(w.doorOf(seat));
    w.tap(names::input::Drive);
    ASSERT_TRUE(seat.InTheCar);
    // The seat is not touched after this message, since it may go with the truck; the checks use
    // only the soldier and its parts.
    sendMessageUpwards(w.truck(), names::msg::ChangeHealth, Value(-100000));
    w.tw.frames(3);
    // Fatal because the following lines read the soldier, which hung below the seat's anchor until
    // now.
    ASSERT_FALSE(w.soldier->isDestroyed());
    EXPECT_EQ(w.soldier->transform().parent(), nullptr);
    EXPECT_FALSE(w.have().playerInCar);
    EXPECT_TRUE(w.user().enabled());
}
