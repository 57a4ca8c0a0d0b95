// The gunner seats on a real truck: manning and leaving (both seat kinds), the mounted gun
// hitting a target with rounds drawn from the truck's store, the scope button with two trucks
// present, and the turret's sensitivity and limits.
#include "combat/Aiming_position.h"
#include "combat/Rotationzpu.h"
#include "vehicles/Update_Car_Weapon2.h"
#include "combat/Weapon.h"
#include "vehicles/car_weapon1.h"
#include "vehicles/car_weapon2.h"
#include "combat/roat_Left_Right.h"
#include "combat/roat_UP_Down.h"
#include "combat/setactive_scopButton.h"
#include "engine/core/Messages.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "pickup/MAKZEN_DAKERA1.h"
#include "tests/vehicles/VehicleFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

car_weapon1& gunSeat(VehicleWorld& w, int truck = 0) { return *w.truck(truck).getComponentInChildren<car_weapon1>(true); }
// Picks the weapon flagged OnTheCar, since a truck may carry other weapons among its children. It
// throws when there is none, so a badly built truck stops the test with a message and no null
// reference is handed out.
Weapon& gunOf(VehicleWorld& w, int truck = 0) {
    for (Weapon* g : w.truck(truck).getComponentsInChildren<Weapon>(true))
        if (g->OnTheCar) return *g;
    throw std::runtime_error("no mounted gun");
}

// A second gunner seat of the other kind on the same gun, beside the first one's volume.
car_weapon2& addSeat2(VehicleWorld& w) {
    car_weapon1& one = gunSeat(w);
    Scene& s = w.tw.scene();
    GameObject& v = s.createObject("Gun Seat 2", one.transform().parent());
    v.transform().setLocalPosition(one.transform().localPosition() + Vec3{0, 0, -4});
    // The volume is a trigger on the ignore-raycast layer: it notices the soldier without blocking
    // him and is not meant to be hit by rays.
    v.setLayer(Layers::IgnoreRaycast);
    v.addComponent<BoxCollider>(Vec3{2.4f, 2.0f, 2.6f})->setTrigger(true);
    auto* seat = v.addComponent<car_weapon2>();
    GameObject& spot = s.createObject("Spot", &v.transform());
    spot.transform().setLocalPosition({0, 0.6f, 0.9f});
    GameObject& exit = s.createObject("Exit", &v.transform());
    exit.transform().setLocalPosition({0, -1.0f, -2.2f});
    auto* tick = v.addComponent<Update_Car_Weapon2>();
    // The seat and its tick point at each other, so both links have to be set. The tick starts
    // turned off because nobody mans the seat yet.
    tick->_car_weapon2 = seat;
    tick->setEnabled(false);
    seat->_Update_Car_Weapon2 = tick;
    seat->Car = &spot.transform();
    // Leaving puts the soldier at this point, 1.0 below the seat and 2.2 behind it.
    seat->PlayerPosition = &exit;
    // From here on the seat borrows the first seat's body, health, box, camera, behaviours and
    // hand targets. Both kinds then work the same gun, which lets one test hold both to the same
    // expectations.
    seat->RB = one.RB;
    seat->healthCar = one.healthCar;
    seat->Box = one.Box;
    seat->InsidCamera = one.InsidCamera;
    seat->CarWeaponBehaviour = one.CarWeaponBehaviour;
    seat->rightHandTarget = one.rightHandTarget;
    seat->leftHandTarget = one.leftHandTarget;
    // Lets the new components start and the volume take part in the physics before a soldier is
    // moved into it.
    w.tw.frames(2);
    return *seat;
}

} // namespace

// Runs the same round for each kind of seat in a fresh world: walk to the door, man the gun, check
// everything that changed, leave, and check that it is all back. A state added to manning needs a
// line in both halves.
TEST(GunnerSeats, ManAndLeaveBothKinds) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "car_weapon1" : "car_weapon2");
        VehicleWorld w;
        // The cast gives both branches the common base type, as a conditional expression cannot
        // join two unrelated seat classes by itself.
        GunnerSeat& seat = kind == 1 ? static_cast<GunnerSeat&>(gunSeat(w)) : addSeat2(w);
        auto* aim = w.soldier->addComponent<Aiming_position>();
        Weapon& gun = gunOf(w);
        // The height is noted before manning, so the later checks do not depend on how tall the
        // soldier is.
        const float height = w.capsule().height();
        // Messages sent while the world was being set up are dropped, so the counts of 1 below
        // belong to this approach and this manning alone.
        w.spy().clear();
        w.moveTo(w.doorOf(seat));
        EXPECT_EQ(w.spy().count("onCarweapon"), 1);
        w.tap(names::input::CarWeapon);

        ASSERT_TRUE(seat.OnTheCarWeapon);
        EXPECT_EQ(w.soldier->transform().parent(), seat.Car.get());
        EXPECT_TRUE(w.body().isKinematic());
        EXPECT_FLOAT_EQ(w.body().mass(), 1.0f);
        // Only the first kind halves the capsule; the second leaves it at full height. Leaving has
        // to restore the noted height in both cases.
        EXPECT_FLOAT_EQ(w.capsule().height(), kind == 1 ? height * 0.5f : height);
        EXPECT_FALSE(w.user().enabled());
        EXPECT_FALSE(aim->enabled());
        for (const Ref<Component>& c : seat.CarWeaponBehaviour) EXPECT_TRUE(c->enabled());
        EXPECT_TRUE(gun.enabled());
        EXPECT_TRUE(seat.InsidCamera->activeSelf());
        EXPECT_FALSE(childAt(*w.soldier, "2")->activeSelf());
        EXPECT_TRUE(w.have().playerInCar);
        EXPECT_EQ(w.spy().count("weapon"), 1);
        EXPECT_EQ(w.spy().count("AmmoShowOn"), 1);
        EXPECT_NE(w.soldier->getComponent<ConfigurableJoint>(), nullptr);
        // The driver's seat is refused while the soldier mans the gun.
        player_car& driver = w.driverSeat();
        // The trigger is called directly with the soldier's capsule, as though he stood at the
        // driver's door. The refusal is then due to his manning the gun and not to the distance.
        driver.onTriggerEnter(w.capsule());
        w.tap(names::input::Drive);
        EXPECT_FALSE(driver.InTheCar);

        w.spy().clear();
        w.tap(names::input::CarWeapon);
        ASSERT_FALSE(seat.OnTheCarWeapon);
        EXPECT_EQ(w.soldier->transform().parent(), nullptr);
        // The tolerance of 0.3 leaves room for the body to settle, since it is no longer kinematic
        // once he is off the seat.
        EXPECT_LT(Vec3::distance(w.soldier->transform().position(), seat.PlayerPosition->transform().position()), 0.3f);
        EXPECT_FALSE(w.body().isKinematic());
        EXPECT_FLOAT_EQ(w.body().mass(), 15.0f);
        EXPECT_FLOAT_EQ(w.capsule().height(), height);
        EXPECT_TRUE(w.user().enabled());
        EXPECT_TRUE(aim->enabled());
        EXPECT_FALSE(gun.enabled());
        EXPECT_FALSE(seat.InsidCamera->activeSelf());
        EXPECT_TRUE(childAt(*w.soldier, "2")->activeSelf());
        EXPECT_FALSE(w.have().playerInCar);
        EXPECT_EQ(w.spy().count("player"), 1);
        EXPECT_EQ(w.spy().count("AmmoShowOff"), 1);
        EXPECT_EQ(w.soldier->getComponent<ConfigurableJoint>(), nullptr);
    }
}

// Each half has its own world and one thing that rules the soldier out, so a refusal can be put
// down to that alone. In both he stands at the door and presses the same button that mans the gun
// in the test above.
TEST(GunnerSeats, RefuseAnInjuredOrKinematicSoldier) {
    {
        VehicleWorld w;
        car_weapon1& seat = gunSeat(w);
        w.moveTo(w.doorOf(seat));
        w.user().inju = true;
        w.tap(names::input::CarWeapon);
        EXPECT_FALSE(seat.OnTheCarWeapon);
    }
    {
        VehicleWorld w;
        car_weapon1& seat = gunSeat(w);
        w.body().setKinematic(true);
        w.moveTo(w.doorOf(seat));
        w.tap(names::input::CarWeapon);
        EXPECT_FALSE(seat.OnTheCarWeapon);
    }
}

TEST(MountedGun, HitsATargetWithRoundsFromTheTrucksStore) {
    // Filled in by the scene builder, which the world calls while it is being constructed. The
    // object belongs to that world's scene, so the pointer must not be used after it is gone.
    GameObject* target = nullptr;
    VehicleWorld w([&](Scene& s) {
        // A tall, wide box straight ahead at 60, so the barrel can hit it from its resting
        // direction with no aiming input.
        target = &content::solidBox(s, "Target", {0, 2.9f, 60}, {6, 6, 1});
        target->addComponent<MessageSpy>(std::vector<std::string>{names::msg::ChangeHealth});
    });
    car_weapon1& seat = gunSeat(w);
    Weapon& gun = gunOf(w);
    MAKZEN_DAKERA1& store = *w.truck().getComponentInChildren<MAKZEN_DAKERA1>(true);
    // The gun must be tied to this very store; otherwise the rounds put in below would never reach
    // it.
    ASSERT_EQ(gun.CubeTrigger.get(), &store);
    store.AmmoGO = 50;
    // Read before manning, because the store is emptied into the reserve soon after: 50 goes to 0
    // and the reserve grows by the same 50, so no round is lost or counted twice.
    const int reserve = gun.AmmunitionStore;
    w.moveTo(w.doorOf(seat));
    w.tap(names::input::CarWeapon);
    ASSERT_TRUE(seat.OnTheCarWeapon);
    w.tw.frames(2);
    EXPECT_EQ(store.AmmoGO, 0) << "the manned gun takes the store's rounds";
    EXPECT_EQ(gun.AmmunitionStore, reserve + 50);

    const int loaded = gun.currentAmmo;
    w.input.press(names::input::Fire1);
    w.tw.seconds(1.0f);
    w.input.release(names::input::Fire1);
    w.tw.frames(2);
    // Only a drop is asked for, not an exact number, since the rounds fired in a second depend on
    // the gun's rate of fire.
    EXPECT_LT(gun.currentAmmo, loaded);
    EXPECT_GT(target->getComponent<MessageSpy>()->count(names::msg::ChangeHealth), 0) << "the barrel looks ahead";
}

TEST(ScopeButton, ShowsWhileAGunIsMannedAndLeavesTheOnFootScopeAlone) {
    // Two trucks are needed because each brings a gun of its own, and both act on the one shared
    // button. With a single truck, an unmanned gun hiding what a manned one shows would go
    // unnoticed.
    VehicleWorld w({}, 2);
    GameObject& scope = *childAt(*w.tw.scene().findWithTag(names::tag::UiControll), setactive_scopButton::kScopeButtonPath);
    // On foot the soldier's own weapon shows the button; two unmanned guns leave it shown.
    scope.setActive(true);
    // Several frames, so that a gun hiding the button on any update would be caught, not just on
    // the first.
    w.tw.frames(5);
    EXPECT_TRUE(scope.activeSelf());
    // The second truck is manned and the first stays empty; the empty one must not switch the
    // button off again.
    car_weapon1& seat = gunSeat(w, 1);
    w.moveTo(w.doorOf(seat, 1));
    w.tap(names::input::CarWeapon);
    ASSERT_TRUE(seat.OnTheCarWeapon);
    w.tw.frames(2);
    EXPECT_TRUE(scope.activeSelf());
    // Leaving hides it, once; then the on-foot weapon may show it again and it stays.
    w.tap(names::input::CarWeapon);
    w.tw.frames(2);
    EXPECT_FALSE(scope.activeSelf());
    scope.setActive(true);
    w.tw.frames(5);
    EXPECT_TRUE(scope.activeSelf());
}

TEST(Turret, SensitivityLimitsAndStreamedAngles) {
    VehicleWorld w;
    car_weapon1& seat = gunSeat(w);
    roat_Left_Right* traverse = nullptr;
    roat_UP_Down* elevation = nullptr;
    // The two turret parts are found by type among the behaviours the seat switches on, so their
    // order in the list does not matter. A part that is missing leaves its pointer null, which the
    // assertion below stops on.
    for (const Ref<Component>& c : seat.CarWeaponBehaviour) {
        if (auto* t = dynamic_cast<roat_Left_Right*>(c.get())) traverse = t;
        if (auto* e = dynamic_cast<roat_UP_Down*>(c.get())) elevation = e;
    }
    ASSERT_TRUE(traverse && elevation);
    Settings::setFloat(names::key::slider3.name, 2);
    w.moveTo(w.doorOf(seat));
    w.tap(names::input::CarWeapon);
    ASSERT_TRUE(seat.OnTheCarWeapon);
    // "slider3" 2 and "Mouse x" 1.5: 3 degrees a frame.
    const float y0 = traverse->camRotation.y;
    w.input.axis(names::input::MouseXLower, 1.5f);
    w.tw.frame();
    EXPECT_NEAR(traverse->camRotation.y - y0, 3.0f, 1e-3f);
    // Held long enough it stops at the limit, and comes back as soon as the pad turns.
    traverse->lookUpMin = 60; // limits given in either order
    traverse->lookUpMax = -60;
    // Sixty frames at 3 degrees would turn 180, far beyond the limit. The overshoot must not be
    // stored: one frame the other way has to give 60 - 3 = 57 straight away.
    w.tw.frames(60);
    EXPECT_FLOAT_EQ(traverse->camRotation.y, 60.0f);
    w.input.axis(names::input::MouseXLower, -1.5f);
    w.tw.frame();
    EXPECT_FLOAT_EQ(traverse->camRotation.y, 57.0f);
    w.input.axis(names::input::MouseXLower, 0);
    // The angle kept in camRotation has to match the object's own rotation, or the number would
    // move while the barrel stood still.
    EXPECT_LT(Quat::angle(traverse->transform().localRotation(), Quat::euler(0, 57, 0)), 0.01f);
    // Up on the pad raises the barrel (negative pitch), within the elevation limits.
    w.input.axis(names::input::MouseYLower, 1);
    w.tw.frames(100);
    EXPECT_FLOAT_EQ(elevation->camRotation.x, elevation->lookUpMin);
    w.input.axis(names::input::MouseYLower, 0);
    // A camera part reads "slider22" instead; with both flags it keeps its own value.
    Settings::setFloat(names::key::slider22.name, 0.5f);
    traverse->camera = true;
    traverse->weapon = false;
    w.tw.frame();
    EXPECT_FLOAT_EQ(traverse->cameraSmoothingFactor, 0.5f);
    traverse->weapon = true;
    // With both flags set the part ignores this new value of 4 and stays at the 0.5 it took while
    // only the camera flag was set.
    Settings::setFloat(names::key::slider22.name, 4);
    w.tw.frame();
    EXPECT_FLOAT_EQ(traverse->cameraSmoothingFactor, 0.5f);

    // What the owner streams, a copy applies to its turret at once.
    NetStream out(true);
    traverse->onSerialize(out, true);
    roat_Left_Right* copy = gunSeat(w).gameObject().addComponent<roat_Left_Right>();
    NetStream in(false);
    in.values() = out.values();
    // No frame runs between this call and the checks, so the copy has to turn its object while it
    // reads and may not leave that to its next update.
    copy->onSerialize(in, false);
    EXPECT_FLOAT_EQ(copy->camRotation.y, 57.0f);
    EXPECT_LT(Quat::angle(copy->transform().localRotation(), Quat::euler(0, 57, 0)), 0.01f);
}

// Covers one aiming part on an object with a camera, without a truck. One tap narrows the view to
// FeldOfView and the next brings it back to 60.
TEST(SoldierLook, ScopeTogglesAndPitchIsClamped) {
    TestWorld tw(kVehicleFrame);
    ScriptedInput input(tw.world());
    Rotationzpu* look = nullptr;
    Camera* cam = nullptr;
    tw.load([&](Scene& s) {
        GameObject& o = s.createObject("Aim");
        cam = o.addComponent<Camera>();
        look = o.addComponent<Rotationzpu>();
        look->axes = RotationAxis::Mouse_y;
        look->cameraSen = true;
        look->FeldOfView = 25;
    });
    tw.frames(2);
    input.tap(names::input::Scop);
    tw.frames(2);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 25.0f);
    input.tap(names::input::Scop);
    tw.frames(2);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
    // A negative pad value makes the pitch grow. Holding it for ten frames drives the angle into
    // its upper limit, where it has to stop at exactly 45.
    input.axis(names::input::MouseYLower, -10);
    tw.frames(10);
    EXPECT_FLOAT_EQ(look->_rotationX, 45.0f);
}
