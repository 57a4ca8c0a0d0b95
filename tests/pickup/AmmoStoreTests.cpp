// A vehicle's ammunition store: the crate kinds it takes in, the stock it adds, the fresh
// crate at its spot, its volume closing at 100 rounds, and a crate counted once.
#include "pickup/MAKZEN_DAKERA1.h"
#include "pickup/PickupCommon.h"
#include "tests/pickup/PickupFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr Vec3 kVehicle{20, 0, 0};
constexpr Vec3 kCrateSpot{10, 0, 0};
// Where the soldier stands so that the crate in his arms is inside the store.
constexpr Vec3 kAtTheBed{20, 0, -1.85f};

GameObject& vehicle(Scene& s) {
    // MountedGunsOfTheVehicleDrawFromIt finds the vehicle by this exact name, so the two strings
    // must change together.
    GameObject& car = s.createObject("MitshiL200 - 2009");
    car.transform().setPosition(kVehicle);
    car.setTag(names::tag::Car);
    return car;
}

// Dereferences the search result unchecked, so it may only be called on a world whose setup added
// a store.
MAKZEN_DAKERA1& storeOf(PickupWorld& w) { return *w.tw.scene().findObjectOfType<MAKZEN_DAKERA1>(); }

// Counts by name, so crates placed by a test or in the soldier's arms count as well as those the
// store puts out. Destroyed crates that are still listed are left out.
int freshCrates(PickupWorld& w, const std::string& kind) {
    int n = 0;
    for (GameObject* o : w.tw.scene().objects())
        if (o->name() == content::pickups::kCratePrefix + kind && !o->isDestroyed()) ++n;
    return n;
}

// The order matters: the soldier has to reach the crate before its button is clicked, and the
// frame lets the pick settle. The crate may be used up later, so a test that needs to know whether
// it still exists holds a Ref.
GameObject& carryCrate(PickupWorld& w, const std::string& kind) {
    GameObject& box = w.place(content::pickups::kCratePrefix + kind, kCrateSpot);
    w.moveTo(kCrateSpot);
    crateButton(box).click();
    w.tw.frame();
    return box;
}

} // namespace

TEST(AmmoStore, TakesTheKindsItAcceptsAndPutsAFreshCrateAtItsSpot) {
    // The store takes 14.5 mm and 23 mm crates; its fresh crates are 14.5 mm.
    struct Case {
        const char* kind;
        bool taken;
    };
    const Case cases[] = {{"Ammo12.5", false}, {"Ammo14.5", true},   {"Ammo23", true},     {"Ammo106", false},
                          {"AmmoBv06", false}, {"AmmoRajema", false}, {"AmmoKornet", false}};
    for (const Case& c : cases) {
        // Each kind gets a new world, so stock and crates from one case cannot change the counts
        // of the next.
        PickupWorld w([](Scene& s) {
            content::pickups::addAmmoStore(vehicle(s), {"Ammo14.5", "Ammo23"}, "Ammo14.5", 40);
        });
        MAKZEN_DAKERA1& store = storeOf(w);
        ASSERT_TRUE(store.AmmoPositionInsta) << c.kind;
        GameObject& box = carryCrate(w, c.kind);
        // Without a crate truly in the soldier's arms, the cases where nothing is taken would pass
        // for the wrong reason.
        ASSERT_EQ(placeOf(box, w.have()), "carry") << c.kind;
        // Taken while the crate is being carried, so for Ammo14.5 this number includes the carried
        // crate itself.
        const int before = freshCrates(w, "Ammo14.5");
        w.moveTo(kAtTheBed);
        w.tw.frame();
        EXPECT_EQ(store.AmmoGO, c.taken ? 40 : 0) << c.kind;
        if (c.taken) {
            // A 14.5 crate is used up and a fresh one of its own kind appears, which leaves the
            // count at before. For Ammo23 the only such crate is gone, giving 0.
            EXPECT_EQ(freshCrates(w, c.kind), c.kind == std::string("Ammo14.5") ? before : 0) << c.kind << ": used up";
            // For Ammo23 the replacement is still a 14.5 crate, so that count rises by one: the
            // fresh kind belongs to the store, not to the crate it took.
            EXPECT_EQ(freshCrates(w, "Ammo14.5"), before + (c.kind == std::string("Ammo14.5") ? 0 : 1)) << c.kind;
            EXPECT_EQ(w.slot(pickup::kAmmoSlotPath).childCount(), 0) << c.kind << ": its button goes too";
            EXPECT_FALSE(w.have().I_Have_Ammo) << c.kind;
            EXPECT_FLOAT_EQ(w.layer(names::anim::CrateLayer), 0) << c.kind;
            GameObject* fresh = nullptr;
            for (GameObject* o : w.tw.scene().objects())
                if (o->name() == "Crate Ammo14.5" && o != &box) fresh = o;
            ASSERT_NE(fresh, nullptr) << c.kind;
            EXPECT_EQ(fresh->transform().position(), store.AmmoPositionInsta->position()) << c.kind;
        } else {
            EXPECT_EQ(placeOf(box, w.have()), "carry") << c.kind << ": a kind it does not take stays carried";
            EXPECT_EQ(freshCrates(w, "Ammo14.5"), before) << c.kind;
        }
    }
}

TEST(AmmoStore, ClosesAtOneHundredUntilTheGunsDrawItDown) {
    PickupWorld w([](Scene& s) { content::pickups::addAmmoStore(vehicle(s), {"Ammo12.5"}, "Ammo12.5", 50); });
    MAKZEN_DAKERA1& store = storeOf(w);
    EXPECT_EQ(store.AmmoGO, 0) << "empty when it starts";
    EXPECT_TRUE(store.Box->enabled());
    // 99 and 100 sit on either side of the limit: the volume is open below 100 and closed from 100
    // on.
    store.AmmoGO = 99;
    w.tw.frame();
    EXPECT_TRUE(store.Box->enabled());
    store.AmmoGO = 100;
    w.tw.frame();
    EXPECT_FALSE(store.Box->enabled());

    GameObject& box = carryCrate(w, "Ammo12.5");
    // Becomes false once the crate is destroyed, which the plain reference could not tell.
    Ref<GameObject> crate(&box);
    w.moveTo(kAtTheBed);
    EXPECT_EQ(placeOf(box, w.have()), "carry") << "a closed store takes nothing";
    EXPECT_EQ(store.AmmoGO, 100);

    // A mounted gun takes a round: the store opens and the crate waiting in it goes in.
    EXPECT_EQ(store.take(1), 1);
    w.tw.frames(3);
    EXPECT_EQ(store.AmmoGO, 149);
    EXPECT_FALSE(crate) << "used up";
    EXPECT_FALSE(store.Box->enabled()) << "over 100 again";
}

TEST(AmmoStore, CrateArrivingWithSeveralCollidersCountsOnce) {
    PickupWorld w([](Scene& s) { content::pickups::addAmmoStore(vehicle(s), {"Ammo23"}, "Ammo23", 30); });
    MAKZEN_DAKERA1& store = storeOf(w);
    // Placed 20 units from the vehicle, so the arrivals below come from the direct calls and not
    // from physics.
    GameObject& box = w.place("Crate Ammo23", {40, 0, 0});
    // A second tagged volume on the same crate; both report their arrival in one step.
    auto* extra = box.addComponent<BoxCollider>(Vec3{0.6f, 0.4f, 0.4f}, Vec3{0, 0.2f, 0});
    extra->setTrigger(true);
    w.tw.frame();
    const int before = freshCrates(w, "Ammo23");
    // Three reports with no frame between them. If each one counted, the stock would be 90 instead
    // of 30.
    store.onTriggerEnter(*carryOf(box).box_1);
    store.onTriggerEnter(*extra);
    store.onTriggerEnter(*carryOf(box).box_2);
    w.tw.frame();
    EXPECT_EQ(store.AmmoGO, 30);
    EXPECT_EQ(freshCrates(w, "Ammo23"), before) << "one used up, one fresh";
}

TEST(AmmoStore, MountedGunsOfTheVehicleDrawFromIt) {
    PickupWorld w([](Scene& s) {
        GameObject& car = vehicle(s);
        GameObject* gun = s.instantiate(*Templates::find("12.5"), {}, {}, &car.transform());
        // An assertion inside a lambda leaves only the lambda, not the test, so the gun is checked
        // again once the world is built.
        ASSERT_NE(gun, nullptr);
        // The gun is already a child of the vehicle when the store is added; this is the order the
        // test covers.
        content::pickups::addAmmoStore(car, {"Ammo12.5"}, "Ammo12.5", 50);
    });
    MAKZEN_DAKERA1& store = storeOf(w);
    Weapon* gun = w.tw.scene().find("MitshiL200 - 2009")->getComponentInChildren<Weapon>(true);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->CubeTrigger.get(), &store);
}
