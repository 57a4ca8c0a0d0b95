/*
 * Places targets with colliders at known distances from a blast, a delayed damage source or a
 * bullet, steps the world in fixed frames of 0.02 s and checks what arrived. Most damage targets
 * carry a message spy and no health component, so nothing removes them and a test can read the
 * name, order and amount of what they got. One explosion test uses a real Health instead and
 * follows the amount through to the object's removal. The bullet cases count live copies of the
 * mark and blood templates. Nothing can be checked straight after loading, because the effects
 * need frames to act.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/names.h"
#include "combat/BulletScript.h"
#include "combat/CameraShake.h"
#include "combat/Explosion.h"
#include "combat/Health.h"
#include "combat/causeDamage.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/settings/Settings.h"
#include "tests/combat/HealthTestScene.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Listing all three names also lets a test show that a message was not sent, as with the Damage
// count of 0 in the first explosion test.
std::vector<std::string> damageNames() {
    return {names::msg::ChangeHealth, names::msg::ChangeHealthCarEnemy, names::msg::Damage};
}

// A small target whose object records the damage messages it gets.
GameObject& addTarget(Scene& s, const std::string& name, const Vec3& pos) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(pos);
    // The falloff runs to the collider's centre, not its surface: the target at 0.5 is expected to
    // take 10 / 0.5 = 20, where its surface at 0.4 would give 25.
    o.addComponent<SphereCollider>(0.1f);
    o.addComponent<MessageSpy>(damageNames());
    return o;
}

// The scene must hold an object of that name with a spy on it, because both lookups are
// dereferenced directly.
MessageSpy& spy(Scene& s, const std::string& name) { return *s.find(name)->getComponent<MessageSpy>(); }

// Reads the first message of that name. A missing message or an argument that is not a float gives
// NaN, which equals nothing, so a comparison with an expected amount fails instead of passing by
// chance.
float amount(const MessageSpy& spy, const std::string& message) {
    for (const auto& c : spy.calls())
        if (c.name == message) return c.arg.as<float>().value_or(std::nanf(""));
    return std::nanf("");
}

// The templates are registered in the constructor because the load callbacks look them up by name.
// The step of 0.02 s makes times countable in frames: 5 s is 250 of them.
class AreaWorld : public TestWorld {
public:
    AreaWorld() : TestWorld(0.02f) {
        Settings::openInMemory();
        Settings::deleteAll();
        registerHealthTestTemplates();
    }
};

} // namespace

// damage 10 falls off as 1 / distance; at the centre a small minimum distance keeps the
// amount finite.
TEST(Explosion, DamageFallsOffWithDistanceAfterOneFrame) {
    AreaWorld tw;
    tw.load([](Scene& s) {
        addTarget(s, "at 2", Vec3{2, 0, 0});
        addTarget(s, "at 0.5", Vec3{0, 0, 0.5f});
        addTarget(s, "at 0", Vec3{0, 0, 0});
        // At 11 this target lies beyond the reach of an explosion whose radius is left at its
        // default.
        addTarget(s, "outside", Vec3{0, 11, 0});
        s.createObject("blast").addComponent<Explosion>()->damage = 10;
    });
    // The first frame must pass without effect; the blast acts during the second one.
    tw.frame();
    EXPECT_TRUE(spy(tw.scene(), "at 2").calls().empty()) << "an explosion waits one frame";
    tw.frame();
    struct Case {
        const char* target;
        // Amounts are negative because they are added to health: -10 / 2 = -5 and -10 / 0.5 = -20.
        // At distance 0 the expected -100 equals -10 / 0.1, so the distance is held at 0.1 there.
        float expected;
    } cases[] = {{"at 2", -5}, {"at 0.5", -20}, {"at 0", -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const MessageSpy& sp = spy(tw.scene(), c.target);
        // Must stop the test on failure, since the next lines index the first two calls.
        ASSERT_EQ(sp.calls().size(), 2u);
        EXPECT_EQ(sp.calls()[0].name, names::msg::ChangeHealth);
        EXPECT_EQ(sp.calls()[1].name, names::msg::ChangeHealthCarEnemy);
        EXPECT_FLOAT_EQ(amount(sp, names::msg::ChangeHealth), c.expected);
        EXPECT_FLOAT_EQ(amount(sp, names::msg::ChangeHealthCarEnemy), c.expected);
        EXPECT_EQ(sp.count(names::msg::Damage), 0);
    }
    EXPECT_TRUE(spy(tw.scene(), "outside").calls().empty());
    // Ten further frames would show a blast that fires again, as the count would rise above 2.
    tw.frames(10);
    EXPECT_EQ(spy(tw.scene(), "at 2").calls().size(), 2u) << "it acts once";
    EXPECT_NE(tw.scene().find("blast"), nullptr) << "its template removes it, not the component";
}

// Switches on the optional effects of an explosion and checks each on the same car: the damage
// report, the camera shake and the physical push. The car has two colliders, so an effect applied
// per collider instead of per object would show up as a doubled count.
TEST(Explosion, ReportsDamageShakesCamerasAndPushesEachBodyOnce) {
    AreaWorld tw;
    // Fixes the random sequence, so the shake offsets checked against k below repeat from run to
    // run.
    Random::seed(7);
    tw.load([](Scene& s) {
        GameObject& car = addTarget(s, "car", Vec3{0, 0, 3});
        car.addComponent<BoxCollider>(Vec3{1, 1, 1}); // a second collider of the same body
        // Without gravity, all speed measured below comes from the blast, including the upward
        // part.
        car.addComponent<Rigidbody>()->setUseGravity(false);
        // The camera rides on the car at z = 3, which is where the 3 in k comes from.
        GameObject& cam = s.createObject("camera", &car.transform());
        cam.addComponent<CameraShake>();
        auto* e = s.createObject("blast").addComponent<Explosion>();
        e->shooterAISupport = true;
        e->cameraShakeViolence = 0.5f;
        e->explosionForce = 5;
    });
    tw.frames(2);
    const MessageSpy& sp = spy(tw.scene(), "car");
    EXPECT_EQ(sp.count(names::msg::Damage), 1) << "one report per object, however many colliders it has";
    // Same falloff as the health messages, 10 / 3, but with the opposite sign.
    EXPECT_FLOAT_EQ(amount(sp, names::msg::Damage), 10.0f / 3.0f) << "reported as a positive amount";
    CameraShake* shake = tw.scene().find("camera")->getComponent<CameraShake>();
    EXPECT_TRUE(shake->shaking());
    // k = 1 / (3 * 0.5) both ways, for distance and rotation; every offset stays within it.
    const float k = 1.0f / 1.5f;
    EXPECT_FLOAT_EQ(shake->minDistance(), -k);
    EXPECT_FLOAT_EQ(shake->maxDistance(), k);
    EXPECT_FLOAT_EQ(shake->minRotation(), -k);
    EXPECT_FLOAT_EQ(shake->maxRotation(), k);
    EXPECT_LE(std::fabs(shake->offset().x), k);
    EXPECT_LE(std::fabs(shake->angles().y), k);
    // The shake is read before these frames and the velocity after them, which leaves time for the
    // push to show in the body's motion.
    tw.frames(2);
    Vec3 v = tw.scene().find("car")->getComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.z, 0.0f) << "pushed away from the blast";
    // The push comes from 1 m below the blast, so the car is lifted too: from (0, -1, 0) to
    // the box's near face at (0, 0, 2.5).
    EXPECT_NEAR(v.y / v.z, 1.0f / 2.5f, 0.02f) << "lifted";
    // Two colliders on one body: one push of 5 N*s on 1 kg at most (falloff over the radius).
    EXPECT_LT(v.magnitude(), 5.0f + 1e-3f);
}

// A soldier's health sits on its root; its hit capsule, limbs and feet are colliders below it.
// A vehicle's wheel has a health of its own under the vehicle's. Each object that takes the
// message takes it once, with the amount of its nearest collider.
TEST(Explosion, HurtsEachObjectOnceHoweverManyOfItsCollidersAreInTheBlast) {
    // Runs one scene through both damage sources, because they have to agree on which object is
    // hit, how often and from which distance.
    struct Case {
        const char* what;
        bool delayed; // causeDamage instead of Explosion
    };
    for (const Case& k : {Case{"explosion", false}, Case{"delayed damage", true}}) {
        SCOPED_TRACE(k.what);
        AreaWorld tw;
        tw.load([&](Scene& s) {
            GameObject& soldier = addTarget(s, "soldier", Vec3{0, 0, 2});
            GameObject& model = s.createObject("model", &soldier.transform());
            model.addComponent<SphereCollider>(0.2f);
            // In world space the limbs sit at z = 2.3, 2.6 and 1.6. The last is nearest to the
            // blast, so the soldier is expected to lose 10 / 1.6 = 6.25 and not the 5 that its
            // root at z = 2 would give.
            for (float z : {0.3f, 0.6f, -0.4f}) {
                GameObject& limb = s.createObject("limb", &model.transform());
                limb.transform().setLocalPosition({0, 0, z});
                limb.addComponent<SphereCollider>(0.1f);
            }
            GameObject& car = addTarget(s, "car", Vec3{0, 0, -5});
            GameObject& wheel = addTarget(s, "wheel", Vec3{0, 0, -4});
            // Passing true keeps the wheel at world z = -4 under its new parent. The car's
            // expected amount, 10 / 4 rather than 10 / 5, depends on that.
            wheel.transform().setParent(&car.transform(), true);
            GameObject& blast = s.createObject("blast");
            if (k.delayed) blast.addComponent<causeDamage>()->damage = 10;
            else blast.addComponent<Explosion>()->damage = 10;
        });
        // The explosion needs two frames, 0.04 s, while the delayed damage comes 5 s after start;
        // both waits leave a small margin.
        tw.seconds(k.delayed ? 5.2f : 0.1f);
        const MessageSpy& soldier = spy(tw.scene(), "soldier");
        EXPECT_EQ(soldier.count(names::msg::ChangeHealth), 1);
        EXPECT_FLOAT_EQ(amount(soldier, names::msg::ChangeHealth), -10.0f / 1.6f) << "from its nearest limb";
        const MessageSpy& car = spy(tw.scene(), "car");
        EXPECT_EQ(car.count(names::msg::ChangeHealth), 1) << "not once more through its wheel";
        EXPECT_FLOAT_EQ(amount(car, names::msg::ChangeHealth), -10.0f / 4.0f) << "its wheel is its nearest part";
        const MessageSpy& wheel = spy(tw.scene(), "wheel");
        EXPECT_EQ(wheel.count(names::msg::ChangeHealth), 1);
        // The delayed damage sends ChangeHealth alone, so the enemy car message is checked for the
        // explosion only.
        if (!k.delayed) {
            EXPECT_EQ(soldier.count(names::msg::ChangeHealthCarEnemy), 1);
            EXPECT_EQ(car.count(names::msg::ChangeHealthCarEnemy), 1);
        }
    }
}

TEST(Explosion, AtTheCentreOfAHealthObjectDeliversAFiniteKill) {
    AreaWorld tw;
    tw.load([](Scene& s) {
        GameObject& o = s.createObject("soldier");
        o.addComponent<SphereCollider>(0.5f);
        // Chosen to match the strongest hit: 10 / 0.1 = 100 takes the health to exactly 0, the one
        // value at which death also removes the object.
        o.addComponent<Health>()->startingHealth = 100;
        auto* e = s.createObject("blast").addComponent<Explosion>();
        e->damage = 10;
    });
    // Taken while the soldier still exists; the reference turns false once the object is gone.
    Ref<GameObject> soldier = tw.scene().find("soldier");
    tw.frames(3);
    EXPECT_EQ(Health::currentHealth.get(), 0) << "-100 from the centre";
    EXPECT_FALSE(soldier) << "killed at exactly 0, so removed";
}

TEST(causeDamage, DealsItsDamageOnceFiveSecondsAfterStart) {
    AreaWorld tw;
    tw.load([](Scene& s) {
        addTarget(s, "near", Vec3{0, 0, 2});
        addTarget(s, "centre", Vec3{0, 0, 0});
        auto* c = s.createObject("delayed").addComponent<causeDamage>();
        c->damage = 10;
    });
    // Just short of the 5 s delay; the next 0.2 s carry the clock to 5.1 s and past it.
    tw.seconds(4.9f);
    EXPECT_TRUE(spy(tw.scene(), "near").calls().empty());
    tw.seconds(0.2f);
    const MessageSpy& near = spy(tw.scene(), "near");
    // The spy listens for all three damage names, so a size of 1 also shows that the other two
    // were not sent.
    ASSERT_EQ(near.calls().size(), 1u);
    EXPECT_EQ(near.calls()[0].name, names::msg::ChangeHealth);
    EXPECT_FLOAT_EQ(amount(near, names::msg::ChangeHealth), -5);
    EXPECT_FLOAT_EQ(amount(spy(tw.scene(), "centre"), names::msg::ChangeHealth), -100) << "finite at distance 0";
    tw.seconds(6);
    EXPECT_EQ(near.calls().size(), 1u);
}

TEST(causeDamage, SwitchedOffDealsNothing) {
    AreaWorld tw;
    tw.load([](Scene& s) {
        addTarget(s, "near", Vec3{0, 0, 2});
        // The switch is a field with nearly the same name as the component. The wait of 6 s runs
        // past the delay, so silence cannot be mere earliness.
        s.createObject("delayed").addComponent<causeDamage>()->CauseDamage = false;
    });
    tw.seconds(6);
    EXPECT_TRUE(spy(tw.scene(), "near").calls().empty());
}

// A bullet at the origin looking down +Z; a wall whose near face is at z = 4.5.
TEST(BulletScript, MarksTaggedSurfacesAndLivesAboutATenthOfASecond) {
    struct Case {
        const char* what;
        const char* wallTag; // nullptr: no wall
        bool decalSet;
        int marks, blood;
        bool goneAfterFirstFrame;
    } cases[] = {
        {"a miss lives about 0.1 s", nullptr, true, 0, 0, false},
        {"LevelPart without a mark template: no mark", names::tag::LevelPart, false, 0, 0, true},
        {"LevelPart leaves a wall mark", names::tag::LevelPart, true, 1, 0, true},
        {"Dummie leaves blood", names::tag::Dummie, true, 0, 1, true},
        {"another surface: removed, no mark", "Untagged", true, 0, 0, true},
    };
    // Each case gets a world of its own, so marks and blood left by one case are not counted in
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaWorld tw;
        tw.load([&](Scene& s) {
            if (c.wallTag) {
                GameObject& wall = s.createObject("wall");
                wall.setTag(c.wallTag);
                wall.transform().setPosition(Vec3{0, 0, 5});
                // The box is 1 deep and centred at z = 5, which puts its near face at 4.5.
                wall.addComponent<BoxCollider>(Vec3{10, 10, 1});
            }
            auto* b = s.createObject("bullet").addComponent<BulletScript>();
            // The wreck and smoke templates merely stand for mark and blood here; countLive tells
            // them apart by name.
            if (c.decalSet) b->decalHitWall = healthTemplate("health test wreck");
            b->bloodEffect = healthTemplate("health test smoke");
            b->floatInfrontOfWall = 0.02f;
        });
        Ref<GameObject> bullet = tw.scene().find("bullet");
        tw.frame();
        EXPECT_EQ(!bullet, c.goneAfterFirstFrame);
        EXPECT_EQ(countLive(tw.scene(), "health test wreck"), c.marks);
        EXPECT_EQ(countLive(tw.scene(), "health test smoke"), c.blood);
        if (c.marks) {
            GameObject* mark = tw.scene().find("health test wreck");
            // The face at 4.5 less floatInfrontOfWall of 0.02 gives 4.48. The wall's normal points
            // back at the bullet, hence a forward z of -1.
            EXPECT_NEAR(mark->transform().position().z, 4.48f, 1e-3f) << "just in front of the surface";
            EXPECT_NEAR(mark->transform().forward().z, -1.0f, 1e-4f) << "facing along the normal";
        }
        if (!c.goneAfterFirstFrame) {
            tw.frames(2); // 0.06 s
            EXPECT_TRUE(bullet);
            tw.frames(4); // 0.14 s
            EXPECT_FALSE(bullet);
        }
    }
}
