#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/Projectile.h"
#include "combat/Weapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/combat/WeaponTestScene.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

// Rides on a test projectile: writes what reaches it, and when its start runs, to a journal.
class LaunchProbe : public Component {
    KV_OPERATIONS(LaunchProbe)
public:
    static inline std::vector<std::string>* journal = nullptr;
    void MultiplyDamage(float a) { note("damage " + std::to_string(a)); }
    void MultiplyInitialForce(float a) { note("force " + std::to_string(a)); }
    void start() override { note("start"); }

private:
    void note(std::string s) {
        if (journal) journal->push_back(std::move(s));
    }
};
void LaunchProbe::describe(Operations<LaunchProbe>& ops) {
    ops.message(names::msg::MultiplyDamage, &LaunchProbe::MultiplyDamage);
    ops.message(names::msg::MultiplyInitialForce, &LaunchProbe::MultiplyInitialForce);
}

std::string num(float v) { return std::to_string(v); }

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchProbe::journal = &journal;
        probeRocket = Templates::add("test probe rocket", [](GameObject& root) { root.addComponent<LaunchProbe>(); });
    }
    void TearDown() override { LaunchProbe::journal = nullptr; }

    Weapon& launcher(Scene& s) {
        Weapon& w = addWeapon(s);
        w.type = WeaponType::Projectile;
        w.rateOfFire = 8;
        w.projectile = probeRocket;
        w.warmup = true;
        w.multiplyPower = true;
        w.powerMultiplier = 2;
        w.multiplyForce = true;
        w.initialForceMultiplier = 1;
        w.fireSound = "whoosh";
        return w;
    }
    Weapon* weapon() { return tw.scene().find("gun")->getComponent<Weapon>(); }
    // Holds fire for `frames` frames of 1/64 s once the weapon is ready, then releases it.
    void charge(ScriptedInput& input, int frames, bool cancel = false) {
        tw.frames(10);
        input.press(names::input::Fire1);
        tw.frames(frames);
        if (cancel) input.press(names::input::Cancel);
        input.release(names::input::Fire1);
        tw.frame();
    }

    WeaponWorld tw;
    std::vector<std::string> journal;
    const Template* probeRocket = nullptr;
};

} // namespace

TEST_F(LaunchTest, WarmupMultipliesDamageAndForceBeforeTheProjectileStarts) {
    tw.load([&](Scene& s) { launcher(s); });
    ScriptedInput input(tw.world());
    charge(input, 96); // 1.5 s
    EXPECT_FLOAT_EQ(weapon()->heat, 0) << "the launch spends the heat";
    tw.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"damage " + num(3.0f), "force " + num(1.5f), "start"}));
    EXPECT_EQ(weapon()->currentAmmo, 11);
    EXPECT_EQ(weapon()->getComponent<AudioSource>()->oneShotCount("whoosh"), 1u);
}

TEST_F(LaunchTest, NoWarmupSendsNoMultiplierAndLaunchesWhileHeld) {
    tw.load([&](Scene& s) { launcher(s).warmup = false; });
    ScriptedInput input(tw.world());
    tw.frames(8);
    input.press(names::input::Fire1);
    tw.frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"start"}));
}

TEST_F(LaunchTest, LaterProjectilesOfOneShotGetZero) {
    tw.load([&](Scene& s) { launcher(s).shotPerRound = 3; });
    ScriptedInput input(tw.world());
    charge(input, 64); // 1 s
    const std::string zero = num(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"damage " + num(2.0f), "force " + num(1.0f), "damage " + zero,
                                                 "force " + zero, "damage " + zero, "force " + zero}));
}

TEST_F(LaunchTest, HeatStopsAtTheMaximumAndCancelSpendsIt) {
    tw.load([&](Scene& s) {
        Weapon& w = launcher(s);
        w.allowCancel = true;
    });
    ScriptedInput input(tw.world());
    tw.frames(10);
    input.press(names::input::Fire1);
    tw.frames(200);
    EXPECT_FLOAT_EQ(weapon()->heat, 2.0f) << "maxWarmup 2 s";
    input.press(names::input::Cancel);
    input.release(names::input::Fire1);
    tw.frames(2);
    EXPECT_FLOAT_EQ(weapon()->heat, 0);
    EXPECT_TRUE(journal.empty()) << "cancelled: nothing launched";
    EXPECT_EQ(weapon()->currentAmmo, 12);
}

TEST_F(LaunchTest, EmptyLauncherDoesNothingAndAMissingProjectileIsReported) {
    tw.load([&](Scene& s) {
        Weapon& w = launcher(s);
        w.warmup = false;
        w.reloadAutomatically = false;
        w.dryFireSound = "click";
    });
    tw.frame();
    Weapon* w = weapon();
    w->currentAmmo = 0;
    w->Launch();
    tw.frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(w->getComponent<AudioSource>()->oneShotCount(), 0u) << "no click, no sound";

    w->currentAmmo = 5;
    w->projectile = nullptr;
    w->shotPerRound = 2;
    LogCapture log;
    w->Launch();
    EXPECT_EQ(log.count("Projectile to be instantiated is null.  Make sure to set the Projectile field in the inspector."),
              2);
    EXPECT_EQ(w->currentAmmo, 4) << "the round is used all the same";
}

// The game's own projectile takes both multipliers.
TEST_F(LaunchTest, GameProjectileTakesTheMultipliers) {
    const Template* rocket = Templates::add("test game rocket", [](GameObject& root) {
        root.addComponent<SphereCollider>(0.1f);
        root.addComponent<Rigidbody>()->setUseGravity(false);
        Projectile* p = root.addComponent<Projectile>();
        p->initialForce = 100;
        p->damage = 50;
    });
    tw.load([&](Scene& s) {
        Weapon& w = launcher(s);
        w.projectile = rocket;
        w.multiplyPower = true;
        w.powerMultiplier = 1;
    });
    ScriptedInput input(tw.world());
    charge(input, 96);
    GameObject* flying = tw.scene().find("test game rocket");
    ASSERT_NE(flying, nullptr);
    Projectile* p = flying->getComponent<Projectile>();
    EXPECT_FLOAT_EQ(p->initialForce, 150);
    EXPECT_FLOAT_EQ(p->damage, 75);
}
