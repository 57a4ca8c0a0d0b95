// The soldier's hit points: injured, downed (refilled once, bleeding out), dead, clamped; one
// death however many killing hits arrive.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hud/Health_B.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Sends its hits to the soldier from its own update, so they all land in one frame.
class Barrage : public Component {
public:
    Ref<GameObject> target;
    std::vector<float> hits;
    bool fired = false;
    void update() override {
        if (fired || !target) return;
        fired = true;
        for (float h : hits) sendMessage(*target, names::msg::ChangeHealth, h);
    }
};

} // namespace

TEST(SoldierHealth, StateMachine) {
    struct Case {
        const char* what;
        bool canDie;
        std::vector<float> hits; // one frame apart
        float health;            // after the hits and one more frame
        bool injured, downed, dead, removed;
    } cases[] = {
        {"starts at its starting value", true, {}, 100, false, false, false, false},
        {"a hit of 40 leaves 60", true, {-40}, 60, false, false, false, false},
        {"20 or less is injured", true, {-80}, 20, true, false, false, false},
        {"21 is not injured", true, {-79}, 21, false, false, false, false},
        // Down at 10 or less: the next frame refills to 100 once and starts bleeding (0.03 a frame).
        {"10 or less goes down and is refilled", true, {-90}, 99.97f, true, true, false, false},
        {"15 to 8 goes down", true, {-85, -7}, 99.97f, true, true, false, false},
        {"a heal is clamped to the maximum", true, {-30, 50}, 100, false, false, false, false},
        {"a killing hit kills", true, {-100}, 0, true, false, true, true},
        {"an overkill kills once and clamps", true, {-250}, 0, true, false, true, true},
        // Without canDie: clamped at 0, not down, not removed; the next frame marks it dead.
        {"immortal clamps at 0", false, {-150}, 0, true, false, true, false},
        {"immortal never goes down", false, {-95}, 5, true, false, false, false},
        {"an infinite heal is clamped", true, {-10, INFINITY}, 100, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoldierField f;
        f.spawn();
        f.control().canDie = c.canDie;
        for (float h : c.hits) {
            f.hit(h);
            f.tw.frame();
        }
        if (c.hits.empty()) f.tw.frame();
        EXPECT_EQ(f.soldierGone(), c.removed);
        EXPECT_EQ(f.deathCameras(), c.removed ? 1 : 0);
        if (f.soldierGone()) continue;
        ThirdPersonUserControl& u = f.control();
        EXPECT_NEAR(u.currentHealth, c.health, 1e-3f);
        EXPECT_EQ(u.inju, c.injured);
        EXPECT_EQ(f.animator().getBool(names::anim::inju), c.injured);
        EXPECT_EQ(u.healthHelalTime100, c.downed);
        EXPECT_EQ(u.dead, c.dead);
        if (c.dead) {
            EXPECT_EQ(u.playerLoseId, u.playerId);
        }
        // The bar shows what the soldier has, its fill drawn over that part of it.
        EXPECT_NEAR(u.Helth_B->slider->value(), u.currentHealth, 1e-3f);
        EXPECT_NEAR(u.Helth_B->fill->fillAmount(), u.Helth_B->slider->normalizedValue(), 1e-4f);
    }
}

TEST(SoldierHealth, BarStartsFullAtMaxHealth) {
    SoldierField f;
    f.spawn();
    Slider& bar = *f.control().Helth_B->slider;
    EXPECT_FLOAT_EQ(bar.maxValue(), 100);
    EXPECT_FLOAT_EQ(bar.value(), 100);
    // On the screen's upper left, where the soldier walks and turns: the soldier's canvas stays
    // laid over the screen.
    f.tw.frames(2);
    GameObject& soldier = f.control().gameObject();
    soldier.transform().setPosition(soldier.transform().position() + Vec3{30, 0, -12});
    soldier.transform().setEulerAngles({0, 70, 0});
    f.tw.frames(2);
    const Rect shown = f.control().Helth_B->fill->getComponent<RectTransform>()->worldRect();
    EXPECT_NEAR(shown.x, 0.02f * static_cast<float>(Screen::width()), 1);
    EXPECT_NEAR(shown.yMax(), 0.96f * static_cast<float>(Screen::height()), 1);
    EXPECT_NEAR(shown.width, 0.28f * static_cast<float>(Screen::width()), 1);
}

TEST(SoldierHealth, DownedSoldierBleedsOutCrawlsAndDies) {
    SoldierField f;
    f.spawnAndPlay();
    ThirdPersonUserControl& u = f.control();
    f.hit(-92);
    f.tw.frame();
    ASSERT_NEAR(u.currentHealth, 99.97f, 1e-3f);
    // 30 frames of bleeding at 0.03 a frame.
    f.tw.frames(30);
    EXPECT_NEAR(u.currentHealth, 99.97f - 30 * 0.03f, 1e-2f);
    EXPECT_FALSE(u.inju_Down);
    EXPECT_TRUE(u.RotatZ->enabled());

    // Below 30: crawling, slower bleeding, no turning.
    u.currentHealth = 29.5f;
    f.tw.frame();
    EXPECT_NEAR(u.currentHealth, 29.49f, 1e-4f);
    EXPECT_TRUE(u.inju_Down);
    EXPECT_TRUE(f.animator().getBool(names::anim::injuDown));
    EXPECT_FALSE(u.RotatZ->enabled());

    // The last drops: dead, one death camera where the soldier lay, the soldier removed.
    const Vec3 where = f.position();
    u.currentHealth = 0.015f;
    f.tw.frames(3);
    EXPECT_TRUE(f.soldierGone());
    ASSERT_EQ(f.deathCameras(), 1);
    EXPECT_LT(Vec3::distance(f.tw.scene().findWithTag(names::tag::DeathCam)->transform().position(), where), 1e-3f);
}

TEST(SoldierHealth, RefillHappensOncePerDownedState) {
    SoldierField f;
    f.spawn();
    ThirdPersonUserControl& u = f.control();
    f.hit(-95);
    f.tw.frame();
    ASSERT_TRUE(u.healthHelalON);
    // Hurt again while still down: no second refill.
    f.hit(-85);
    f.tw.frame();
    EXPECT_LT(u.currentHealth, 20);
    EXPECT_TRUE(u.healthHelalTime100);
    // A healing point ends the bleeding.
    u.healthHelalTime100 = false;
    u.healthHelalON = false;
    const float before = u.currentHealth;
    f.tw.frames(10);
    EXPECT_FLOAT_EQ(u.currentHealth, before);
}

// Crouching, the downed state and healing all scale the same capsule; going down shrinks it to
// a third once, however often "Esaf" repeats (every heal that stays at 10 or less repeats it).
TEST(SoldierHealth, DownedCapsuleShrinksOnce) {
    SoldierField f;
    f.spawn();
    const float height = f.capsule().height();
    const Vec3 center = f.capsule().center();
    f.hit(-96);
    for (int i = 0; i < 5; ++i) {
        f.hit(1); // still 10 or less: down again
        f.control().Esaf();
    }
    EXPECT_FLOAT_EQ(f.capsule().height(), height / 3);
    EXPECT_FLOAT_EQ(f.capsule().center().y, center.y / 3);
}

TEST(SoldierHealth, SeveralKillingHitsInOneFrameGiveOneDeathCamera) {
    SoldierField f([](Scene& s) { s.createObject("Shooter").addComponent<Barrage>(); });
    f.spawn();
    auto* shooter = f.tw.scene().find("Shooter")->getComponent<Barrage>();
    shooter->target = f.soldier;
    shooter->hits = {-60, -60, -60, -60};
    f.tw.frame();
    f.tw.frame();
    EXPECT_TRUE(f.soldierGone());
    EXPECT_EQ(f.deathCameras(), 1);
}

TEST(SoldierHealth, NotANumberIsIgnored) {
    SoldierField f;
    f.spawn();
    LogCapture log;
    f.hit(std::nanf(""));
    f.tw.frame();
    EXPECT_FLOAT_EQ(f.control().currentHealth, 100);
    EXPECT_TRUE(log.contains("not a number"));
}

TEST(SoldierHealth, HitsBeforeTheSoldierStartsAreIgnored) {
    SoldierField f;
    GameObject* o = f.tw.scene().instantiate(*Templates::find("player 1"), {}, Quat::identity());
    sendMessage(*o, names::msg::ChangeHealth, -100.0f);
    f.tw.frame();
    EXPECT_FLOAT_EQ(o->getComponent<ThirdPersonUserControl>()->currentHealth, 100);
    EXPECT_EQ(f.deathCameras(), 0);
}
