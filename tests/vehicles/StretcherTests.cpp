// The ambulance of the content: its stretcher lays the soldier down with the "HelalSet" button
// and stands it up again; its bed lays the soldier down as it walks in and the button stands it
// up. Round trips with what the soldier carries, the hit points that end the injury, the seats
// afterwards, and the refusals.
#include "combat/Rnder_weapon.h"
#include "combat/Srair_health_helal.h"
#include "content/MedicalContent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/weaponPick.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/Player_Embalnce.h"
#include "vehicles/SrairCode.h"

using namespace kv;
using namespace kv::test;

namespace {

// The tests take every place from the parts' own transforms, so this can move, but it must stay
// well away from the soldier's starting place: the round trip first presses the button there and
// expects nothing to happen.
constexpr Vec3 kAmbulanceAt{20, 0, 0};

struct AmbulanceWorld : VehicleWorld {
    AmbulanceWorld()
        : VehicleWorld([](Scene& s) {
              s.instantiate(*Templates::find(content::medical::kAmbulance), kAmbulanceAt, Quat::identity());
              // The object with this tag must already stand in the scene when the callback runs.
              // The spy is given just the two button messages whose counts the tests read through
              // helal().
              s.findWithTag(names::tag::UiControll)->addComponent<MessageSpy>(
                  std::vector<std::string>{names::msg::OnHelalSet, names::msg::offHelalSet});
          }) {
        // Looked up here rather than stored inside the callback: the base constructor has run the
        // callback before this class's own members are initialised, so a pointer stored there
        // would be reset by the nullptr initialiser below.
        ambulance = tw.scene().find(content::medical::kAmbulance);
    }
    GameObject& part(int childIndex) { return ambulance->transform().getChild(childIndex)->gameObject(); }
    Player_Embalnce& stretcher() { return *part(content::medical::kStretcherChild).getComponent<Player_Embalnce>(); }
    Player_Embalnce& bed() { return *part(content::medical::kBedChild).getComponent<Player_Embalnce>(); }
    // Takes the last spy on the object, the one the constructor added. A spy added to the same
    // object later would be returned instead and the counts would be wrong.
    MessageSpy& helal() { return *tw.scene().findWithTag(names::tag::UiControll)->getComponents<MessageSpy>().back(); }
    Animator& anim() { return *soldier->getComponent<Animator>(); }
    // Behind the tailgate, in the volume of that stretcher.
    Vec3 behind(Player_Embalnce& p) {
        // The 0.9 is taken along the world's Z, which is behind the tailgate only because the
        // ambulance is placed with identity rotation. A turned ambulance would need its own
        // forward axis here.
        const Vec3 v = p.transform().position();
        return {v.x, 0.05f, v.z - 0.9f};
    }
    GameObject* ambulance = nullptr;
};

} // namespace

TEST(Stretcher, RoundTripWithWhatTheSoldierCarriesAndTheInjuryItEnds) {
    struct Case {
        const char* what;
        Carry carry;
        float health; // when the soldier gets up
        bool injuredAfter;
    };
    // The first two cases sit on either side of the limit: at 20 the soldier gets up still
    // injured, at 21 the injury is over. The other two are well above it and vary what is carried.
    const Case cases[] = {
        {"a weapon, getting up with 20", Carry::Weapon, 20, true},
        {"a weapon, getting up with 21", Carry::Weapon, 21, false},
        {"a crate", Carry::Crate, 60, false},
        {"empty hands", Carry::Nothing, 100, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AmbulanceWorld w;
        Player_Embalnce& s = w.stretcher();
        // The bed's own healing would move the hit points while the soldier lies.
        s.getComponent<Srair_health_helal>()->setEnabled(false);
        carry(w, k.carry);
        // Both are read before the soldier lies down, because lying down changes what it holds.
        // The pointers are used further on only in the case that carries that thing.
        GameObject* weapon = w.have().Weapon.get();
        GameObject* crate = w.have().Ammo.get();
        // Wounded and crawling when it arrives (at 20 or less it would let go of its weapon).
        w.user().currentHealth = 25;
        w.tw.frames(2);
        // The script's flags and the animator's are kept separately, so both pairs are set by
        // hand, and both are read again after the soldier gets up.
        w.user().inju = w.user().inju_Down = true;
        w.anim().setBool(names::anim::inju, true);
        w.anim().setBool(names::anim::injuDown, true);
        // The standing shape is measured rather than written as numbers: lying must halve this
        // height, and getting up must bring back both height and centre.
        const float height = w.capsule().height();
        const Vec3 centre = w.capsule().center();

        w.tap(names::input::HelalSet);
        EXPECT_FALSE(s.InTheCar) << "the button does nothing away from the stretcher";
        w.moveTo(w.behind(s));
        // The count covers the whole run so far, so the earlier press away from the stretcher must
        // not have sent the message either.
        EXPECT_EQ(w.helal().count(names::msg::OnHelalSet), 1);
        w.tap(names::input::HelalSet);

        // A failed ASSERT leaves the whole test function, so the remaining cases do not run
        // either.
        ASSERT_TRUE(s.InTheCar);
        EXPECT_EQ(w.soldier->transform().parent(), s.Car.get());
        EXPECT_LT(Vec3::distance(w.soldier->transform().position(), s.Car->position()), 0.05f);
        EXPECT_TRUE(w.body().isKinematic());
        EXPECT_FLOAT_EQ(w.body().mass(), 1.0f);
        EXPECT_FLOAT_EQ(w.capsule().height(), height * 0.5f);
        ConfigurableJoint* joint = w.soldier->getComponent<ConfigurableJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->connectedBody(), w.ambulance->getComponent<Rigidbody>());
        EXPECT_EQ(s.PlayerFixedJoint.get(), joint);
        EXPECT_FALSE(s.Box->enabled());
        EXPECT_TRUE(w.anim().getBool(names::anim::getSetEmblance));
        // Child "2" is the soldier's own view. It goes off while InsidCamera is on, and the checks
        // after getting up want the reverse. The bed differs: there the own view stays on.
        EXPECT_FALSE(childAt(*w.soldier, "2")->activeSelf());
        EXPECT_TRUE(s.InsidCamera->activeSelf());
        EXPECT_TRUE(w.have().playerInCar);
        EXPECT_TRUE(w.ambulance->getComponent<Health1>()->PlayerInCar);
        if (k.carry == Carry::Weapon) {
            EXPECT_FALSE(w.have().I_Have_Weapon) << "holstered";
            EXPECT_FALSE(renderersOn(*weapon)) << "hidden while lying";
        }
        if (k.carry == Carry::Crate) {
            EXPECT_FALSE(w.have().I_Have_Ammo) << "put down";
            EXPECT_EQ(crate->transform().parent(), nullptr);
        }
        w.tw.frames(30);
        EXPECT_EQ(w.soldier->getComponent<ConfigurableJoint>(), joint) << "the joint stays while lying";

        // Set just before the button because the value at the moment of getting up decides the
        // injury. It holds only because the healing component was disabled above.
        w.user().currentHealth = k.health;
        w.tap(names::input::HelalSet);
        ASSERT_FALSE(s.InTheCar);
        EXPECT_EQ(w.soldier->transform().parent(), nullptr);
        EXPECT_LT(Vec3::distance(w.soldier->transform().position(), s.PlayerPosition->transform().position()), 0.3f);
        EXPECT_LT(Quat::angle(w.soldier->transform().rotation(), Quat::identity()), 0.5f) << "upright";
        EXPECT_FALSE(w.body().isKinematic());
        EXPECT_FLOAT_EQ(w.body().mass(), 15.0f);
        EXPECT_FLOAT_EQ(w.capsule().height(), height);
        EXPECT_EQ(w.capsule().center(), centre);
        EXPECT_EQ(w.soldier->getComponent<ConfigurableJoint>(), nullptr);
        EXPECT_TRUE(s.Box->enabled());
        EXPECT_FALSE(w.anim().getBool(names::anim::getSetEmblance));
        EXPECT_FALSE(w.anim().getBool(names::anim::injuDown));
        // Crawling ends in every case, but the injury itself only above 20: with 20 the soldier
        // stands upright and inju stays true.
        EXPECT_FALSE(w.user().inju_Down);
        EXPECT_EQ(w.user().inju, k.injuredAfter);
        EXPECT_EQ(w.anim().getBool(names::anim::inju), k.injuredAfter);
        EXPECT_TRUE(childAt(*w.soldier, "2")->activeSelf());
        EXPECT_FALSE(s.InsidCamera->activeSelf());
        EXPECT_FALSE(w.have().playerInCar);
        EXPECT_FALSE(w.ambulance->getComponent<Health1>()->PlayerInCar);
        if (k.carry == Carry::Weapon) {
            EXPECT_TRUE(renderersOn(*weapon)) << "shown again";
        }

        // The seats take the soldier again once it is no longer injured.
        player_car1& passenger = *w.ambulance->getComponentInChildren<player_car1>(true);
        // The door is 0.7 from the seat along the vehicle's right side; only x and z are used, and
        // the height is replaced by one just above the ground.
        const Vec3 door = passenger.transform().position() + w.ambulance->transform().right() * 0.7f;
        w.moveTo({door.x, 0.05f, door.z});
        w.tap(names::input::EnterCar);
        // With 20 the seat refuses the soldier, which is still injured; the other three cases sit
        // down and go on to the check below.
        EXPECT_EQ(passenger.InTheCar, !k.injuredAfter);
        if (passenger.InTheCar) {
            // And seated there, the stretcher refuses it.
            w.moveTo(w.behind(s));
            w.tap(names::input::HelalSet);
            EXPECT_FALSE(s.InTheCar);
        }
    }
}

TEST(Stretcher, RefusedWhileSeatedElsewhere) {
    AmbulanceWorld w;
    w.moveTo(w.behind(w.stretcher()));
    // Set by hand with no seat involved. The soldier already stands in the right place, so this
    // flag alone has to make the stretcher refuse.
    w.have().playerInCar = true;
    w.tap(names::input::HelalSet);
    EXPECT_FALSE(w.stretcher().InTheCar);
    EXPECT_EQ(w.soldier->transform().parent(), nullptr);
    EXPECT_FALSE(w.body().isKinematic());
}

TEST(Stretcher, TheBedLaysTheWalkerDownHealsItAndTheButtonStandsItUp) {
    AmbulanceWorld w;
    Player_Embalnce& bed = w.bed();
    // The bed carries this component beside its Player_Embalnce; both keep their own InTheCar, and
    // the two must agree once the soldier lies.
    SrairCode& automatic = *bed.getComponent<SrairCode>();
    w.user().currentHealth = 25;
    w.tw.frames(2);
    w.moveTo(w.behind(bed));

    ASSERT_TRUE(bed.InTheCar) << "no button needed";
    EXPECT_TRUE(automatic.InTheCar);
    EXPECT_EQ(w.soldier->transform().parent(), bed.Car.get());
    // Unlike the round trip, this test never sets the injury flags itself; they have to be on by
    // the time the soldier lies in the bed.
    EXPECT_TRUE(w.anim().getBool(names::anim::inju));
    EXPECT_TRUE(w.anim().getBool(names::anim::injuDown));
    EXPECT_TRUE(childAt(*w.soldier, "2")->activeSelf()) << "offline the soldier keeps its own view";
    EXPECT_FALSE(bed.InsidCamera->activeSelf());
    EXPECT_TRUE(w.have().playerInCar);
    w.tw.frames(90);
    // From 25, healing has to bring back 75 points by now and stop at exactly 100. That is also
    // well above 20, so the injury is gone after getting up.
    EXPECT_FLOAT_EQ(w.user().currentHealth, 100) << "healed while lying";

    w.tap(names::input::HelalSet);
    ASSERT_FALSE(bed.InTheCar);
    EXPECT_EQ(w.soldier->transform().parent(), nullptr);
    EXPECT_FALSE(w.anim().getBool(names::anim::injuDown));
    EXPECT_FALSE(w.anim().getBool(names::anim::inju));
    EXPECT_FALSE(w.user().inju);
    // It stands beside the vehicle, outside the bed: it does not lie down again.
    w.tw.frames(10);
    EXPECT_FALSE(bed.InTheCar);
    // One in total, counted over lying, getting up and the ten frames after it.
    EXPECT_EQ(w.helal().count(names::msg::offHelalSet), 1);
}
