// Carrying an ammunition crate: who can take it with what in the hands (a hand weapon goes to
// the back first), one crate at a time, and putting it down by its button or from a seat.
#include "engine/physics/Rigidbody.h"
#include "pickup/PickupCommon.h"
#include "tests/pickup/PickupFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Default spot for a crate. The tests that use a second crate lay it at x = 20, ten units further
// on, so walking to one means leaving the other.
constexpr Vec3 kCrateSpot{10, 0, 0};

// The kind is appended to the crate prefix to give the name of the template to place, so it has to
// be one of the registered crate kinds, such as "Ammo12.5", "Ammo14.5" or "Ammo23".
GameObject& crate(PickupWorld& w, const char* kind = "Ammo12.5", const Vec3& at = kCrateSpot) {
    return w.place(std::string(content::pickups::kCratePrefix) + kind, at);
}

// Hangs an M4 directly on a mount without going through any pick button, so a test can start from
// a chosen load. The slot names are the words placeOf answers with; a string other than "hand" or
// "back1" selects back 2.
GameObject& carried(PickupWorld& w, const std::string& slot) {
    GameObject& g = w.place(content::weapons::M4, {});
    HaveWeapon& hw = w.have();
    Transform* mount = slot == "hand" ? hw.Hand.get() : slot == "back1" ? hw.back_1.get() : hw.back_2.get();
    pickup::placeOnMount(g, *mount);
    // Only the weapon in the hand may be on. Starting in that state lets the pick table notice
    // whether the weapon is switched off on its way to the back.
    g.getComponent<Weapon>()->setEnabled(slot == "hand");
    return g;
}

Transform& ammoSlot(PickupWorld& w) { return w.slot(pickup::kAmmoSlotPath); }

} // namespace

TEST(AmmoCrate, PickTableByWhatTheHandsHold) {
    struct Case {
        const char* name;
        bool hand, back1, back2;
        bool taken;
        std::string handWeaponEndsOn;
    };
    const Case cases[] = {
        {"empty hands", false, false, false, true, ""},
        {"weapon in hand goes to back 1", true, false, false, true, "back1"},
        {"back 1 taken: to back 2", true, true, false, true, "back2"},
        {"every slot taken: no crate", true, true, true, false, "hand"},
        {"hands empty, back 1 full", false, true, false, true, ""},
    };
    for (const Case& c : cases) {
        PickupWorld w;
        // Stays null in the rows with empty hands, which skips the check of where the hand weapon
        // ends up; handWeaponEndsOn is blank in those rows.
        GameObject* hand = c.hand ? &carried(w, "hand") : nullptr;
        if (c.back1) carried(w, "back1");
        if (c.back2) carried(w, "back2");
        GameObject& box = crate(w);
        w.moveTo(kCrateSpot);
        // The button is offered in every row, even with all three slots full. The refusal
        // therefore comes from the click, not from a hidden button.
        ASSERT_EQ(carryOf(box).PickButtonPrefab->transform().parent(), &w.pickContent().transform()) << c.name;
        crateButton(box).click();
        w.tw.frame();
        HaveWeapon& hw = w.have();
        EXPECT_EQ(placeOf(box, hw), c.taken ? "carry" : "world") << c.name;
        EXPECT_EQ(hw.I_Have_Ammo, c.taken) << c.name;
        EXPECT_EQ(hw.Ammo == &box, c.taken) << c.name;
        EXPECT_FLOAT_EQ(w.layer(names::anim::CrateLayer), c.taken ? 1.0f : 0.0f) << c.name;
        // A taken crate's button moves from the pick panel into the ammunition slot, where the
        // same button later puts the crate down.
        EXPECT_EQ(carryOf(box).PickButtonPrefab->transform().parent() == &ammoSlot(w), c.taken) << c.name;
        if (hand) {
            // With hand and back 1 full, the weapon must end on "back2" and be off. In the refused
            // row it must still be in "hand" and on.
            EXPECT_EQ(placeOf(*hand, hw), c.handWeaponEndsOn) << c.name;
            EXPECT_EQ(weaponOn(*hand), c.handWeaponEndsOn == "hand") << c.name;
        }
        if (c.taken) {
            EXPECT_TRUE(box.getComponent<Rigidbody>()->isKinematic()) << c.name;
            EXPECT_TRUE(carryOf(box).box_1->enabled()) << c.name << ": the store can still see it";
            EXPECT_FALSE(carryOf(box).box_2->enabled()) << c.name;
        }
    }
}

TEST(AmmoCrate, CarryingOneShowsNoButtonAtAnother) {
    PickupWorld w;
    GameObject& first = crate(w);
    GameObject& second = crate(w, "Ammo14.5", {20, 0, 0});
    w.moveTo(kCrateSpot);
    crateButton(first).click();
    w.moveTo({20, 0, 0});
    EXPECT_EQ(w.pickContent().transform().childCount(), 0);
    // The button is not in the panel, so its handler is invoked directly: the handler itself has
    // to refuse a second crate, whatever the panel shows.
    crateButton(second).onClick.invoke();
    EXPECT_EQ(placeOf(second, w.have()), "world");
    EXPECT_EQ(placeOf(first, w.have()), "carry");
}

TEST(AmmoCrate, PutDownByButtonOrSeatClearsTheCarriedState) {
    for (const bool bySeat : {false, true}) {
        const char* how = bySeat ? "seat" : "button";
        PickupWorld w;
        GameObject& box = crate(w);
        w.moveTo(kCrateSpot);
        crateButton(box).click();
        w.tw.frame();
        ASSERT_TRUE(w.have().I_Have_Ammo) << how;
        // The seat lets go through a message to the crate's Ammo object. The button way is a
        // second click on the button that took the crate.
        if (bySeat) sendMessage(*carryOf(box).Ammo, names::msg::drop_enter);
        else crateButton(box).click();
        w.tw.frame();
        HaveWeapon& hw = w.have();
        EXPECT_EQ(placeOf(box, hw), "world") << how;
        EXPECT_FALSE(hw.I_Have_Ammo) << how;
        EXPECT_FALSE(hw.Ammo) << how;
        EXPECT_FALSE(box.getComponent<Rigidbody>()->isKinematic()) << how;
        EXPECT_TRUE(carryOf(box).box_2->enabled()) << how;
        EXPECT_FLOAT_EQ(w.layer(names::anim::CrateLayer), 0) << how;
        EXPECT_EQ(ammoSlot(w).childCount(), 0) << how;
        EXPECT_FALSE(carryOf(box).pick) << how;
    }
}

// Nobody puts this crate down, so the slot, the flag and the animation layer must be cleared
// without the put-down path. Picking another kind afterwards proves that no leftover state blocks
// the next crate.
TEST(AmmoCrate, CrateUsedUpWhileCarriedFreesTheAmmunitionSlot) {
    PickupWorld w;
    GameObject& first = crate(w);
    w.moveTo(kCrateSpot);
    crateButton(first).click();
    w.tw.frame();
    ASSERT_EQ(ammoSlot(w).childCount(), 1);
    w.tw.scene().destroy(&first);
    // Destruction takes effect at the end of a frame, so the slot is only checked after one has
    // run. The reference to the first crate must not be used from here on.
    w.tw.frame();
    EXPECT_EQ(ammoSlot(w).childCount(), 0);
    EXPECT_FALSE(w.have().I_Have_Ammo);
    EXPECT_FLOAT_EQ(w.layer(names::anim::CrateLayer), 0);
    GameObject& next = crate(w, "Ammo23", {20, 0, 0});
    w.moveTo({20, 0, 0});
    crateButton(next).click();
    w.tw.frame();
    EXPECT_EQ(placeOf(next, w.have()), "carry");
}
