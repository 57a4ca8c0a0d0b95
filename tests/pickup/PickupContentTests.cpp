// The pickup content: the soldier template with its mounts, the lying weapons, crates and stores
// a battle map gets, and the interface slots.
#include <set>

#include "combat/Rotationzpu.h"
#include "content/SoldierContent.h"
#include "engine/core/Mathf.h"
#include "engine/input/InputChannel.h"
#include "engine/input/InputSystem.h"
#include "engine/net/client/NetworkView.h"
#include "pickup/MAKZEN_DAKERA1.h"
#include "pickup/PickUpWeapon.h"
#include "pickup/PickupCommon.h"
#include "pickup/weaponpickplayer.h"
#include "soldier/ThirdPersonUserControl.h"
#include "tests/pickup/PickupFixture.h"

using namespace kv;
using namespace kv::test;

// Children are looked up by index paths such as "3/3/0/0/0/0", so mounts have to be added without
// shifting existing children. A new child inserted ahead of the others would make those paths lead
// to the wrong objects.
TEST(PickupContent, SoldierTemplateGetsMountsWithoutMovingItsFixedChildren) {
    TestWorld tw;
    Settings::openInMemory();
    Settings::deleteAll();
    // Fills the template registry; Templates::find has nothing to return for "player 1" before
    // this.
    content::registerAll();
    tw.load([](Scene&) {});
    GameObject* soldier = tw.scene().instantiate(*Templates::find("player 1"));
    ASSERT_NE(soldier, nullptr);
    // The names are copied, not referenced, so they still describe the soldier as it was before
    // the mounts were added.
    const std::string before[] = {childAt(*soldier, "0")->name(), childAt(*soldier, "2")->name(),
                                  childAt(*soldier, "3/3")->name(), childAt(*soldier, "3/3/0/0/0/0")->name(),
                                  childAt(*soldier, "5/2/1")->name()};
    content::pickups::addWeaponMounts(*soldier);
    content::pickups::addWeaponMounts(*soldier); // twice changes nothing
    // The second call must notice the existing component; two of them would each keep their own
    // idea of what the soldier carries.
    EXPECT_EQ(soldier->getComponents<HaveWeapon>().size(), 1u);
    const std::string after[] = {childAt(*soldier, "0")->name(), childAt(*soldier, "2")->name(),
                                 childAt(*soldier, "3/3")->name(), childAt(*soldier, "3/3/0/0/0/0")->name(),
                                 childAt(*soldier, "5/2/1")->name()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(before[i], after[i]);

    auto& hw = *soldier->getComponent<HaveWeapon>();
    for (Transform* mount : {hw.Hand.get(), hw.Hand_Heavyweapon.get(), hw.back_1.get(), hw.back_2.get()}) {
        // Stops before the next lines dereference a mount that was not made.
        ASSERT_NE(mount, nullptr);
        EXPECT_TRUE(mount->isChildOf(soldier->transform()));
        // A mount starts empty because its children are what counts as the weapon hanging there.
        EXPECT_EQ(mount->childCount(), 0);
    }
    EXPECT_EQ(hw.CAM1.get(), childAt(*soldier, "0"));
    EXPECT_EQ(hw.CAM2.get(), childAt(*soldier, "2"));
    EXPECT_EQ(soldier->getComponent<ThirdPersonUserControl>()->_haveWeapon.get(), &hw) << "an injured soldier lets go";
    auto& byKind = *soldier->getComponent<weaponpickplayer>();
    // This pickup uses the same hand as HaveWeapon, so both see the same weapon in it. The look
    // pickup below has a separate one.
    EXPECT_EQ(byKind.PlayerHand, hw.Hand);
    // One button template for each ammunition kind: M4, M16, AKM, PKT, RPG and OUM. Each entry
    // must resolve, or that kind would have no button to show.
    ASSERT_EQ(byKind.PickButtonPrefab.size(), 6u);
    for (const Template* t : byKind.PickButtonPrefab) EXPECT_NE(t, nullptr);
    auto& byLook = *soldier->getComponent<PickUpWeapon>();
    EXPECT_NE(byLook.Hand, hw.Hand) << "the look pickup keeps its own hand";
    EXPECT_TRUE(byLook.pickk && byLook.dropp && byLook.snipB && byLook.camera && byLook.equipPosition);
}

TEST(PickupContent, BattleMapGetsWeaponsCratesAndAStorePerVehicle) {
    TestWorld tw;
    Settings::openInMemory();
    Settings::deleteAll();
    content::registerAll();
    tw.load([](Scene& s) {
        // Two vehicles, one with a 12.5 gun parented to it and one without, give the two sorts of
        // store compared below. placePickups comes last because it adds a store to the vehicles it
        // finds in the scene.
        GameObject& car = *s.instantiate(*Templates::find("Toyota_2013"), {0, 0, 30});
        s.instantiate(*Templates::find("12.5"), {}, {}, &car.transform());
        s.instantiate(*Templates::find("MitshiL200 - 2009"), {8, 0, 30});
        content::pickups::placePickups(s);
    });
    Scene& s = tw.scene();
    // A set drops repeats, so its size equals the count of views only when no id occurs twice: ids
    // 5, 6, 6 would give 2 against 3. Ids below kFirstPickupView belong to other objects, such as
    // the vehicles, and are left out.
    std::set<int> ids;
    int views = 0;
    for (GameObject* o : s.objects())
        if (auto* v = o->getComponent<NetworkView>(); v && v->viewId >= content::pickups::kFirstPickupView) {
            ids.insert(v->viewId);
            ++views;
        }
    EXPECT_EQ(static_cast<int>(ids.size()), views) << "every placed pickup has its own view";
    EXPECT_GE(views, 10);
    EXPECT_FALSE(s.findAllWithTag(names::tag::PWeapon).empty());
    EXPECT_FALSE(s.findAllWithTag(names::tag::CanGrab).empty());
    for (const char* kind : content::pickups::kMountedCrateKinds) EXPECT_FALSE(s.findAllWithTag(kind).empty()) << kind;

    auto stores = s.findObjectsOfType<MAKZEN_DAKERA1>();
    ASSERT_EQ(stores.size(), 2u);
    tw.frame();
    for (MAKZEN_DAKERA1* store : stores) {
        ASSERT_TRUE(store->AmmoPositionInsta);
        // With two vehicles in the scene, a search over the whole scene could return the other
        // vehicle's spot. Sharing a root proves that the store found its own.
        EXPECT_TRUE(store->AmmoPositionInsta->isChildOf(store->transform().root())) << "its own vehicle's spot";
        EXPECT_NE(store->_AmmoPrefab, nullptr);
        // AmmoPrefab holds a name, and it must match a registered template for the store to have a
        // crate to make.
        EXPECT_NE(Templates::find(store->AmmoPrefab), nullptr);
    }
    // The gun-carrying vehicle's store takes that gun's crates only; the other takes every kind.
    MAKZEN_DAKERA1* gunStore = nullptr;
    // The store is picked by the name of its vehicle, so the test does not rely on the order in
    // which the search returns them.
    for (MAKZEN_DAKERA1* store : stores)
        if (store->transform().root().gameObject().name() == "Toyota_2013") gunStore = store;
    ASSERT_NE(gunStore, nullptr);
    EXPECT_TRUE(gunStore->accepts("Ammo12.5"));
    EXPECT_FALSE(gunStore->accepts("Ammo23"));
    // The search includes inactive children, so the gun is found even while switched off. The gun
    // and the store on one vehicle must be linked to each other, or the gun would draw on another
    // store.
    EXPECT_EQ(s.find("Toyota_2013")->getComponentInChildren<Weapon>(true)->CubeTrigger.get(), gunStore);
}

TEST(PickupContent, InterfaceSlotsSitWhereThePickupsLook) {
    PickupWorld w;
    // The paths are plain strings of child indices, so a change in the interface layout breaks
    // them without a compile error. This loop is what notices.
    for (std::string_view path : {pickup::kAmmoSlotPath, pickup::kWeaponSlot1Path, pickup::kWeaponSlot2Path,
                                  pickup::kScopeImagePath, pickup::kOnePath, pickup::kTwoPath})
        EXPECT_NE(pickup::uiSlot(path), nullptr) << path;
    // Laid over a battle interface that has children of its own, they keep those.
    TestWorld tw;
    tw.load([](Scene& s) {
        GameObject& ui = content::canvas(s, "ui");
        ui.setTag(names::tag::UiControll);
        // Only indices 0 to 2 are taken here, so the path starting with "10" can exist only if the
        // added interface makes up the missing children.
        for (int i = 0; i < 3; ++i) ui.createChild("own " + std::to_string(i));
        content::pickups::addPickupHud(ui);
    });
    GameObject& ui = *tw.scene().findWithTag(names::tag::UiControll);
    EXPECT_EQ(childAt(ui, "0")->name(), "own 0");
    EXPECT_EQ(childAt(ui, "1")->name(), "own 1");
    EXPECT_NE(childAt(ui, "10/2/0/0/0"), nullptr);
    // This path runs through child 1, which has just been shown to be still "own 1". The slot was
    // therefore added inside the existing child instead of replacing it.
    EXPECT_NE(childAt(ui, "1/14"), nullptr);
}

// Uses the full soldier template instead of the fixture's soldier, so the pickup is tested
// together with the real movement control and both cameras. The injured pass ends once it is clear
// that no button was offered.
TEST(PickupContent, RealSoldierPicksUpUnlessInjured) {
    for (const bool injured : {false, true}) {
        TestWorld tw(kPickupFrame);
        Settings::openInMemory();
        Settings::deleteAll();
        content::registerAll();
        tw.load(buildPickupField);
        // The weapon lies at x = 10 and the soldier starts at z = -20, out of its reach, so
        // nothing is offered before the view has been pitched.
        GameObject& weapon = *tw.scene().instantiate(*Templates::find("Pickup M4"), {10, 0, 0});
        GameObject* soldier = tw.scene().instantiate(*Templates::find("player 1"), {0, 0, -20});
        // The mounts go on before the first frame, so their components start together with the
        // soldier's own.
        content::pickups::addWeaponMounts(*soldier);
        tw.frames(5);
        // The third-person view is pitched 12 degrees with the look pad before the soldier
        // reaches the weapon; the aiming camera the weapon brings up starts at that pitch.
        auto* control = soldier->getComponent<ThirdPersonUserControl>();
        control->CanPlay(true);
        InputChannel& pad = tw.world().system<InputSystem>().onScreen();
        // An axis of -3 held for four frames gives the 12 degrees checked below: one degree per
        // unit and frame, with the sign turned round.
        pad.setAxis(Name(names::input::MouseYLower), -3);
        tw.frames(4);
        // An axis keeps its value until it is set again. Left at -3, the pitch would go on growing
        // during the later frames and no longer be 12 when the aiming camera takes it over.
        pad.setAxis(Name(names::input::MouseYLower), 0);
        auto* thirdPersonLook = soldier->transform().getChild(2)->gameObject().getComponentInChildren<Rotationzpu>(true);
        ASSERT_NE(thirdPersonLook, nullptr);
        EXPECT_FLOAT_EQ(thirdPersonLook->_rotationX, 12);
        // Set before the soldier comes into range, so the weapon meets an already injured soldier
        // on first contact.
        control->inju = injured;
        soldier->transform().setPosition({10, 0, 0});
        tw.frames(5);
        auto& pick = pickOf(weapon);
        EXPECT_EQ(pick.CanGrab, !injured) << injured;
        // The path leads to the soldier's own pick panel; the button must hang there when the
        // soldier is fit and stay elsewhere when injured.
        EXPECT_EQ(pick.PickButtonPrefab->transform().parent() == soldier->transform().childAtPath("3/3/0/0/0/0"),
                  !injured)
            << injured;
        if (injured) continue;
        HaveWeapon& hw = *soldier->getComponent<HaveWeapon>();
        pickButton(weapon).click();
        tw.frame();
        EXPECT_EQ(placeOf(weapon, hw), "hand");
        EXPECT_TRUE(hw.CAM1->activeSelf());
        auto* aimLook = hw.CAM1->getComponent<Rotationzpu>();
        ASSERT_NE(aimLook, nullptr);
        // The aiming camera has its own Rotationzpu. If it started from 0, the view would jump by
        // 12 degrees at the moment of the pickup.
        EXPECT_FLOAT_EQ(aimLook->_rotationX, 12);
        // Checks the camera's real rotation as well as the stored number. deltaAngle brings the
        // angle into the range around zero, so 372 would also count as 12, and the tolerance
        // allows for rounding in the conversion from a rotation.
        EXPECT_NEAR(Mathf::deltaAngle(0, hw.CAM1->transform().localEulerAngles().x), 12, 1e-3f);
        EXPECT_FLOAT_EQ(soldier->getComponent<Animator>()->getLayerWeight(names::anim::WeaponLayer), 1);
        // Hurt to 20 or less, the soldier's control lets go of it.
        sendMessage(*soldier, names::msg::ChangeHealth, -85.0f);
        tw.frames(3);
        EXPECT_EQ(placeOf(weapon, hw), "world");
    }
}
