// Healing points: the first-aid desk of the content and a stretcher's bed volume heal the
// soldier standing in them by one hit point a frame, up to its maximum, and stop when it leaves;
// a downed soldier stops bleeding, and its next downed state refills once again.
#include "combat/Srair_health_helal.h"
#include "combat/desk_health_helal.h"
#include "content/MedicalContent.h"
#include "engine/physics/LayerMask.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr Vec3 kPointAt{10, 0, 0};
constexpr Vec3 kAway{0, 0.05f, 0};

// A desk from the content, or a bare stretcher bed volume, at kPointAt.
void placePoint(Scene& s, bool desk) {
    if (desk) {
        s.instantiate(*Templates::find(content::medical::kFirstAidDesk), kPointAt, Quat::identity());
        return;
    }
    GameObject& bed = s.createObject("Bed");
    bed.transform().setPosition(kPointAt + Vec3{0, 1.0f, 0});
    bed.setLayer(Layers::IgnoreRaycast);
    bed.addComponent<BoxCollider>(Vec3{1.8f, 2.0f, 1.6f})->setTrigger(true);
    bed.addComponent<Srair_health_helal>();
}

Vec3 inside() { return kPointAt + Vec3{0, 0.05f, 0}; }

void moveTo(SoldierField& f, GameObject& soldier, const Vec3& at) {
    soldier.getComponent<Rigidbody>()->setVelocity(Vec3{});
    soldier.transform().setPosition(at);
    // Until a physics step has seen it there.
    f.tw.frames(2);
}

HealingVolume& volume(SoldierField& f) { return *f.tw.scene().findObjectOfType<HealingVolume>(); }

} // namespace

TEST(HealingPoint, OnePointAFrameUpToTheMaximumAndNothingOutside) {
    for (bool desk : {true, false}) {
        SCOPED_TRACE(desk ? "first-aid desk" : "stretcher bed");
        SoldierField f([desk](Scene& s) { placePoint(s, desk); });
        f.spawnAndPlay(kAway);
        f.hit(-50);
        f.tw.frames(5);
        EXPECT_FLOAT_EQ(f.control().currentHealth, 50) << "no healing outside";

        moveTo(f, *f.soldier, inside());
        ASSERT_TRUE(volume(f).can_incrase_health);
        const float before = f.control().currentHealth;
        f.tw.frames(10);
        EXPECT_FLOAT_EQ(f.control().currentHealth, before + 10) << "one a frame";
        f.tw.frames(60);
        EXPECT_FLOAT_EQ(f.control().currentHealth, 100) << "never above the maximum";

        f.hit(-30);
        moveTo(f, *f.soldier, kAway);
        const float left = f.control().currentHealth;
        f.tw.frames(10);
        EXPECT_FLOAT_EQ(f.control().currentHealth, left) << "stops when the soldier leaves";
        EXPECT_LE(left, 72.0f);
    }
}

TEST(HealingPoint, AnotherSoldierLeavingDoesNotStopTheHealing) {
    SoldierField f([](Scene& s) { placePoint(s, true); });
    f.spawnAndPlay(kAway);
    GameObject& first = *f.soldier;
    GameObject& second = *f.tw.scene().instantiate(*Templates::find("player 1"), {-5, 0, 0}, Quat::identity());
    f.tw.frames(2);
    second.getComponent<ThirdPersonUserControl>()->CanPlay(true);
    moveTo(f, second, inside());
    moveTo(f, first, inside() + Vec3{0.5f, 0, 0});
    // The last one in is healed; the other one walking out leaves it healing.
    moveTo(f, second, {-5, 0.05f, 0});
    f.hit(-40);
    const float h = f.control().currentHealth;
    f.tw.frames(6);
    EXPECT_FLOAT_EQ(f.control().currentHealth, h + 6);
}

TEST(HealingPoint, DownedSoldierIsHealedAndCanGoDownAgain) {
    SoldierField f([](Scene& s) { placePoint(s, true); });
    f.spawnAndPlay(kAway);
    ThirdPersonUserControl& c = f.control();
    f.hit(-92);
    f.tw.frames(2);
    ASSERT_TRUE(c.healthHelalTime100) << "downed";
    ASSERT_TRUE(c.healthHelalON) << "refilled once";
    // Bled out nearly to the end.
    c.currentHealth = 8;

    moveTo(f, *f.soldier, inside());
    EXPECT_FALSE(c.healthHelalTime100) << "the bleeding ends in the volume";
    const float h = c.currentHealth;
    f.tw.frames(5);
    EXPECT_FLOAT_EQ(c.currentHealth, h + 5) << "healing at 10 or less never downs the soldier again";
    EXPECT_FALSE(c.healthHelalTime100);
    f.tw.frames(120);
    EXPECT_FLOAT_EQ(c.currentHealth, 100);
    EXPECT_FALSE(c.healthHelalON) << "a later downed state may refill again";

    moveTo(f, *f.soldier, kAway);
    f.hit(-95);
    f.tw.frames(2);
    EXPECT_TRUE(c.healthHelalTime100) << "downed again";
    EXPECT_TRUE(c.healthHelalON);
    EXPECT_GT(c.currentHealth, 99.0f) << "refilled again";
    f.tw.frames(30);
    EXPECT_LT(c.currentHealth, 99.5f) << "and bleeding out";
    EXPECT_FALSE(f.soldierGone());
}
