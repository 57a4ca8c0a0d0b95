/*
 * Covers how a Weapon keeps its ammunition: moving rounds from the reserve (AmmunitionStore) to
 * the magazine (currentAmmo), refilling the reserve from crates and shared stores, and showing the
 * state through visible rounds, text and crosshair. The helpers build a gun, a crate and a battle
 * manager; a test sets fields while the scene loads, runs frames so that start-up and trigger
 * contacts take place, and then reads the fields back. Values that start-up would fill in, such as
 * the magazine count, are changed after the first frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/GameManager.h"
#include "combat/Weapon.h"
#include "combat/WeaponAmmoStore.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Text.h"
#include "tests/combat/WeaponTestScene.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

Weapon* weaponIn(Scene& s, const char* name = "gun") { return s.find(name)->getComponent<Weapon>(); }

// A carried weapon with the trigger volume that meets crates.
Weapon& addCarriedWeapon(Scene& s, const std::string& name, Vec3 pos) {
    Weapon& w = addWeapon(s, name, pos);
    // 1.5 long around the gun, so it reaches z = 0.75; a crate of side 0.6 at z = 0.5 begins at
    // 0.2 and overlaps. The body is kinematic, so it takes part in trigger events without being
    // pushed.
    auto* volume = w.gameObject().addComponent<BoxCollider>(Vec3(0.5f, 0.5f, 1.5f));
    volume->setTrigger(true);
    w.gameObject().addComponent<Rigidbody>()->setKinematic(true);
    return w;
}

GameObject& addCrate(Scene& s, const char* tag, Vec3 pos) {
    GameObject& crate = s.createObject("crate");
    crate.setTag(tag);
    crate.transform().setPosition(pos);
    crate.addComponent<BoxCollider>(Vec3(0.6f, 0.6f, 0.6f));
    return crate;
}

// A battle manager that only counts crate uses (its start, which places soldiers, is off).
GameManager& addCrateCounter(Scene& s) {
    GameObject& o = s.createObject("battle");
    GameManager* gm = o.addComponent<GameManager>();
    gm->setEnabled(false);
    gm->ammo_M4_G = markerTemplate("test M4 crate");
    for (int i = 0; i < 4; ++i) gm->ammo_M4_positios.push_back(&s.createObject("crate spot").transform());
    // Starts at 3 so that one reported use reads as 2 and a double report as 1.
    gm->AmmoM4 = 3;
    return *gm;
}

Text& addTaggedText(Scene& s, const char* tag, std::string text) {
    // The object is named after its tag, which lets the tests look it up with find(tag).
    GameObject& o = s.createObject(tag);
    o.setTag(tag);
    Text* t = o.addComponent<Text>();
    t->text = std::move(text);
    return *t;
}

} // namespace

TEST(WeaponReload, MagazineAndReserveArithmetic) {
    // The magazine holds 12. From 3 and 40, nine rounds move: 12 and 31. From 20 and 40, the
    // surplus of 8 goes back: 12 and 48. With a reserve of 5, no larger than a magazine, the 20
    // and 5 stay as they are.
    struct Case {
        const char* what;
        int magazine, reserve;
        int magazineAfter, reserveAfter;
    } cases[] = {
        {"partial magazine, small reserve", 3, 5, 8, 0},
        {"partial magazine, big reserve", 3, 40, 12, 31},
        {"reserve exactly fills it", 0, 12, 12, 0},
        {"empty reserve", 0, 0, 0, 0},
        {"full magazine: nothing moves", 12, 30, 12, 30},
        {"surplus in the magazine returns to a big reserve", 20, 40, 12, 48},
        {"surplus stays with a reserve no bigger than a magazine", 20, 5, 20, 5},
    };
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([](Scene& s) { addWeapon(s).reloadTime = 2; });
        tw.frame();
        Weapon* w = weaponIn(tw.scene());
        w->currentAmmo = c.magazine;
        w->AmmunitionStore = c.reserve;
        w->Reload();
        EXPECT_EQ(w->currentAmmo, c.magazineAfter) << c.what;
        EXPECT_EQ(w->AmmunitionStore, c.reserveAfter) << c.what;
        // The timer is set to minus reloadTime in each row, even where no rounds move, so a
        // needless reload still costs the full wait.
        EXPECT_FLOAT_EQ(w->fireTimer, -2) << c.what << ": firing waits out the reload";
    }
}

TEST(WeaponReload, EmptyMagazineReloadsByItselfAndBlocksFiring) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addWeapon(s);
        w.ammoCapacity = 2;
        // The test counts 64 frames to a second, so 8 shots a second is one every 8 frames and two
        // shots fit in 16. The reload then takes 2 rounds from the reserve of 30, leaving 28.
        w.rateOfFire = 8;
        w.reloadTime = 1;
        w.reloadSound = "reload";
        addWall(s, "wall", Vec3(0, 0, 10));
    });
    ScriptedInput input(tw.world());
    input.press(names::input::Fire1);
    tw.frames(16); // two shots empty the magazine; the reload follows in the same frame
    Weapon* w = weaponIn(tw.scene());
    EXPECT_EQ(w->currentAmmo, 2);
    EXPECT_EQ(w->AmmunitionStore, 28);
    tw.frames(64); // one second of reload: no shot
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 2);
    // The timer starts from -1, so after the reload second it still has to climb one shot interval
    // of 8 frames; the ninth frame is slack.
    tw.frames(9);
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 3);
}

TEST(WeaponReload, ReloadButton) {
    WeaponWorld tw;
    tw.load([](Scene& s) { addWeapon(s); });
    tw.frame();
    Weapon* w = weaponIn(tw.scene());
    w->currentAmmo = 4;
    ScriptedInput input(tw.world());
    input.tap(names::input::Reload);
    tw.frame();
    EXPECT_EQ(w->currentAmmo, 12);
    EXPECT_EQ(w->AmmunitionStore, 22);
}

// Each of the six kinds the battle manager refills reports its own use, and only its own.
TEST(WeaponCrate, EachKindReportsItsOwnUse) {
    struct Case {
        WeaponModel model;
        // Pointer to the flag that marks which crate a gun accepts, so one test body can serve the
        // six kinds.
        bool Weapon::*kind;
        const char* crate;
    };
    const Case cases[] = {
        {WeaponModel::M4, &Weapon::Ammo_M4, "AmmoM4"},   {WeaponModel::M16, &Weapon::AmmoM16, "AmmoM16"},
        {WeaponModel::AKM, &Weapon::AmmoAKM, "AmmoAKM"}, {WeaponModel::PKT, &Weapon::AmmoPKT, "AmmoPKT"},
        {WeaponModel::RPG, &Weapon::AmmoRPG, "AmmoRPG"}, {WeaponModel::OUM, &Weapon::AmmoOUM, "AmmoOUM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crate);
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = addCarriedWeapon(s, "gun", Vec3::zero());
            w.Model = c.model;
            w.*c.kind = true;
            w.ammoCapacitypickup = 20;
            w.AmmunitionStore = 10;
            GameManager& gm = addCrateCounter(s);
            // The kinds all get the same counter, template and spots, so a use reported to the
            // wrong kind shows up as a 2 where 3 is expected. The dot binds tighter than .*, so
            // gm.*k.counter means gm.*(k.counter).
            for (const GameManager::CrateKind& k : GameManager::kCrates) {
                gm.*k.counter = 3;
                gm.*k.local = gm.ammo_M4_G;
                gm.*k.positions = gm.ammo_M4_positios;
            }
            addCrate(s, c.crate, Vec3(0, 0, 0.5f));
        });
        tw.frames(3);
        ASSERT_EQ(tw.scene().find("crate"), nullptr) << "the crate is used up";
        GameManager& gm = *tw.scene().find("battle")->getComponent<GameManager>();
        for (const GameManager::CrateKind& k : GameManager::kCrates)
            EXPECT_EQ(gm.*k.counter, std::string_view(k.kind) == c.crate ? 2 : 3) << k.kind;
    }
}

TEST(WeaponCrate, RefillsFromAMatchingCrateAndReportsTheUse) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addCarriedWeapon(s, "gun", Vec3::zero());
        // Ammo_M4 and AmmoM4 are separate flags: the first marks the gun as a taker of M4 crates,
        // the second is up while such a crate is waiting to be used.
        w.Ammo_M4 = true;
        w.ammoCapacitypickup = 20;
        w.AmmunitionStore = 10;
        addCrateCounter(s);
        addCrate(s, "AmmoM4", Vec3(0, 0, 0.5f));
    });
    tw.frames(3);
    Weapon* w = weaponIn(tw.scene());
    // The reserve ends at 30 from 10 here and also from 20 in the next test, so a refill tops it
    // up instead of adding a fixed amount. The magazine takes the value of ammoCapacitypickup, 20.
    EXPECT_EQ(w->AmmunitionStore, 30);
    EXPECT_EQ(w->currentAmmo, 20);
    EXPECT_FALSE(w->AmmoM4);
    EXPECT_EQ(tw.scene().find("crate"), nullptr) << "the crate is used up";
    EXPECT_EQ(tw.scene().find("battle")->getComponent<GameManager>()->AmmoM4, 2) << "one use reported";
}

TEST(WeaponCrate, FullReserveWaitsWithTheCrateUntilTheReserveChanges) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addCarriedWeapon(s, "gun", Vec3::zero());
        w.Ammo_M4 = true;
        addCrate(s, "AmmoM4", Vec3(0, 0, 0.5f));
    });
    tw.frames(3);
    Weapon* w = weaponIn(tw.scene());
    EXPECT_TRUE(w->AmmoM4) << "the crate waits";
    EXPECT_NE(tw.scene().find("crate"), nullptr);

    // Walking away from the waiting crate forgets it: a reload out there refills nothing.
    w->transform().setPosition(Vec3(0, 0, 40));
    tw.frames(2);
    EXPECT_FALSE(w->AmmoM4) << "left the crate";
    EXPECT_EQ(w->weaponAmmo.get(), nullptr);
    w->currentAmmo = 2;
    w->Reload();
    // The magazine went from 2 to 12, so 10 rounds left the reserve of 30; the gun now has room
    // for a refill but no crate in reach.
    EXPECT_EQ(w->AmmunitionStore, 20);
    tw.frames(2);
    EXPECT_EQ(w->AmmunitionStore, 20) << "no refill away from the crate";
    EXPECT_NE(tw.scene().find("crate"), nullptr);

    // Back at it, the changed reserve takes the crate.
    w->transform().setPosition(Vec3::zero());
    tw.frames(3);
    EXPECT_EQ(w->AmmunitionStore, 30);
    EXPECT_EQ(w->currentAmmo, 12);
    EXPECT_EQ(tw.scene().find("crate"), nullptr);
}

TEST(WeaponCrate, OnlyTheMatchingModelTakesACrate) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addCarriedWeapon(s, "gun", Vec3::zero());
        w.Model = WeaponModel::M4;
        w.AmmunitionStore = 10;
        addCrate(s, "AmmoAKM", Vec3(0, 0, 0.5f));
    });
    tw.frames(3);
    Weapon* w = weaponIn(tw.scene());
    // The crate is remembered although it does not fit, so a set weaponAmmo does not by itself
    // mean that a refill is due.
    EXPECT_EQ(w->weaponAmmo.get(), tw.scene().find("crate")) << "the crate is remembered";
    EXPECT_FALSE(w->AmmoM4);
    EXPECT_EQ(w->AmmunitionStore, 10);
}

TEST(WeaponCrate, TwoGunsOnOneCrateRefillOnlyOne) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        for (const char* name : {"gun", "gun 2"}) {
            Weapon& w = addCarriedWeapon(s, name, Vec3::zero());
            w.Ammo_M4 = true;
            w.AmmunitionStore = 10;
        }
        addCrateCounter(s);
        addCrate(s, "AmmoM4", Vec3(0, 0, 0.5f));
    });
    tw.frames(4);
    const int a = weaponIn(tw.scene(), "gun")->AmmunitionStore;
    const int b = weaponIn(tw.scene(), "gun 2")->AmmunitionStore;
    EXPECT_EQ(a + b, 40) << "one crate, one refill";
    EXPECT_EQ(tw.scene().find("battle")->getComponent<GameManager>()->AmmoM4, 2);
    // The crate left without an exit; the other gun must not refill later from it.
    weaponIn(tw.scene(), "gun")->AmmunitionStore = 5;
    // Low reserves make both guns ready to take rounds, so an unchanged 5 shows that neither still
    // holds on to the crate that is gone.
    weaponIn(tw.scene(), "gun 2")->AmmunitionStore = 5;
    tw.frames(2);
    EXPECT_EQ(weaponIn(tw.scene(), "gun")->AmmunitionStore, 5);
    EXPECT_EQ(weaponIn(tw.scene(), "gun 2")->AmmunitionStore, 5);
}

TEST(WeaponStore, GunsSharingAStoreNeverTakeMoreThanItHolds) {
    for (int guns : {1, 2, 3}) {
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            GameObject& truck = s.createObject("truck");
            auto* store = truck.addComponent<WeaponAmmoStore>();
            store->AmmoGO = 50;
            // Guns with empty reserves draw on the same 50 rounds. The test checks the sum, not
            // the split, so the order in which the guns update does not matter.
            for (int i = 0; i < guns; ++i) {
                Weapon& w = addWeapon(s, "gun " + std::to_string(i));
                w.Model = WeaponModel::I25;
                w.OnTheCar = true;
                w.AmmunitionStore = 0;
                w.CubeTrigger = store;
            }
        });
        tw.frames(3);
        int taken = 0;
        for (int i = 0; i < guns; ++i) taken += weaponIn(tw.scene(), ("gun " + std::to_string(i)).c_str())->AmmunitionStore;
        EXPECT_EQ(taken, 50) << guns << " guns";
        EXPECT_EQ(tw.scene().find("truck")->getComponent<WeaponAmmoStore>()->AmmoGO, 0) << guns << " guns";
    }
}

TEST(WeaponStore, RoundsWaitingWithoutAStoreChangeNothing) {
    WeaponWorld tw;
    tw.load([](Scene& s) { addWeapon(s).AmmoGO = 5; });
    // Started before the frames run, so that the message can be counted: one entry over three
    // frames means it is not repeated each frame.
    LogCapture log;
    tw.frames(3);
    EXPECT_EQ(weaponIn(tw.scene())->AmmunitionStore, 30);
    EXPECT_EQ(log.count("no ammunition store"), 1) << "reported once";
}

TEST(WeaponLauncher, VisibleRoundsFollowTheMagazine) {
    struct Case {
        WeaponType type;
        int rounds;
        int loaded;
    } cases[] = {{WeaponType::Rajema, 12, 7}, {WeaponType::BV06, 20, 20}, {WeaponType::BV06, 20, 1}};
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = addWeapon(s);
            w.type = c.type;
            // Start-up fills the magazine to its capacity, so the capacity sets how many rounds
            // are loaded at first. Automatic reload is off, as it would refill an emptied magazine
            // and bring the rounds back.
            w.ammoCapacity = c.loaded;
            w.rateOfFire = 8;
            w.reloadAutomatically = false;
            w.projectile = markerTemplate("test rocket");
            // emptyBullet(k) gives the address of the gun's slot for round k, counted from 1. The
            // 20 slots are filled even for the type that has 12 rounds checked.
            for (int k = 1; k <= 20; ++k) *w.emptyBullet(k) = &s.createObject("round " + std::to_string(k));
        });
        auto expectShown = [&](int loaded) {
            for (int k = 1; k <= c.rounds; ++k)
                EXPECT_EQ(tw.scene().find("round " + std::to_string(k)) != nullptr, k <= loaded)
                    << "round " << k << " with " << loaded << " loaded";
        };
        tw.frame();
        expectShown(c.loaded);
        weaponIn(tw.scene())->Launch();
        tw.frame();
        expectShown(c.loaded - 1);
    }
}

TEST(WeaponLauncher, RpgRocketOnTheTube) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addWeapon(s);
        w.type = WeaponType::RPG;
        w.Model = WeaponModel::RPG;
        w.ammoCapacity = 1;
        w.reloadAutomatically = false;
        w.EmpetyBullett1 = &s.createObject("rocket on tube");
    });
    tw.frame();
    Weapon* w = weaponIn(tw.scene());
    GameObject* rocket = w->EmpetyBullett1.get();
    EXPECT_TRUE(rocket->activeSelf());
    LogCapture log;
    w->Launch();
    EXPECT_TRUE(log.contains("_canReload"));
    EXPECT_TRUE(w->_canRelaod);
    // The tube rocket disappears on the frame after the launch, but Reload shows it again at once,
    // which is why no frame runs before the second check.
    tw.frame();
    EXPECT_FALSE(rocket->activeSelf());
    w->Reload();
    EXPECT_TRUE(rocket->activeSelf());
    EXPECT_FALSE(w->_canRelaod) << "one rocket in the tube starts the reload animation";
}

TEST(WeaponReadout, AmmunitionTextAndCrosshair) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        addTaggedText(s, names::tag::AmmoShow, "");
        Weapon& w = addWeapon(s);
        w.crosshairTexture = Texture2D{"cross", 8, 8};
        w.startingCrosshairSize = 14;
    });
    tw.frame();
    Text* readout = tw.scene().find(names::tag::AmmoShow)->getComponent<Text>();
    EXPECT_EQ(readout->text, " : 12/30");
    weaponIn(tw.scene())->Fire();
    tw.frame();
    EXPECT_EQ(readout->text, " : 11/30");

    auto crosshair = Gui::drawn(GuiDraw::Kind::Texture);
    ASSERT_EQ(crosshair.size(), 4u);
    // 1920 x 1080: centre (960, 540), length 10, width 4,
    // gap = starting size + (weapon accuracy - current accuracy) x 0.8.
    const Weapon* w = weaponIn(tw.scene());
    // g is the gap from the centre to the near end of a bar. The left bar starts at 960 - 10 - g
    // so that it ends g short of the centre, and 538 is 540 less half the width of 4.
    const float g = w->currentCrosshairSize;
    EXPECT_GT(w->accuracy, w->currentAccuracy) << "a shot costs accuracy";
    EXPECT_FLOAT_EQ(g, 14 + (w->accuracy - w->currentAccuracy) * 0.8f) << "a shot opens the crosshair";
    EXPECT_EQ(crosshair[0].rect, Rect(960 - 10 - g, 538, 10, 4));
    EXPECT_EQ(crosshair[1].rect, Rect(960 + g, 538, 10, 4));
    EXPECT_EQ(crosshair[2].rect, Rect(958, 540 - 10 - g, 4, 10));
    EXPECT_EQ(crosshair[3].rect, Rect(958, 540 + g, 4, 10));
    EXPECT_EQ(crosshair[0].text, "cross");
}

TEST(WeaponReadout, CaptionInTheStoredLanguage) {
    struct Case {
        const char* language; // null: key absent
        const char* caption;
    } cases[] = {
        {nullptr, "Ammo"},
        {"English", "scene caption"},
        {"Klingon", "scene caption"},
        {"Arabic", "\xEF\xBA\x93\xEF\xBA\xAE\xEF\xBB\xB4\xEF\xBA\xA7\xEF\xBA\xAB"},
        {"Russian", "патроны"},
        {"Chinese", "彈藥"},
        {"German", "Munition"},
        {"French", "Munitions"},
        {"Japanese", "弾薬"},
        {"Turkish", "Cephane"},
        {"Spanish", "Munición"},
    };
    for (const Case& c : cases) {
        WeaponWorld tw;
        // Stored before the scene loads, so the gun finds it at start-up. With the key absent the
        // caption becomes "Ammo", while "English" and an unknown language leave the scene's own
        // text alone.
        if (c.language) Settings::setString(names::key::Langauge.name, c.language);
        tw.load([](Scene& s) {
            addTaggedText(s, names::tag::AmmoShowText, "scene caption");
            addWeapon(s);
        });
        tw.frame();
        EXPECT_EQ(tw.scene().find(names::tag::AmmoShowText)->getComponent<Text>()->text, c.caption)
            << (c.language ? c.language : "(absent)");
    }
}
