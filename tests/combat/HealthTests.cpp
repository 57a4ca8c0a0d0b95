/*
 * Checks the health components in a single offline world: soldier, player vehicle, enemy car, the
 * health bar and the helpers that re-parent a weapon. Builders make an object with its effects set
 * up from templates, a frame lets it start, and damage messages then drive it across its
 * thresholds. The messages act at once, so results are read without another frame, while a removed
 * object is only marked and can still be inspected. Each health class keeps one current value per
 * world, shared by all its objects, which is why the tests read it from the class.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "combat/AiCarHealth.h"
#include "combat/Health.h"
#include "combat/Health1.h"
#include "hud/Health_B.h"
#include "combat/find_child.h"
#include "combat/find_child1.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/combat/HealthTestScene.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Stands in for a hit too large for an int, to show that the conversion saturates.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Clears the settings and registers the templates first, because the builders below fetch their
// effects by name when a scene loads.
class HealthWorld : public TestWorld {
public:
    HealthWorld() {
        Settings::openInMemory();
        Settings::deleteAll();
        registerHealthTestTemplates();
    }
};

// Gives the soldier a wreck and an explosion, so each death leaves one countable copy of both. The
// Animator is needed for the injured flag that the tests read.
Health& addSoldierHealth(Scene& s, int startingHealth, bool canDie = true) {
    GameObject& o = s.createObject("soldier");
    o.addComponent<Animator>();
    auto* h = o.addComponent<Health>();
    h->startingHealth = startingHealth;
    h->canDie = canDie;
    h->replaceWhenDead = true;
    h->deadReplacement = healthTemplate("health test wreck");
    h->makeExplosion = true;
    h->explosion = healthTemplate("health test boom");
    return *h;
}

} // namespace

// Offline the health value walks through injured (60 or less), dead (0 or less) and clamped;
// only a value of exactly 0 at death removes the object.
TEST(Health, OfflineThresholds) {
    struct Case {
        const char* what;
        int starting;
        bool canDie;
        std::vector<float> hits;
        int health;
        bool injured, dead, removed;
        int explosions;
        // Defaults to 100; only the last case lowers it, to 50. There 100 - 45 = 55 counts as
        // injured and stays at 55, although it is above the maximum.
        int maxHealth = 100;
    } cases[] = {
        {"-40 leaves 60, injured", 100, true, {-40}, 60, true, false, false, 0},
        {"-40 then -60 kills at exactly 0", 100, true, {-40, -60}, 0, true, true, true, 1},
        {"30 - 50 dies at -20 and stays", 30, true, {-50}, 0, false, true, false, 1},
        {"a second killing hit only clamps", 30, true, {-50, -10}, 0, false, true, false, 1},
        {"immortal: changes and clamps only", 100, false, {-150}, 0, false, false, false, 0},
        {"a heal is clamped to the maximum", 100, true, {-10, 50}, 100, false, false, false, 0},
        {"61 is not injured", 100, true, {-39}, 61, false, false, false, 0},
        {"an infinite hit saturates and kills", 100, true, {-kInf}, 0, false, true, false, 1},
        {"NaN changes nothing", 100, true, {std::nanf("")}, 100, false, false, false, 0},
        {"an injuring hit is not clamped, even above the maximum", 100, true, {-45}, 55, true, false, false, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HealthWorld tw;
        LogCapture log;
        // The maximum is set while the scene loads, before the component starts.
        tw.load([&](Scene& s) { addSoldierHealth(s, c.starting, c.canDie).maxHealth = c.maxHealth; });
        tw.frame();
        GameObject* soldier = tw.scene().find("soldier");
        // Start copies the starting health into the shared value. If that failed, the hits below
        // would prove nothing.
        ASSERT_EQ(Health::currentHealth.get(), c.starting);
        // The hits follow each other within one frame. With -40 and -60 the value goes 100, 60, 0:
        // injured at 60, then dead and removed at exactly 0.
        for (float hit : c.hits) hurt(*soldier, hit);
        Health& h = *soldier->getComponent<Health>();
        EXPECT_EQ(Health::currentHealth.get(), c.health);
        // A hit that goes straight from above 0 to below it never sets the flag: 30 - 50 = -20
        // leaves it false.
        EXPECT_EQ(soldier->getComponent<Animator>()->getBool("inju"), c.injured);
        EXPECT_EQ(log.contains("<20"), c.injured);
        EXPECT_EQ(h.dead, c.dead);
        EXPECT_EQ(soldier->isDestroyed(), c.removed);
        EXPECT_EQ(countLive(tw.scene(), "health test boom"), c.explosions);
        // Shares the expected count with the explosion, since every death in this setup makes
        // both, and a second killing hit makes neither again.
        EXPECT_EQ(countLive(tw.scene(), "health test wreck"), c.explosions);
    }
}

TEST(Health, StartFillsTheBarAndDeathShowsThePlayersCamera) {
    HealthWorld tw;
    tw.load([](Scene& s) {
        GameObject& bar = s.createObject("bar");
        auto* slider = bar.addComponent<Slider>();
        auto* b = bar.addComponent<Health_B>();
        b->slider = slider;
        GameObject& cam = s.createObject("death cam");
        // An inactive object is not returned by find, so the test can use find to tell whether the
        // camera is on.
        cam.setActive(false);
        Health& h = addSoldierHealth(s, 80);
        h.maxHealth = 120;
        h.Helth_B = b;
        h.isPlayer = true;
        h.deathCam = &cam;
    });
    tw.frame();
    Slider* slider = tw.scene().find("bar")->getComponent<Slider>();
    // The bar's range comes from maxHealth, 120, and not from the starting health of 80.
    EXPECT_FLOAT_EQ(slider->maxValue(), 120);
    hurt(*tw.scene().find("soldier"), -30);
    EXPECT_FLOAT_EQ(slider->value(), 50);
    EXPECT_EQ(tw.scene().find("death cam"), nullptr);
    // 80 - 30 - 50 is exactly 0. The soldier is removed, but the camera is a separate object and
    // stays.
    hurt(*tw.scene().find("soldier"), -50);
    EXPECT_NE(tw.scene().find("death cam"), nullptr) << "activated at death";
}

// Covers both sides of the shared value: two objects in one world draw on the same number, and a
// second world does not touch it.
TEST(Health, ValueIsClassWideAndPerWorld) {
    HealthWorld a;
    a.load([](Scene& s) {
        addSoldierHealth(s, 100).gameObject().setName("one");
        addSoldierHealth(s, 100).gameObject().setName("two");
    });
    a.frame();
    hurt(*a.scene().find("one"), -30);
    hurt(*a.scene().find("two"), -20);
    // Both starts set the value to 100 rather than adding up to 200, and the hits then take 30 and
    // 20 from it.
    EXPECT_EQ(Health::currentHealth.get(), 50) << "both objects share one value";
    {
        // While this inner world exists it is the current one, so the static value resolves to its
        // copy.
        HealthWorld b;
        b.load([](Scene& s) { addSoldierHealth(s, 100); });
        b.frame();
        EXPECT_EQ(Health::currentHealth.get(), 100) << "another world keeps its own";
    }
    // Makes the first world current again, now that the inner one is gone, before its value is
    // read.
    WorldScope back(a.world());
    EXPECT_EQ(Health::currentHealth.get(), 50);
}

TEST(Health_B, BarColourFollowsTheGradient) {
    HealthWorld tw;
    tw.load([](Scene& s) {
        GameObject& bar = s.createObject("bar");
        GameObject& fill = s.createObject("fill", &bar.transform());
        auto* b = bar.addComponent<Health_B>();
        b->slider = bar.addComponent<Slider>();
        b->fill = fill.addComponent<Image>();
        b->gradient.setKeys({{Color::red(), 0}, {Color::green(), 1}});
    });
    tw.frame();
    // The bar registers itself when it wakes, so this needs the frame above.
    Health_B* bar = Health_B::Instance.get().get();
    ASSERT_NE(bar, nullptr) << "the bar that woke registers itself";
    bar->SetMaxHealth(200);
    // Setting the maximum also fills the bar, so the colour is the gradient's key at 1.
    EXPECT_EQ(bar->fill->color, Color::green());
    bar->SetHealth(100);
    EXPECT_FLOAT_EQ(bar->slider->value(), 100);
    // 100 of 200 is a fraction of 0.5, halfway between red and green.
    EXPECT_NEAR(bar->fill->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(bar->fill->color.g, 0.5f, 1e-5f);
}

namespace {

// The smoke must be the vehicle's first child, because the test finds it with getChild(0). Unlike
// the soldier's death camera, which waits in the scene, this one is a template that gets copied at
// death.
Health1& addVehicleHealth(Scene& s, const std::string& name, int starting, int maximum) {
    GameObject& o = s.createObject(name);
    GameObject& smoke = s.createObject(name + " smoke", &o.transform());
    smoke.setActive(false);
    auto* h = o.addComponent<Health1>();
    h->startingHealth = starting;
    h->maxHealth = maximum;
    h->smoke = &smoke;
    h->replaceWhenDead = true;
    h->deadReplacement = healthTemplate("health test wreck");
    h->deadCamera = healthTemplate("health test camera");
    h->makeExplosion = true;
    h->explosion = healthTemplate("health test boom");
    return *h;
}

} // namespace

// Walks the vehicle's limits: smoke starts at 200 or less, values above the maximum are cut back
// to it, and death comes at 0 or less. A vehicle is removed even when the hit goes past 0, as 50 -
// 80 = -30 shows, where a soldier would stay.
TEST(Health1, SmokeDeathAndClamp) {
    struct Case {
        const char* what;
        int setTo;
        float hit;
        bool playerInCar;
        int health;
        bool smoking, removed;
        int wrecks, cameras;
    } cases[] = {
        {"201 - 1 starts the smoke", 201, -1, false, 200, true, false, 0, 0},
        {"202 - 1 does not", 202, -1, false, 201, false, false, 0, 0},
        {"a heal above the maximum is clamped", 250, 100, false, 300, false, false, 0, 0},
        {"0 or less: wreck, explosion, removal", 50, -50, false, 0, false, true, 1, 0},
        {"a seated player leaves a death camera", 50, -80, true, 0, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HealthWorld tw;
        tw.load([](Scene& s) { addVehicleHealth(s, "truck", 300, 300); });
        tw.frame();
        GameObject* truck = tw.scene().find("truck");
        truck->getComponent<Health1>()->PlayerInCar = c.playerInCar;
        // Has to follow the frame, since start fills the shared value with 300 and would overwrite
        // it.
        Health1::currentHealth = c.setTo;
        hurt(*truck, c.hit);
        EXPECT_EQ(Health1::currentHealth.get(), c.health);
        EXPECT_EQ(truck->transform().getChild(0)->gameObject().activeSelf(), c.smoking);
        EXPECT_EQ(truck->isDestroyed(), c.removed);
        EXPECT_EQ(countLive(tw.scene(), "health test wreck"), c.wrecks);
        // One count serves both, as a dying vehicle leaves a wreck and an explosion together.
        EXPECT_EQ(countLive(tw.scene(), "health test boom"), c.wrecks);
        EXPECT_EQ(countLive(tw.scene(), "health test camera"), c.cameras);
    }
}

namespace {

// Records the battle manager's kill counter at the moment the enemy that carries it wakes.
class EnemyProbe : public Component {
public:
    // Static, so it outlives the enemies and even the test; a test has to clear it before use.
    static inline std::vector<int> seen;
    void awake() override {
        GameManager* gm = GameManager::Instance.get().get();
        // Here -1 means that no manager was registered when the enemy woke, which keeps that apart
        // from a counter of 0.
        seen.push_back(gm ? gm->aliveEnemy : -1);
    }
};

AiCarHealth& addEnemyHealth(Scene& s, const std::string& name, int starting) {
    GameObject& o = s.createObject(name);
    // Left active on purpose, so that a test can see the component switch it off on waking.
    GameObject& smoke = s.createObject(name + " smoke", &o.transform());
    auto* h = o.addComponent<AiCarHealth>();
    h->startingHealth = starting;
    h->maxHealth = starting;
    h->smoke = &smoke;
    // This is a template spawned when the car starts to smoke, separate from the child object
    // above.
    h->SmokePosition = healthTemplate("health test smoke");
    h->makeExplosion = true;
    h->explosion = healthTemplate("health test boom");
    return *h;
}

} // namespace

TEST(AiCarHealth, SmokeIsSpawnedOnceAndTheWakingSmokeObjectIsOff) {
    HealthWorld tw;
    tw.load([](Scene& s) { addEnemyHealth(s, "enemy", 300); });
    tw.frame();
    GameObject* enemy = tw.scene().find("enemy");
    EXPECT_FALSE(enemy->transform().getChild(0)->gameObject().activeSelf());
    // The value goes 201, 200, 190, 180, 170. Several hits land at 200 or below, yet only one copy
    // of the smoke may exist afterwards.
    for (float hit : {-99.0f, -1.0f, -10.0f, -10.0f, -10.0f}) hurtEnemyCar(*enemy, hit);
    EXPECT_EQ(AiCarHealth::currentHealth.get(), 170);
    EXPECT_EQ(countLive(tw.scene(), "health test smoke"), 1);
    // Sends ChangeHealth, while the enemy car listens for ChangeHealthCarEnemy, so even a hit of
    // 500 leaves it alone.
    hurt(*enemy, -500);
    EXPECT_EQ(AiCarHealth::currentHealth.get(), 170) << "only its own message reaches it";
}

// Follows a kill through the manager: the dying enemy raises the counter, then the next enemy is
// spawned, all inside one damage message. The probe on the enemy template captures the order,
// because each enemy notes the counter as it wakes.
TEST(AiCarHealth, KillRaisesTheCounterBeforeTheNextEnemySpawns) {
    HealthWorld tw;
    LogCapture log;
    EnemyProbe::seen.clear();
    Templates::add("health test enemy", [](GameObject& root) {
        root.addComponent<EnemyProbe>();
        auto* h = root.addComponent<AiCarHealth>();
        h->startingHealth = 100;
    });
    tw.load([](Scene& s) {
        GameObject& point = s.createObject("enemy spawn");
        point.transform().setPosition(Vec3{10, 0, 0});
        GameObject& kills = s.createObject("kills");
        auto* text = kills.addComponent<Text>();
        GameObject& manager = s.createObject("GameManager");
        auto* gm = manager.addComponent<GameManager>();
        gm->EnemyPrefab = healthTemplate("health test enemy");
        // With a single spawn point, every enemy appears at the same place.
        gm->EnemySpawnPoints = {&point.transform()};
        gm->textEnemy = text;
    });
    tw.frame();
    ASSERT_EQ(EnemyProbe::seen, (std::vector<int>{0})) << "the first enemy comes at start";
    GameObject* first = tw.scene().find("health test enemy");
    hurtEnemyCar(*first, -100);
    // The second entry is 1, so the counter was already raised when the replacement woke. The
    // opposite order would record 0 twice.
    EXPECT_EQ(EnemyProbe::seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(tw.scene().find("kills")->getComponent<Text>()->text, "1");
    EXPECT_TRUE(log.contains("aliveEnemy++;"));
    EXPECT_TRUE(first->isDestroyed());
    // The old enemy died at 0 and the new one starts at 100, so the dying enemy must not write to
    // the shared value after the spawn.
    EXPECT_EQ(AiCarHealth::currentHealth.get(), 100) << "the next enemy set the shared value again";
    // One more frame gives a surplus enemy the chance to appear.
    tw.frame();
    EXPECT_EQ(countLive(tw.scene(), "health test enemy"), 1);
}

// The first hit leaves 100 - 60 = 40 for both enemies, and the second takes it to -10. Enemy b
// dies after a loss of only 50, while a, which took more, lives on because death is decided by the
// object that receives the message.
TEST(AiCarHealth, TwoEnemiesShareOneValueAndOnlyTheOneHitAtZeroDies) {
    HealthWorld tw;
    tw.load([](Scene& s) {
        addEnemyHealth(s, "a", 100);
        addEnemyHealth(s, "b", 100);
    });
    tw.frame();
    GameObject* a = tw.scene().find("a");
    GameObject* b = tw.scene().find("b");
    hurtEnemyCar(*a, -60);
    hurtEnemyCar(*b, -50);
    EXPECT_FALSE(a->getComponent<AiCarHealth>()->dead);
    EXPECT_TRUE(b->getComponent<AiCarHealth>()->dead);
    EXPECT_FALSE(a->isDestroyed());
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_EQ(AiCarHealth::currentHealth.get(), 0);
}

TEST(FindChild, WeaponMovesUnderTheAimingCamera) {
    HealthWorld tw;
    tw.load([](Scene& s) {
        GameObject& camera = s.createObject("camera");
        // Places the slot two levels below the camera, which is where ShootD is expected to attach
        // the weapon.
        GameObject& slot = s.createObject("slot", &s.createObject("slot parent", &camera.transform()).transform());
        (void)slot;
        GameObject& holder = s.createObject("holder");
        GameObject& a = s.createObject("a", &holder.transform());
        GameObject& b = s.createObject("b", &a.transform());
        // The gun hangs three levels below the holder; the component has to reach it through a and
        // b.
        GameObject& gun = s.createObject("gun", &b.transform());
        (void)gun;
        auto* f = holder.addComponent<find_child>();
        f->ChildCamera = &camera.transform();
        GameObject& holder1 = s.createObject("holder1");
        GameObject& m = s.createObject("m", &holder1.transform());
        m.transform().setLocalPosition(Vec3{1, 2, 3});
        GameObject& gun1 = s.createObject("gun1", &m.transform());
        // Starts away from its parent, so the move to the parent's position at (1, 2, 3) can be
        // seen.
        gun1.transform().setLocalPosition(Vec3{5, 5, 5});
        auto* f1 = holder1.addComponent<find_child1>();
        f1->ChildCamera1 = &camera.transform();
    });
    tw.frame();
    Scene& s = tw.scene();
    s.find("holder")->getComponent<find_child>()->ShootSpot();
    // The first helper attaches directly to the camera, whereas the second one below uses the
    // slot.
    EXPECT_EQ(s.find("gun")->transform().parent(), &s.find("camera")->transform());

    LogCapture log;
    auto* f1 = s.find("holder1")->getComponent<find_child1>();
    // Only moves the gun; the change of parent comes with the separate call to ShootD.
    f1->ShootSpotD();
    EXPECT_EQ(s.find("gun1")->transform().position(), (Vec3{1, 2, 3}));
    f1->ShootD();
    EXPECT_EQ(s.find("gun1")->transform().parent(), &s.find("slot")->transform());
    EXPECT_TRUE(log.contains("ShootD"));

    // Nothing where the children should be: nothing moves.
    tw.load([](Scene& s2) { s2.createObject("lonely").addComponent<find_child>(); });
    tw.frame();
    tw.scene().find("lonely")->getComponent<find_child>()->ShootSpot();
    // With no children to follow, the reference stays empty and the call returns without moving
    // anything.
    EXPECT_FALSE(tw.scene().find("lonely")->getComponent<find_child>()->grandChild);
}
