/*
 * Checks how a weapon that launches projectiles turns the time its fire button is held into damage
 * and force multipliers, and how its rounds are pooled. The fixture loads a weapon into a test
 * world, drives it with scripted input and fires a round made from a template. A probe round
 * writes the messages it gets, and its start, to a journal shared through a static pointer, so
 * that their order can be compared. Later tests fire a real projectile instead and read its
 * fields, its path and the number of copies in the scene.
 */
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
    // Static because the weapon makes the probes itself from a template, so a test has no instance
    // to hand its journal to. It points to the running fixture's vector and is null outside a
    // test, when note writes nothing.
    static inline std::vector<std::string>* journal = nullptr;
    void MultiplyDamage(float a) { note("damage " + std::to_string(a)); }
    void MultiplyInitialForce(float a) { note("force " + std::to_string(a)); }
    void start() override { note("start"); }

private:
    void note(std::string s) {
        if (journal) journal->push_back(std::move(s));
    }
};
// The weapon reaches a round by message name, not by type, so a probe gets the multipliers just as
// a Projectile does. Without these two entries the journal would hold nothing but starts.
void LaunchProbe::describe(Operations<LaunchProbe>& ops) {
    ops.message(names::msg::MultiplyDamage, &LaunchProbe::MultiplyDamage);
    ops.message(names::msg::MultiplyInitialForce, &LaunchProbe::MultiplyInitialForce);
}

// Formats an expected value the way the probe does, so whole strings can be compared: 3 becomes
// "3.000000" on both sides.
std::string num(float v) { return std::to_string(v); }

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchProbe::journal = &journal;
        probeRocket = Templates::add("test probe rocket", [](GameObject& root) { root.addComponent<LaunchProbe>(); });
    }
    // tw is declared before journal, so it is destroyed after it. Clearing the pointer here,
    // before either goes, keeps a probe in the dying world from writing to a vector that no longer
    // exists.
    void TearDown() override { LaunchProbe::journal = nullptr; }

    // Base setup that tests change through the returned reference, inside the load callback. A
    // round's multiplier is the heat, in seconds held, times the factor set here: 1.5 s gives
    // damage 1.5 x 2 = 3 and force 1.5 x 1 = 1.5. The factors differ, so swapped messages would
    // show.
    Weapon& launcher(Scene& s) {
        Weapon& w = addWeapon(s);
        w.type = WeaponType::Projectile;
        // Eight shots a second is one per 8 frames of 1/64 s, which the 10 frames that charge
        // waits first cover.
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
    // Looks the weapon up at each call, so it must run after tw.load has put it in the scene.
    Weapon* weapon() { return tw.scene().find("gun")->getComponent<Weapon>(); }
    // Holds fire for `frames` frames of 1/64 s once the weapon is ready, then releases it.
    void charge(ScriptedInput& input, int frames, bool cancel = false) {
        tw.frames(10);
        input.press(names::input::Fire1);
        tw.frames(frames);
        if (cancel) input.press(names::input::Cancel);
        input.release(names::input::Fire1);
        // The weapon sees the release in this frame and launches. The new round's start has not
        // run yet when the frame ends.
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
    // The round's start needs this extra frame, which puts it after both multipliers in the
    // journal.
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
    // Without warm-up the press itself launches. Two frames cover the launch and the round's
    // start, and are too few for a second shot.
    tw.frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"start"}));
}

// One shot makes three rounds here, but the heat is spent on the first: 1 s gives it damage 1 x 2
// and force 1 x 1, and the other two are sent 0 for both. No start is listed, because charge stops
// at the end of the launch frame.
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
    // 200 frames are 3.125 s, well past the 2 s limit, so the heat must stop there and not follow
    // the time held.
    tw.frames(200);
    EXPECT_FLOAT_EQ(weapon()->heat, 2.0f) << "maxWarmup 2 s";
    // Cancel and the release reach the weapon in the same frame, and the cancel must win: the heat
    // goes, the 12 rounds stay.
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
    // Gives a round launched by mistake the frame it needs to write its start.
    tw.frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(w->getComponent<AudioSource>()->oneShotCount(), 0u) << "no click, no sound";

    // With no projectile set, the message is logged for each of the two rounds in the shot, while
    // the ammunition drops by one for the shot as a whole, from 5 to 4.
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
    // 96 frames are 1.5 s of heat and both factors are 1 here, so damage becomes 50 x 1.5 = 75 and
    // force 100 x 1.5 = 150.
    charge(input, 96);
    GameObject* flying = tw.scene().find("test game rocket");
    ASSERT_NE(flying, nullptr);
    Projectile* p = flying->getComponent<Projectile>();
    EXPECT_FLOAT_EQ(p->initialForce, 150);
    EXPECT_FLOAT_EQ(p->damage, 75);
}

// Launched rounds come from the template's pool. One back from the pool flies as a new one:
// its warm-up multipliers are this launch's alone, it is at rest until its own launch pushes
// it, and it explodes again at the end of its own lifetime. The same two launches with pooling
// off (every round new) are the reference.
TEST_F(LaunchTest, ARoundBackFromThePoolFliesAsANewOne) {
    const Template* rocket = Templates::add("test pooled rocket", [](GameObject& root) {
        root.addComponent<SphereCollider>(0.1f);
        root.addComponent<Rigidbody>()->setUseGravity(false);
        Projectile* p = root.addComponent<Projectile>();
        p->initialForce = 100;
        p->damage = 50;
        p->lifetime = 0.5f;
    });
    struct Flight {
        Ref<GameObject> round;
        float damage = 0, force = 0;
        // made records the launch apart from the Ref, which is null again once an unpooled round
        // is destroyed. exploded starts true, so a flight that found no round cannot pass as a
        // good one.
        bool made = false, exploded = true;
        std::vector<Vec3> path;
    };
    struct Run {
        Flight first, second;
        std::size_t pooled = 0;
        bool launched = false, reused = false, secondGone = false;
    };
    auto twoLaunches = [&](bool pooling) {
        // The switch is static, shared by scenes, so it is set before this run's world is made.
        Scene::setPoolingEnabled(pooling);
        WeaponWorld w;
        w.load([&](Scene& s) {
            Weapon& gun = launcher(s);
            gun.projectile = rocket;
            gun.powerMultiplier = 1;
        });
        ScriptedInput input(w.world());
        auto launch = [&] {
            w.frames(10);
            input.press(names::input::Fire1);
            w.frames(96);
            input.release(names::input::Fire1);
            w.frame();
            Flight f;
            f.round = w.scene().find("test pooled rocket");
            if (!f.round) return f;
            f.made = true;
            const Projectile* p = f.round->getComponent<Projectile>();
            f.damage = p->damage;
            f.force = p->initialForce;
            f.exploded = p->exploded();
            // These 20 frames are 0.3125 s, inside the 0.5 s lifetime, so the path is sampled in
            // flight. The 30 frames run after launch returns bring it to 50, past the 32 that the
            // lifetime takes.
            for (int i = 0; i < 20; ++i) {
                f.path.push_back(f.round->transform().position());
                w.frame();
            }
            return f;
        };
        Run r;
        r.first = launch();
        w.frames(30);
        r.pooled = w.scene().pooledCount(*rocket);
        r.second = launch();
        r.launched = r.first.made && r.second.made;
        // Without pooling the first Ref is null by now, so it cannot equal the second.
        r.reused = r.launched && r.second.round.get() == r.first.round.get();
        w.frames(30);
        r.secondGone = r.second.round && !r.second.round->activeInHierarchy();
        return r;
    };
    const Run fresh = twoLaunches(false);
    const Run pooled = twoLaunches(true);
    Scene::setPoolingEnabled(true);

    ASSERT_TRUE(pooled.launched && fresh.launched);
    EXPECT_EQ(pooled.pooled, 1u) << "exploded at the end of its lifetime, back in the pool";
    EXPECT_TRUE(pooled.reused) << "the spent round is launched again";
    EXPECT_FALSE(fresh.reused);
    // 50 x 1.5 = 75. Had the first launch's damage stayed on the round, this would be 75 x 1.5 =
    // 112.5.
    EXPECT_FLOAT_EQ(pooled.second.damage, 75) << "this launch's multiplier, not the last one's on top";
    EXPECT_FLOAT_EQ(pooled.second.damage, fresh.second.damage);
    EXPECT_FLOAT_EQ(pooled.second.force, fresh.second.force);
    EXPECT_FALSE(pooled.second.exploded);
    ASSERT_EQ(pooled.second.path.size(), fresh.second.path.size());
    for (std::size_t i = 0; i < fresh.second.path.size(); ++i)
        EXPECT_LT(Vec3::distance(pooled.second.path[i], fresh.second.path[i]), 1e-5f) << "frame " << i;
    EXPECT_TRUE(pooled.secondGone) << "its own lifetime again, from its own launch";
}

// A long fight keeps as many rounds as fly at once, not one per shot.
TEST_F(LaunchTest, ALongFightKeepsAsManyRoundsAsFlyAtOnce) {
    const Template* rocket = Templates::add("test fight rocket", [](GameObject& root) {
        root.addComponent<SphereCollider>(0.1f);
        root.addComponent<Rigidbody>()->setUseGravity(false);
        root.addComponent<Projectile>()->lifetime = 0.5f;
    });
    tw.load([&](Scene& s) {
        Weapon& w = launcher(s);
        w.projectile = rocket;
        w.warmup = false;
        // 200 shots would soon use up the 12 rounds the weapon otherwise starts with.
        w.infiniteAmmo = true;
    });
    tw.frame();
    for (int shot = 0; shot < 200; ++shot) {
        weapon()->Launch();
        tw.frames(8);
    }
    std::size_t made = 0;
    for (const GameObject* o : tw.scene().objects())
        if (o->name() == "test fight rocket") ++made;
    // Each flies 32 frames of 1/64 s: four or five in the air at once.
    EXPECT_LE(made, 6u);
    // The lower bound shows that flights did overlap: 32 frames in the air with 8 between shots
    // makes 4.
    EXPECT_GE(made, 4u);
}
