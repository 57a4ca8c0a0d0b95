// Weapons tagged "PWeapon", picked by the soldier's own "Pick" button: one item button per
// ammunition kind while in range, all gone on leaving; the first weapon into the hand, the
// second onto back slot 2, and "weapon1" / "weapon2" moving each between its slot and the hand.
#include "content/PickupContent.h"
#include "pickup/weaponpickplayer.h"
#include "tests/pickup/PickupFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

std::vector<std::string> buttonNames(GameObject& content) {
    std::vector<std::string> out;
    for (Transform* c : content.transform().children())
        if (!c->gameObject().isDestroyed()) out.push_back(c->gameObject().name());
    return out;
}

GameObject& pweapon(PickupWorld& w, const char* gun, const Vec3& at) {
    return w.place(std::string(content::pickups::kPWeaponPrefix) + gun, at);
}

} // namespace

TEST(PWeapon, ItemButtonPerAmmunitionKindAllRemovedOnLeaving) {
    struct Case {
        const char* name;
        bool m4, m16, akm, pkt, rpg, oum;
        std::vector<std::string> buttons; // in the order they are made
    };
    const Case cases[] = {
        {"none", false, false, false, false, false, false, {}},
        {"M4", true, false, false, false, false, false, {"Pick Item M4"}},
        {"PKT goes to button 5", false, false, false, true, false, false, {"Pick Item PKT"}},
        {"OUM goes to button 3", false, false, false, false, false, true, {"Pick Item OUM"}},
        {"RPG goes to button 4", false, false, false, false, true, false, {"Pick Item RPG"}},
        {"several kinds, kind order", true, true, true, true, true, true,
         {"Pick Item M4", "Pick Item M16", "Pick Item AKM", "Pick Item PKT", "Pick Item RPG", "Pick Item OUM"}},
    };
    for (const Case& c : cases) {
        PickupWorld w;
        GameObject& gun = pweapon(w, content::weapons::M16, {10, 0, 0});
        auto* script = gun.getComponent<Weapon>();
        script->Ammo_M4 = c.m4;
        script->AmmoM16 = c.m16;
        script->AmmoAKM = c.akm;
        script->AmmoPKT = c.pkt;
        script->AmmoRPG = c.rpg;
        script->AmmoOUM = c.oum;
        w.moveTo({10, 0, 0});
        EXPECT_EQ(buttonNames(w.pickContent()), c.buttons) << c.name;
        auto& byKind = *w.soldier->getComponent<weaponpickplayer>();
        EXPECT_EQ(byKind.Weapon, &gun) << c.name;
        if (!c.buttons.empty()) {
            EXPECT_TRUE(childAt(*w.soldier, "3/3")->activeSelf()) << c.name;
        }
        w.moveTo({0, 0, -30});
        EXPECT_TRUE(buttonNames(w.pickContent()).empty()) << c.name << ": every button goes, not only the last";
        EXPECT_FALSE(byKind.Weapon) << c.name;
    }
}

TEST(PWeapon, PickTakesFirstIntoHandAndSecondOntoBack) {
    PickupWorld w;
    GameObject& first = pweapon(w, content::weapons::M16, {10, 0, 0});
    GameObject& second = pweapon(w, content::weapons::PKT, {20, 0, 0});
    HaveWeapon& hw = w.have();
    auto& byKind = *w.soldier->getComponent<weaponpickplayer>();

    w.tap(names::input::Pick);
    EXPECT_EQ(placeOf(first, hw), "world") << "nothing in range";

    w.moveTo({10, 0, 0});
    w.tap(names::input::Pick);
    EXPECT_EQ(placeOf(first, hw), "hand");
    EXPECT_TRUE(weaponOn(first));
    EXPECT_EQ(byKind.weapon1, &first);
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 1);
    EXPECT_TRUE(w.aiming());
    EXPECT_TRUE(buttonNames(w.pickContent()).empty());

    // Pressing again with nothing new in range does not move the weapon in hand.
    w.tap(names::input::Pick);
    EXPECT_EQ(placeOf(first, hw), "hand");

    w.moveTo({20, 0, 0});
    w.tap(names::input::Pick);
    EXPECT_EQ(placeOf(second, hw), "back2");
    EXPECT_FALSE(weaponOn(second)) << "a weapon on the back stays off";
    EXPECT_TRUE(weaponOn(first));
    EXPECT_EQ(byKind.weapon2, &second);

    // Everything taken that this way can take: a third weapon stays where it lies.
    GameObject& third = pweapon(w, content::weapons::AKM, {30, 0, 0});
    w.moveTo({30, 0, 0});
    w.tap(names::input::Pick);
    EXPECT_EQ(placeOf(third, hw), "world");

    // "weapon2" needs empty hands; "weapon1" holsters the first, then "weapon2" draws the second.
    w.tap(names::input::weapon2);
    EXPECT_EQ(placeOf(second, hw), "back2");
    w.tap(names::input::weapon1);
    EXPECT_EQ(placeOf(first, hw), "back1");
    EXPECT_FALSE(weaponOn(first));
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 0);
    EXPECT_TRUE(w.thirdPerson());
    w.tap(names::input::weapon2);
    EXPECT_EQ(placeOf(second, hw), "hand");
    EXPECT_TRUE(weaponOn(second));
    EXPECT_FALSE(weaponOn(first));
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 1);
    EXPECT_TRUE(w.aiming());
    // The first cannot come out while the hand holds the second.
    w.tap(names::input::weapon1);
    EXPECT_EQ(placeOf(first, hw), "back1");

    // Drawing the first switches the second off, wherever it hangs: only the hand's weapon fires,
    // even when something else (a seat, another pick) switched the back weapon on.
    w.tap(names::input::weapon2);
    EXPECT_EQ(placeOf(second, hw), "back2");
    second.getComponent<Weapon>()->setEnabled(true);
    w.tap(names::input::weapon1);
    EXPECT_EQ(placeOf(first, hw), "hand");
    EXPECT_TRUE(weaponOn(first));
    EXPECT_FALSE(weaponOn(second));
}
