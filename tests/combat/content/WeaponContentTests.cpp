// The shipped weapon and impact templates; a binary of its own, since it links the content.
#include <gtest/gtest.h>

#include <string>

#include "battle/names.h"
#include "combat/ImpactTable.h"
#include "combat/Weapon.h"
#include "content/Content.h"
#include "content/Effects.h"
#include "content/Impacts.h"
#include "content/Weapons.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/settings/Settings.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

class WeaponContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        // Fills the template registry that the lookups below depend on. It runs before each test,
        // so registering the same content again within one process has to work.
        content::registerAll();
    }
    // Gives null both for an unknown template and for an object without a Weapon, so one assertion
    // in the caller covers both cases.
    Weapon* build(const char* name) {
        const Template* t = Templates::find(name);
        if (!t) return nullptr;
        GameObject* o = tw.scene().instantiate(*t);
        return o ? o->getComponent<Weapon>() : nullptr;
    }
    int count(const std::string& name) {
        int n = 0;
        for (GameObject* o : tw.scene().objects())
            if (o->name() == name && !o->isDestroyed()) ++n;
        return n;
    }
    TestWorld tw{1.0f / 64.0f};
};

} // namespace

// Walks a table of the shipped weapons and checks the wiring that the weapon code relies on:
// model, mounting, muzzle, view, effects and visible rounds. A new weapon template needs a row
// here to be covered.
TEST_F(WeaponContentTest, EveryWeaponTemplateIsAWorkingWeapon) {
    struct Case {
        const char* name;
        WeaponModel model;
        bool mounted;
        int rounds; // visible launcher rounds
    } cases[] = {
        {content::weapons::M4, WeaponModel::M4, false, 0},       {content::weapons::M16, WeaponModel::M16, false, 0},
        {content::weapons::AKM, WeaponModel::AKM, false, 0},     {content::weapons::PKT, WeaponModel::PKT, false, 0},
        {content::weapons::RPG, WeaponModel::RPG, false, 1},     {content::weapons::Rifle, WeaponModel::Rifle, false, 0},
        {content::weapons::Pistol, WeaponModel::Pastol, false, 0}, {content::weapons::OUM, WeaponModel::OUM, false, 0},
        {"12.5", WeaponModel::I25, true, 0},   {"Rajema", WeaponModel::Rajema, true, 12},
        {"ZPU-1", WeaponModel::I45, true, 0},  {"ZPU-2", WeaponModel::I45, true, 0},
        {"ZPU-23", WeaponModel::Z23, true, 0}, {"106", WeaponModel::IO6, true, 0},
        {"B-8V20", WeaponModel::BV06, true, 20}, {"Kornet", WeaponModel::Kornet, true, 0},
    };
    tw.load([](Scene&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Weapon* w = build(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Model, c.model);
        EXPECT_EQ(w->OnTheCar, c.mounted);
        EXPECT_FALSE(w->enabled()) << "the holder turns it on";
        EXPECT_NE(w->getComponent<NetworkView>(), nullptr);
        // The ray has to start at the child that the path "1" leads to. That path is not the
        // child's name, since the object found there is called "Muzzle"; moving the children of a
        // template about can therefore break the link without any name changing.
        EXPECT_EQ(w->raycastStartSpot.get(), w->transform().childAtPath("1"));
        EXPECT_EQ(w->transform().childAtPath("1")->gameObject().name(), "Muzzle");
        // Every type other than Raycast counts as a launcher here. A launcher needs a projectile
        // whose name can also be found in the registry, while a ray weapon needs a shell and a
        // metal hit effect.
        const bool launcher = w->type != WeaponType::Raycast;
        if (launcher) {
            ASSERT_NE(w->projectile, nullptr) << "the projectile template exists";
            EXPECT_NE(Templates::find(w->projectile->name), nullptr);
        } else {
            EXPECT_NE(w->shell, nullptr);
            EXPECT_NE(w->_metalHitEffect, nullptr);
        }
        ASSERT_EQ(w->muzzleEffects.size(), 1u);
        EXPECT_NE(w->muzzleEffects[0], nullptr);
        // Slots are numbered from 1 and must be filled without gaps up to the expected count. With
        // 1 round for the RPG, slot 1 is set and 2 to 20 are empty; with 20 for "B-8V20", all of
        // them are set.
        for (int k = 1; k <= 20; ++k) EXPECT_EQ(static_cast<bool>(*w->emptyBullet(k)), k <= c.rounds) << "round " << k;
    }
    // The heavy guns are also looked up by the names in the battle's own list, so a renamed
    // template shows up here even if the table above was changed with it.
    for (const char* gun : names::heavyGun::all) EXPECT_NE(Templates::find(gun), nullptr) << gun;
}

TEST_F(WeaponContentTest, ImpactTemplatesByTheirNamesAndTheMaterialsTheTableReads) {
    for (const char* name : {impactEffect::Metal, impactEffect::Sand, impactEffect::Stone, impactEffect::Water,
                             impactEffect::Glass, impactEffect::Iron}) {
        const Template* t = Templates::find(name);
        ASSERT_NE(t, nullptr) << name;
    }
    tw.load([](Scene&) {});
    // The two metal effects differ in the view: the networked one has it and the local one does
    // not. Swapping the names would make a shot's effect appear on too few clients or more than
    // once.
    GameObject* networked = tw.scene().instantiate(*Templates::find(impactEffect::Metal));
    EXPECT_NE(networked->getComponent<NetworkView>(), nullptr);
    GameObject* local = tw.scene().instantiate(*Templates::find(content::impacts::MetalLocal));
    EXPECT_EQ(local->getComponent<NetworkView>(), nullptr);
    // Six seconds is longer than the effect may live. Only the networked one is counted
    // afterwards.
    tw.seconds(6);
    EXPECT_EQ(count(impactEffect::Metal), 0) << "impacts go after a while";

    for (const char* m : {"Metal", "Sand", "Asphalt", "Stone", "Glass", "Iron", "WaterFilled"}) {
        auto mat = content::surfaceMaterial(m);
        ASSERT_NE(mat, nullptr) << m;
        EXPECT_EQ(mat->name, m);
        // The second lookup is compared by pointer, so an equal but separate material would fail.
        EXPECT_EQ(mat, content::surfaceMaterial(m)) << "one shared material per name";
    }
    // An unknown surface gives null, not some default material, so callers have to expect it.
    EXPECT_EQ(content::surfaceMaterial("Wood"), nullptr);
}

// Fires the shipped rifle at one surface after another and looks at which local effect is left
// behind. Two surfaces, LevelPart and Dummie, are expected to leave none of the six.
TEST_F(WeaponContentTest, ShippedRifleLeavesTheSurfacesEffect) {
    struct Case {
        const char* surface;
        const char* effect; // null: none
    } cases[] = {
        {content::impacts::LevelPartMetal, content::impacts::MetalLocal},
        {content::impacts::LevelPartAsphalt, content::impacts::StoneLocal},
        {content::impacts::LevelPartGlass, content::impacts::GlassLocal},
        {content::impacts::WaterContainer, content::impacts::WaterLocal},
        {content::impacts::LevelPart, nullptr},
        {content::impacts::Dummie, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        // Each case loads a scene of its own; effects left from the case before would otherwise
        // add to the sum and turn the expected 1 into 2.
        tw.load([&](Scene& s) {
            GameObject* target = s.instantiate(*Templates::find(c.surface), Vec3(0, 0, 10));
            // The target is widened to 4 by 4 so that a shot straight ahead along Z meets it
            // without aiming.
            target->transform().setLocalScale(Vec3(4, 4, 1));
            GameObject* gun = s.instantiate(*Templates::find(content::weapons::Rifle));
            // The template arrives with its Weapon turned off, so it has to be enabled here before
            // it can fire.
            gun->getComponent<Weapon>()->setEnabled(true);
        });
        tw.frame();
        GameObject* gun = tw.scene().find(content::weapons::Rifle);
        gun->getComponent<Weapon>()->Fire();
        const char* all[] = {content::impacts::MetalLocal, content::impacts::StoneLocal, content::impacts::GlassLocal,
                             content::impacts::WaterLocal, content::impacts::SandLocal, content::impacts::IronLocal};
        int made = 0;
        // Summing over all six effects catches a wrong effect made beside the right one, which
        // checking the expected name alone would miss.
        for (const char* e : all) made += count(e);
        EXPECT_EQ(made, c.effect ? 1 : 0);
        if (c.effect) {
            EXPECT_EQ(count(c.effect), 1);
        }
        if (std::string(c.surface) == content::impacts::Dummie) {
            EXPECT_NE(tw.scene().findWithTag(names::tag::Dummie), nullptr);
        }
    }
}

TEST_F(WeaponContentTest, CarriedWeaponRefillsFromTheBattleCrate) {
    tw.load([](Scene& s) {
        GameObject* gun = s.instantiate(*Templates::find(content::weapons::M4));
        Weapon* w = gun->getComponent<Weapon>();
        w->setEnabled(true);
        // The crate lies 0.3 ahead of the gun and 0.2 below it, near enough to be picked up
        // without anything moving.
        s.instantiate(*Templates::find("ammo_M4_G"), Vec3(0, -0.2f, 0.3f));
    });
    tw.frame();
    Weapon* w = tw.scene().find(content::weapons::M4)->getComponent<Weapon>();
    // The store is lowered to 3 by hand so that a refill can be seen. It must end at exactly
    // AmmunitionStorepickup, not at that amount plus the 3 that were left.
    w->AmmunitionStore = 3;
    tw.frames(3);
    EXPECT_EQ(w->AmmunitionStore, w->AmmunitionStorepickup);
    EXPECT_EQ(tw.scene().findWithTag("AmmoM4"), nullptr) << "the crate is used up";
}
