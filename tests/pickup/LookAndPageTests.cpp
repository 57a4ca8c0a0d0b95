// Pickup by looking at a weapon tagged "CanGrab", the garage page of carried guns, the pick item
// beside a weapon, and the heavy-weapon presence probe.
#include "engine/render/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "pickup/PickUpWeapon.h"
#include "pickup/PickupCommon.h"
#include "pickup/haveyWeaponPickUp.h"
#include "pickup/pick_up_gun.h"
#include "pickup/player_drop_pick.h"
#include "tests/pickup/PickupFixture.h"

using namespace kv;
using namespace kv::test;

// Walks one weapon through the whole look pickup: seen, taken, onto the back, to the front,
// dropped, out of sight. The steps share one world and each starts from the state the last one
// left, so their order matters.
TEST(LookPickup, RayFindsTheWeaponAndTheButtonsTakeAndDropIt) {
    // The callback adds to the scene while it is being built, so the tagged camera is there before
    // the soldier's scripts first run.
    PickupWorld w([](Scene& s) {
        // The player's view: behind the soldier, looking along +Z at the weapon.
        GameObject& cam = s.createObject("Main Camera");
        cam.setTag(names::tag::MainCamera);
        cam.addComponent<Camera>();
        // The camera stands at z = -3 and the weapon lies at z = 4, so the soldier, moved to z =
        // -1.5, ends up on the line between them.
        cam.transform().setPosition({0, 0.4f, -3});
    });
    GameObject& gun = w.place(std::string(content::pickups::kCanGrabPrefix) + content::weapons::Pistol, {0, 0, 4});
    auto& look = *w.soldier->getComponent<PickUpWeapon>();
    EXPECT_TRUE(look.CAM1->activeSelf()) << "no weapon: the third-person view";
    EXPECT_FALSE(look.CAM2->activeSelf());
    w.moveTo({0, 0, -1.5f}); // between the camera and the weapon: its own body does not hide it
    EXPECT_TRUE(look.canGrab);
    EXPECT_EQ(look.wp, &gun);
    EXPECT_TRUE(look.pickkk->activeSelf());

    look.pickk->click();
    // The weapon hangs under equipPosition, not directly under the hand. That is what lets back()
    // and front() move it without touching its own parent.
    EXPECT_EQ(gun.transform().parent(), look.equipPosition.get());
    EXPECT_TRUE(weaponOn(gun));
    EXPECT_TRUE(gun.getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(gun.getComponent<BoxCollider>()->isTrigger()) << "held, its box catches nothing";
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 1);
    EXPECT_TRUE(look.CAM2->activeSelf());
    EXPECT_TRUE(look.droppp->activeSelf());
    EXPECT_TRUE(look.snipB->activeSelf());
    ASSERT_TRUE(look.meeple);
    EXPECT_EQ(look.meeple->parent(), look.camera.get()) << "the scope holder follows the camera";

    // Onto the back and to the front again.
    look.back();
    // Only the holder changes parent; the weapon rides along and is switched off until it is in
    // front again.
    EXPECT_EQ(look.equipPosition->parent(), look.Back.get());
    EXPECT_FALSE(weaponOn(gun));
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 0);
    look.front();
    EXPECT_EQ(look.equipPosition->parent(), look.Hand.get());
    EXPECT_TRUE(weaponOn(gun));

    look.dropp->click();
    // A null parent means the weapon is at the top of the scene again, no longer moving with the
    // soldier.
    EXPECT_EQ(gun.transform().parent(), nullptr);
    EXPECT_FALSE(weaponOn(gun));
    EXPECT_FALSE(gun.getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(gun.getComponent<BoxCollider>()->isTrigger());
    // The scope holder was lent to the camera while the weapon was held. It has to return to the
    // weapon's child "0", or the dropped weapon would lie there without it.
    EXPECT_EQ(look.meeple->parent(), gun.transform().childAtPath("0")) << "the scope holder is back in the weapon";
    EXPECT_FLOAT_EQ(w.layer(names::anim::WeaponLayer), 0);
    EXPECT_TRUE(look.CAM1->activeSelf());
    EXPECT_FALSE(look.droppp->activeSelf());

    // Looking away clears the grab.
    w.moveTo({0, 0, -30});
    // The weapon is moved off the camera's +Z line as well, since the camera does not follow the
    // soldier and would still be looking at it.
    gun.transform().setPosition({30, 0, 0});
    w.tw.frames(2);
    EXPECT_FALSE(look.canGrab);
    EXPECT_FALSE(look.pickkk->activeSelf());
}

TEST(CarriedGunPage, ButtonsShowOneChildAndConfirmStoresIt) {
    struct Case {
        const char* name;
        int children;
        int stored;
        // A pointer to one of the page's button methods. Null means no button is pressed, so the
        // row checks what the page shows by itself at start.
        void (pick_up_gun::*button)();
        int shown;
    };
    const Case cases[] = {
        {"stored index shows at start", 5, 2, nullptr, 2},
        {"button four shows child 3", 5, 0, &pick_up_gun::four, 3},
        {"three children: four falls back to 0", 3, 1, &pick_up_gun::four, 0},
        {"three children: five falls back to 0", 3, 1, &pick_up_gun::five, 0},
        {"a stored index off the page shows 0", 3, 7, nullptr, 0},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        Settings::openInMemory();
        // Settings are shared by the whole program, so each row clears them; otherwise the index
        // confirmed by the previous row would leak into this one.
        Settings::deleteAll();
        // Has to be stored before the scene loads, because the page picks its first child from it
        // at start.
        Settings::setInt(names::key::GUNNBBSelected.name, c.stored);
        tw.load([&](Scene& s) {
            GameObject& page = s.createObject("page");
            for (int i = 0; i < c.children; ++i) s.createObject("gun " + std::to_string(i), &page.transform());
            // Added after the children, so they are already there whenever the page collects its
            // guns.
            page.addComponent<pick_up_gun>();
        });
        tw.frame();
        auto& page = *tw.scene().findObjectOfType<pick_up_gun>();
        if (c.button) (page.*c.button)();
        // Exactly one child may be on. With three children the valid indices are 0 to 2, so button
        // four, which asks for 3, shows child 0.
        for (int i = 0; i < c.children; ++i)
            EXPECT_EQ(page.guns[static_cast<std::size_t>(i)]->activeSelf(), i == c.shown) << c.name << " child " << i;
        page.ConfirmButton();
        // Confirm stores the index that is really shown, not the one asked for. A stored 7 on a
        // page of three is replaced by 0.
        EXPECT_EQ(Settings::getInt(names::key::GUNNBBSelected.name), c.shown) << c.name;
    }
}

// The item button belongs to a home object and is only lent to the pick panel while the soldier is
// in range. Leaving must bring it back to the same parent.
TEST(PickItem, ShowsInThePanelWhileTheSoldierStandsAtIt) {
    PickupWorld w([](Scene& s) {
        GameObject& spot = s.createObject("pick item");
        spot.transform().setPosition({10, 0, 0});
        spot.addComponent<BoxCollider>(Vec3{2, 2, 2})->setTrigger(true);
        GameObject& home = s.createObject("home");
        GameObject& item = s.createObject("item button", &home.transform());
        auto* p = spot.addComponent<player_drop_pick>();
        p->UiPickItems = &item;
    });
    auto& p = *w.tw.scene().findObjectOfType<player_drop_pick>();
    // The test never sets OriginalParent: the component has recorded it from the button's place in
    // the scene. It is read before the soldier arrives, while the button is still at home.
    Transform* home = p.OriginalParent.get();
    ASSERT_NE(home, nullptr);
    w.moveTo({10, 0, 0});
    EXPECT_EQ(p.UiPickItems->transform().parent(), &w.pickContent().transform());
    EXPECT_TRUE(childAt(*w.soldier, "3/3")->activeSelf());
    w.moveTo({0, 0, -30});
    EXPECT_EQ(p.UiPickItems->transform().parent(), home);
    EXPECT_FALSE(childAt(*w.soldier, "3/3")->activeSelf());
}

TEST(HeavyWeaponProbe, LooksUntilOneIsFoundThenKeepsIt) {
    TestWorld tw;
    tw.load([](Scene& s) {
        GameObject& o = s.createObject("probe");
        auto* probe = o.addComponent<haveyWeaponPickUp>();
        probe->Zpu = &s.createObject("Zpu").transform();
        probe->Doshke = &s.createObject("Doshke").transform();
        probe->Rajema = &s.createObject("Rajema").transform();
    });
    auto& probe = *tw.scene().findObjectOfType<haveyWeaponPickUp>();
    // A weapon counts as present when it is a child of one of the three mounts; this one goes
    // under Doshke while the other two stay empty.
    GameObject& gun = tw.scene().createObject("gun", probe.Doshke.get());
    tw.frame();
    EXPECT_FALSE(probe._doshke) << "not looking";
    // The probe does nothing until this is set, even with a weapon already on a mount.
    probe.findWeapon = true;
    tw.frame();
    EXPECT_TRUE(probe._doshke);
    EXPECT_FALSE(probe._zpu);
    EXPECT_EQ(probe.doshkeWeapon, &gun);
    // This weapon arrives after the search has ended, so _zpu stays false although its mount is
    // now filled.
    tw.scene().createObject("zpu gun", probe.Zpu.get());
    tw.frame();
    EXPECT_FALSE(probe._zpu) << "it stops looking once one is found";
}
