// The carried-weapon record and the weapon's own pick button: which mount a weapon ends on, which
// weapon is switched on, the weapon-holding layer and the camera, for the weapon buttons, the
// pick button and a seat's holster messages.
#include <set>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/PickupCommon.h"
#include "tests/pickup/PickupFixture.h"
#include "tests/support/MessageSpy.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr Vec3 kWeaponSpot{10, 0, 0};

// Carried weapons A (hand), B (back 1) and C (back 2), as a case asks, in the state the record
// keeps: the hand weapon on, the others off, the aim up exactly while the hand holds one.
struct Carried {
    // As a starting state, only empty or not empty matters: the hand weapon is registered as A,
    // back 1 as B and back 2 as C whatever letter is written. As an expected state, the letters
    // name the weapons.
    std::string hand, back1, back2;
};

// Builds a starting state directly instead of by picking weapons up, so a case about the buttons
// does not depend on picking working. It keeps a reference to the world, which must outlive it.
class Loadout {
public:
    Loadout(PickupWorld& w, const Carried& c) : w_(w) {
        HaveWeapon& hw = w.have();
        put("A", c.hand, hw.Hand.get());
        put("B", c.back1, hw.back_1.get());
        put("C", c.back2, hw.back_2.get());
        const bool inHand = !c.hand.empty();
        // Placing weapons does not touch the animation layer or the cameras, so they are set by
        // hand to agree with the mounts. Left out, a case could begin in a state that contradicts
        // itself.
        w.soldier->getComponent<Animator>()->setLayerWeight(names::anim::WeaponLayer, inHand ? 1.0f : 0.0f);
        hw.CAM1->setActive(inHand);
        hw.CAM2->setActive(!inHand);
        // Gives the record a frame to notice the mounts before a test presses anything.
        w.tw.frame();
    }
    GameObject* weapon(const std::string& name) const {
        auto it = weapons_.find(name);
        return it == weapons_.end() ? nullptr : it->second;
    }
    // Registers a weapon the test placed itself, so that on() and enabledOnes() can report it
    // under the given name.
    void add(const std::string& name, GameObject& w) { weapons_[name] = &w; }
    // The weapon names on a mount ("" when empty).
    std::string on(Transform* mount) const {
        // Goes through the names in alphabetical order and returns the first weapon whose parent
        // is this mount, so two weapons on one mount would show as one.
        for (auto& [n, w] : weapons_)
            if (w->transform().parent() == mount) return n;
        return "";
    }
    // Joins the names in alphabetical order: "A" means only A is on, "AB" would mean two are on,
    // and an empty result means none is.
    std::string enabledOnes() const {
        std::string out;
        for (auto& [n, w] : weapons_)
            if (weaponOn(*w)) out += n;
        return out;
    }

private:
    // The wanted text only decides whether a weapon is made; the map key and the reported name
    // come from the first argument.
    void put(const std::string& name, const std::string& want, Transform* mount) {
        if (want.empty()) return;
        GameObject& w = w_.place(content::weapons::M4, {});
        pickup::placeOnMount(w, *mount);
        // Only the weapon in the hand is switched on, which is the rule the cases then expect to
        // be kept.
        w.getComponent<Weapon>()->setEnabled(mount == w_.have().Hand.get());
        weapons_[name] = &w;
    }
    PickupWorld& w_;
    std::map<std::string, GameObject*> weapons_;
};

// The aim is listed apart from the weapon layer because they can differ: a pick that goes to the
// back with empty hands leaves the layer at 0 but raises the aiming camera.
struct Expect {
    Carried after;
    std::string enabled;
    float weaponLayer;
    bool aiming;
};

void expectState(PickupWorld& w, const Loadout& l, const Expect& e, const std::string& label) {
    HaveWeapon& hw = w.have();
    EXPECT_EQ(l.on(hw.Hand.get()), e.after.hand) << label << ": hand";
    EXPECT_EQ(l.on(hw.back_1.get()), e.after.back1) << label << ": back 1";
    EXPECT_EQ(l.on(hw.back_2.get()), e.after.back2) << label << ": back 2";
    EXPECT_EQ(l.enabledOnes(), e.enabled) << label << ": weapons switched on";
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), e.weaponLayer) << label << ": weapon layer";
    EXPECT_EQ(w.aiming(), e.aiming) << label << ": aiming camera";
    // The two cameras must be opposites, so having both on or both off fails one of these last two
    // checks.
    EXPECT_EQ(w.thirdPerson(), !e.aiming) << label << ": third-person camera";
}

} // namespace

TEST(CarriedWeapons, WeaponButtonsMoveBetweenHandAndBack) {
    struct Case {
        const char* name;
        Carried before;
        const char* button;
        Expect expect;
    };
    // Each button moves a weapon between the hand and its own back mount, and does nothing when
    // both are full or both are empty. Holstering to back 2 also needs back 1 to be full: {A, "",
    // ""} with Weapon 2 changes nothing, while {A, B, ""} becomes {"", B, A}. Drawing from back 2
    // has no such condition.
    const Case cases[] = {
        {"holster to back 1", {"A", "", ""}, "Weapon 1", {{"", "A", ""}, "", 0, false}},
        {"draw from back 1", {"", "B", ""}, "Weapon 1", {{"B", "", ""}, "B", 1, true}},
        {"back 1 taken", {"A", "B", ""}, "Weapon 1", {{"A", "B", ""}, "A", 1, true}},
        {"nothing to draw", {"", "", ""}, "Weapon 1", {{"", "", ""}, "", 0, false}},
        {"back 2 waits for back 1", {"A", "", ""}, "Weapon 2", {{"A", "", ""}, "A", 1, true}},
        {"holster to back 2", {"A", "B", ""}, "Weapon 2", {{"", "B", "A"}, "", 0, false}},
        {"draw from back 2", {"", "", "C"}, "Weapon 2", {{"C", "", ""}, "C", 1, true}},
        {"draw from back 2 beside back 1", {"", "B", "C"}, "Weapon 2", {{"C", "B", ""}, "C", 1, true}},
        {"back 2 taken", {"A", "B", "C"}, "Weapon 2", {{"A", "B", "C"}, "A", 1, true}},
    };
    for (const Case& c : cases) {
        PickupWorld w;
        Loadout l(w, c.before);
        w.tap(c.button);
        expectState(w, l, c.expect, c.name);
    }
}

TEST(CarriedWeapons, PickButtonAttachesToHandOrBackSlot2) {
    struct Case {
        const char* name;
        Carried before;
        Expect expect; // W is the weapon picked up
        // Where the button should be after the click: in the pick panel when the weapon was
        // refused, otherwise in the slot that matches its mount.
        std::string buttonAt;
    };
    // In these cases a soldier with nothing takes the weapon in hand, one who carries a single
    // weapon gets the new one on back 2 even if back 1 is free, and one who carries two is
    // refused.
    const Case cases[] = {
        {"empty hands take it", {"", "", ""}, {{"W", "", ""}, "W", 1, true}, "slot 1"},
        {"second weapon to back 2", {"A", "", ""}, {{"A", "", "W"}, "A", 1, true}, "slot 2"},
        // The aiming camera comes up with the pick even though the hands stay empty.
        {"back 1 full, hands empty", {"", "B", ""}, {{"", "B", "W"}, "", 0, true}, "slot 2"},
        {"hand and back 1 full", {"A", "B", ""}, {{"A", "B", ""}, "A", 1, true}, "panel"},
        {"both backs full", {"", "B", "C"}, {{"", "B", "C"}, "", 0, false}, "panel"},
        {"hand and back 2 full", {"A", "", "C"}, {{"A", "", "C"}, "A", 1, true}, "panel"},
    };
    for (const Case& c : cases) {
        PickupWorld w;
        Loadout l(w, c.before);
        GameObject& picked = w.place(std::string(content::pickups::kPickPrefix) + content::weapons::AKM, kWeaponSpot);
        // Registered before the click, so a refused weapon is simply found on no mount and the
        // expected letters stay as they were.
        l.add("W", picked);
        w.moveTo(kWeaponSpot);
        // The button must be in the panel before it is clicked; for the refused cases this is also
        // the place where it has to remain.
        ASSERT_EQ(pickOf(picked).PickButtonPrefab->transform().parent(), &w.pickContent().transform()) << c.name;
        EXPECT_TRUE(childAt(*w.soldier, "3/3")->activeSelf()) << c.name << ": the pick panel shows";
        pickButton(picked).click();
        w.tw.frame();
        expectState(w, l, c.expect, c.name);
        const Transform* at = pickOf(picked).PickButtonPrefab->transform().parent();
        // Any value other than "panel" or "slot 1" is taken as slot 2, so a misspelt expectation
        // would be checked against the wrong place.
        const Transform* want = c.buttonAt == "panel"    ? &w.pickContent().transform()
                                : c.buttonAt == "slot 1" ? &w.slot(pickup::kWeaponSlot1Path)
                                                         : &w.slot(pickup::kWeaponSlot2Path);
        EXPECT_EQ(at, want) << c.name << ": the button is in " << c.buttonAt;
        // Only an attached weapon changes its physics and gets recorded, so the refused cases skip
        // these checks.
        if (l.on(w.have().Hand.get()) == "W" || l.on(w.have().back_2.get()) == "W") {
            auto* rb = picked.getComponent<Rigidbody>();
            // A carried weapon has to follow its mount, so its body stops responding to forces and
            // its solid box is off and cannot push against the soldier.
            EXPECT_TRUE(rb->isKinematic()) << c.name;
            EXPECT_FALSE(pickup::solidBox(picked)->enabled()) << c.name;
            // Either record will do here, because which one is used depends on whether the weapon
            // went to the hand or to the back.
            EXPECT_TRUE(w.have().Weapon == &picked || w.have().Weapon2 == &picked) << c.name << ": recorded";
            EXPECT_EQ(picked.getComponent<Weapon>()->raycastStartSpot.get(), w.have().CAM1->transform().getChild(0))
                << c.name << ": shoots from the aiming camera";
        }
    }
}

TEST(CarriedWeapons, SeatHolstersOnceOnLastFramesFlags) {
    struct Case {
        const char* name;
        Carried before;
        Carried after;
    };
    const Case cases[] = {
        {"both messages, empty back: back 1 only", {"A", "", ""}, {"", "A", ""}},
        {"back 1 taken: back 2", {"A", "B", ""}, {"", "B", "A"}},
        {"nothing in hand", {"", "B", ""}, {"", "B", ""}},
        {"every slot taken", {"A", "B", "C"}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        PickupWorld w;
        Loadout l(w, c.before);
        // Both messages arrive before a frame runs. With A in hand and empty backs, the first
        // moves A to back 1, and the second must still go by the flags of the last frame, where
        // back 1 was empty, and do nothing. With back 1 taken, the first does nothing and the
        // second moves A to back 2.
        sendMessage(*w.soldier, names::msg::Ammo_weapon1);
        sendMessage(*w.soldier, names::msg::Ammo_weapon2);
        w.tw.frame();
        HaveWeapon& hw = w.have();
        EXPECT_EQ(l.on(hw.Hand.get()), c.after.hand) << c.name;
        EXPECT_EQ(l.on(hw.back_1.get()), c.after.back1) << c.name;
        EXPECT_EQ(l.on(hw.back_2.get()), c.after.back2) << c.name;
        // Comparing with the hand's letter covers both outcomes: a holstered weapon is off, and
        // when every slot is taken A stays in hand and stays on.
        EXPECT_EQ(l.enabledOnes(), c.after.hand) << c.name << ": only the hand weapon stays on";
    }
}

TEST(CarriedWeapons, DropClearsTheRecordThatHeldTheWeapon) {
    // The spy is added while the world is being set up, so it is listening before the first pick.
    PickupWorld w([](Scene& s) {
        s.findWithTag(names::tag::UiControll)->addComponent<MessageSpy>(
            std::vector<std::string>{names::msg::AmmoShowOn, names::msg::AmmoShowOff});
    });
    auto& spy = *w.tw.scene().findWithTag(names::tag::UiControll)->getComponent<MessageSpy>();
    GameObject& first = w.place("Pickup M4", {10, 0, 0});
    GameObject& second = w.place("Pickup AKM", {14, 0, 0});
    w.moveTo({10, 0, 0});
    pickButton(first).click();
    w.moveTo({14, 0, 0});
    pickButton(second).click();
    w.tw.frame();
    HaveWeapon& hw = w.have();
    // The weapon taken in hand is held in Weapon and the one taken on the back in Weapon2. The
    // rest of the test relies on this split.
    ASSERT_EQ(hw.Weapon, &first);
    ASSERT_EQ(hw.Weapon2, &second);
    // One message for each pick, including the one that went to the back.
    EXPECT_EQ(spy.count(names::msg::AmmoShowOn), 2);

    // The second came onto the back while the hand was full: letting it go keeps the aim.
    pickButton(second).click();
    w.tw.frame();
    EXPECT_EQ(placeOf(second, hw), "world");
    EXPECT_EQ(hw.Weapon, &first) << "the first record stays";
    EXPECT_FALSE(hw.Weapon2) << "the second record goes with its weapon";
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 1);
    EXPECT_TRUE(w.aiming());
    // Letting go undoes what the pick did to the body: forces act on it again, its solid box is
    // back and it may be picked up once more.
    EXPECT_FALSE(second.getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(pickup::solidBox(second)->enabled());
    EXPECT_FALSE(pickOf(second).IpickweaponSoYouCannt);
    EXPECT_EQ(pickOf(second).PickButtonPrefab->transform().parent(), pickOf(second).canvestobackBUTTON.get())
        << "its button is parked again";

    // The first came into empty hands: letting it go lowers the aim.
    pickButton(first).click();
    w.tw.frame();
    EXPECT_EQ(placeOf(first, hw), "world");
    EXPECT_FALSE(hw.Weapon);
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 0);
    EXPECT_FALSE(w.aiming());
    EXPECT_FALSE(weaponOn(first));
    // One message for each weapon let go, matching the two that were sent for the picks.
    EXPECT_EQ(spy.count(names::msg::AmmoShowOff), 2);
}

TEST(CarriedWeapons, InjuredSoldierLetsGoOfEveryWeaponOnce) {
    PickupWorld w;
    GameObject& first = w.place("Pickup M4", {10, 0, 0});
    GameObject& second = w.place("Pickup AKM", {14, 0, 0});
    w.moveTo({10, 0, 0});
    pickButton(first).click();
    w.moveTo({14, 0, 0});
    pickButton(second).click();
    w.tw.frame();
    HaveWeapon& hw = w.have();
    // A single call has to release the weapon on the back as well as the one in the hand.
    hw.letGoOfCarriedWeapons();
    w.tw.frame();
    EXPECT_EQ(placeOf(first, hw), "world");
    EXPECT_EQ(placeOf(second, hw), "world");
    // Asked again every frame while injured: nothing comes back into the hands.
    for (int i = 0; i < 3; ++i) {
        hw.letGoOfCarriedWeapons();
        w.tw.frame();
    }
    EXPECT_EQ(placeOf(first, hw), "world");
    EXPECT_EQ(placeOf(second, hw), "world");
}

TEST(CarriedWeapons, SeatedOrTakenWeaponShowsNoButton) {
    PickupWorld w;
    GameObject& weapon = w.place("Pickup M4", {10, 0, 0});
    // Set before the move, so the soldier is already seated when he arrives at the weapon.
    w.have().playerInCar = true;
    w.moveTo({10, 0, 0});
    EXPECT_EQ(w.pickContent().transform().childCount(), 0) << "a seated soldier gets no button";
    EXPECT_FALSE(pickOf(weapon).CanGrab);
    // Invokes the click handler directly, so this checks that the handler itself refuses, not
    // merely that no button is in the panel.
    pickButton(weapon).onClick.invoke();
    EXPECT_EQ(placeOf(weapon, w.have()), "world");

    // Leaving and coming back on foot shows it.
    w.moveTo({0, 0, -30});
    w.have().playerInCar = false;
    w.moveTo({10, 0, 0});
    EXPECT_EQ(w.pickContent().transform().childCount(), 1);

    // Leaving the volume parks the button and hides the panel.
    w.moveTo({0, 0, -30});
    EXPECT_EQ(w.pickContent().transform().childCount(), 0);
    EXPECT_FALSE(childAt(*w.soldier, "3/3")->activeSelf());
    EXPECT_FALSE(pickOf(weapon).CanGrab);
}

TEST(CarriedWeapons, ScopeTogglesOnlyForTheCarriedScopedWeapon) {
    PickupWorld w;
    GameObject& rifle = w.place("Pickup Rifle", {10, 0, 0});
    Transform& ui = w.tw.scene().findWithTag(names::tag::UiControll)->transform();
    GameObject& scope = ui.childAtPath(pickup::kScopeImagePath)->gameObject();
    GameObject& one = ui.childAtPath(pickup::kOnePath)->gameObject();
    GameObject& two = ui.childAtPath(pickup::kTwoPath)->gameObject();
    // Tried before the pick, which shows that the input depends on the weapon being carried and
    // not just on its being in the scene.
    w.tap(names::input::Scop);
    EXPECT_FALSE(scope.activeSelf()) << "a scoped weapon on the ground has nothing to show";
    w.moveTo({10, 0, 0});
    pickButton(rifle).click();
    w.tw.frame();
    w.tap(names::input::Scop);
    EXPECT_TRUE(scope.activeSelf());
    // The two other objects are hidden while the scope image shows and come back when it closes,
    // so all three have to switch together.
    EXPECT_FALSE(one.activeSelf());
    EXPECT_FALSE(two.activeSelf());
    w.tap(names::input::Scop);
    EXPECT_FALSE(scope.activeSelf());
    EXPECT_TRUE(one.activeSelf());
    EXPECT_TRUE(two.activeSelf());
}
