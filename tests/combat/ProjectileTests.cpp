/*
 * Exercises the projectile components, the fragments and the explosions in a single world stepped
 * at a fixed rate. A test builds its objects in the load callback, runs frames or seconds, and
 * then reads positions, counts live explosion objects by template name or looks at the messages a
 * spy on the target recorded. Hits come about in two ways: by letting the physics report them, or
 * by passing a hand-made Collision to onCollisionEnter, which fixes the number and order of
 * contacts. The last two tests turn to pooling, where spent explosions and fragments are taken up
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/names.h"
#include "combat/BombFragment.h"
#include "combat/DecalDestroyer.h"
#include "combat/Explosion.h"
#include "combat/HealthAuthority.h"
#include "combat/Projectil_106_seek.h"
#include "combat/Projectile.h"
#include "combat/ProjectileAi.h"
#include "combat/SeekerAi.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/settings/Settings.h"
#include "tests/combat/HealthTestScene.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Fifty frames make a second, so a speed of 10 moves an object 0.2 units a frame; position
// tolerances have to allow for that.
constexpr float kStep = 0.02f;

class FlightWorld : public TestWorld {
public:
    FlightWorld() : TestWorld(kStep) {
        Settings::openInMemory();
        Settings::deleteAll();
        registerHealthTestTemplates();
        Templates::add("projectile test fragment", [](GameObject&) {});
    }
};

std::vector<std::string> damageNames() { return {names::msg::ChangeHealth, names::msg::ChangeHealthCarEnemy}; }

// A body without gravity at `pos` looking down +Z, carrying a projectile component of type T.
template <class T>
T& addFlyer(Scene& s, const std::string& name, const Vec3& pos = Vec3::zero()) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<SphereCollider>(0.1f);
    o.addComponent<Rigidbody>()->setUseGravity(false);
    T* p = o.addComponent<T>();
    p->explosion = healthTemplate("health test boom");
    return *p;
}

GameObject& addTargetBox(Scene& s, const std::string& name, const Vec3& pos, const char* tag = nullptr) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(pos);
    if (tag) o.setTag(tag);
    // The box is 1 deep and centred on pos, so a target at z = 5 has its near face at z = 4.5,
    // which is the contact point the tests pass in.
    o.addComponent<BoxCollider>(Vec3{4, 4, 1});
    o.addComponent<MessageSpy>(damageNames());
    return o;
}

// A collision with `other` at `point`, as the physics would report it.
Collision contactWith(GameObject& other, const Vec3& point) {
    Collision c;
    c.gameObject = &other;
    c.collider = other.getComponent<Collider>();
    c.transform = &other.transform();
    c.contacts.push_back(ContactPoint{point, Vec3{0, 0, -1}, 0, nullptr, c.collider});
    return c;
}

} // namespace

// initialForce 0 and speed 10: 10 units a second along its forward axis until its lifetime
// ends, then one explosion where it is.
TEST(Projectile, ConstantSpeedFliesStraightUntilItsLifetimeEnds) {
    FlightWorld tw;
    tw.load([](Scene& s) {
        auto& p = addFlyer<Projectile>(s, "rocket");
        p.initialForce = 0;
        p.speed = 10;
        p.transform().setRotation(Quat::euler(0, 90, 0)); // forward is +X
    });
    // Held as a Ref because the rocket is removed during the test: the Ref then tests false, where
    // a plain pointer would dangle.
    Ref<GameObject> rocket = tw.scene().find("rocket");
    tw.seconds(1.0f);
    Vec3 p = rocket->transform().position();
    // 10 units a second for 1 s gives 10; the 0.25 allowed is a little over one frame of travel
    // (0.2).
    EXPECT_NEAR(p.x, 10.0f, 0.25f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    // Brings the flight to 29.5 s, just short of the 30 s lifetime. The next second carries it to
    // 30.5 s, so the rocket must go in between, near x = 10 x 30 = 300.
    tw.seconds(28.5f);
    ASSERT_TRUE(rocket);
    EXPECT_EQ(countLive(tw.scene(), "health test boom"), 0);
    tw.seconds(1.0f);
    EXPECT_FALSE(rocket) << "removed when its 30 s are up";
    ASSERT_EQ(countLive(tw.scene(), "health test boom"), 1);
    EXPECT_NEAR(tw.scene().find("health test boom")->transform().position().x, 300.0f, 1.0f);
}

TEST(Projectile, LaunchForceIsMultipliedBeforeStart) {
    FlightWorld tw;
    tw.load([](Scene& s) { addFlyer<Projectile>(s, "rocket").initialForce = 100; });
    GameObject* rocket = tw.scene().find("rocket");
    // Both messages go out before the first frame, while the launch force has not yet been
    // applied; sent later, the multiplied force would come too late for the launch. The expected
    // damage of 200 after doubling means the default is 100.
    sendMessage(*rocket, names::msg::MultiplyInitialForce, 1.5f);
    sendMessage(*rocket, names::msg::MultiplyDamage, 2.0f);
    tw.frames(2); // the force added at start acts in the next step
    Projectile* p = rocket->getComponent<Projectile>();
    EXPECT_FLOAT_EQ(p->initialForce, 150);
    EXPECT_FLOAT_EQ(p->damage, 200);
    // 150 N for one 0.02 s step on 1 kg.
    EXPECT_NEAR(rocket->getComponent<Rigidbody>()->velocity().z, 3.0f, 1e-3f);
}

// One target 20 units ahead and a little to the right, one straight behind: the seeker turns
// toward the one ahead.
TEST(Projectile, SeekerPrefersTheTargetAhead) {
    FlightWorld tw;
    tw.load([](Scene& s) {
        s.createObject("ahead").setTag("Enemy");
        // This one is about 22.4 units off and the one behind is 5, so choosing by distance alone
        // would pick the wrong target. Zero speed and force leave the seeker in place, and its
        // turning is what gets measured.
        s.find("ahead")->transform().setPosition(Vec3{10, 0, 20});
        s.createObject("behind").setTag("Enemy");
        s.find("behind")->transform().setPosition(Vec3{0, 0, -5});
        auto& p = addFlyer<Projectile>(s, "seeker");
        p.projectileType = Projectile::ProjectileType::Seeker;
        p.initialForce = 0;
        p.speed = 0;
        p.seekRate = 1;
    });
    GameObject* seeker = tw.scene().find("seeker");
    float before = Vec3::angle(seeker->transform().forward(), Vec3{10, 0, 20});
    tw.seconds(1.0f);
    float after = Vec3::angle(seeker->transform().forward(), Vec3{10, 0, 20});
    // The target starts about 26.6 degrees off the nose (10 across, 20 ahead), so the seeker has
    // to close to under about 21.3 degrees within the second.
    EXPECT_LT(after, before * 0.8f);
    EXPECT_GT(seeker->transform().forward().z, 0.5f) << "never toward the one behind";

    // With every target gone it keeps flying straight.
    tw.scene().destroy(tw.scene().find("ahead"));
    tw.scene().destroy(tw.scene().find("behind"));
    tw.frame();
    Vec3 f = seeker->transform().forward();
    tw.seconds(0.5f);
    EXPECT_LT(Vec3::angle(f, seeker->transform().forward()), 0.01f);

    // A target that appears later is found at the next refresh of the list (every second).
    GameObject& late = tw.scene().createObject("late");
    late.setTag("Enemy");
    const Vec3 toLate = seeker->transform().position() + Vec3{-20, 0, 5};
    late.transform().setPosition(toLate);
    const float lateBefore = Vec3::angle(seeker->transform().forward(), toLate - seeker->transform().position());
    // Longer than the one-second refresh, so even if a refresh has just gone by, about half a
    // second remains for turning.
    tw.seconds(1.5f);
    EXPECT_LT(Vec3::angle(seeker->transform().forward(), toLate - seeker->transform().position()), lateBefore * 0.8f)
        << "the seeker refreshed its targets";
}

TEST(Projectile, ClusterBombLeavesClusterBombNumPlusOneFragments) {
    // The expected count follows clusterBombNum + 1: 6 gives 7, 0 still gives 1, and -1 gives
    // none. The last two rows show that a missing fragment template or the Standard type yields no
    // fragments, even with the number at 6.
    struct Case {
        Projectile::ProjectileType type;
        int num;
        bool fragmentSet;
        int fragments;
    } cases[] = {
        {Projectile::ProjectileType::ClusterBomb, 6, true, 7},
        {Projectile::ProjectileType::ClusterBomb, 0, true, 1},
        {Projectile::ProjectileType::ClusterBomb, -1, true, 0},
        {Projectile::ProjectileType::ClusterBomb, 6, false, 0},
        {Projectile::ProjectileType::Standard, 6, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        FlightWorld tw;
        tw.load([&](Scene& s) {
            auto& p = addFlyer<Projectile>(s, "bomb", Vec3{1, 2, 3});
            p.projectileType = c.type;
            p.clusterBombNum = c.num;
            if (c.fragmentSet) p.clusterBomb = healthTemplate("projectile test fragment");
        });
        tw.frame();
        GameObject* bomb = tw.scene().find("bomb");
        // Read after the frame, because the bomb keeps its default launch values and may have
        // moved from (1, 2, 3).
        const Vec3 at = bomb->transform().position();
        bomb->getComponent<Projectile>()->Explode(Vec3{1, 2, 4});
        EXPECT_EQ(countLive(tw.scene(), "projectile test fragment"), c.fragments);
        EXPECT_EQ(countLive(tw.scene(), "health test boom"), 1);
        if (c.fragments) {
            // Fragments start where the bomb is, while the explosion goes to the point given to
            // Explode; the two differ here so that a mix-up would show.
            EXPECT_EQ(tw.scene().find("projectile test fragment")->transform().position(), at);
        }
        EXPECT_EQ(tw.scene().find("health test boom")->transform().position(), (Vec3{1, 2, 4}));
    }
}

// Several collisions in one frame: one explosion, one set of damage messages.
TEST(Projectile, ExplodesOnceHoweverManyContactsArrive) {
    FlightWorld tw;
    tw.load([](Scene& s) {
        addFlyer<Projectile>(s, "rocket").damage = 70;
        addTargetBox(s, "truck", Vec3{0, 0, 5});
        addTargetBox(s, "wall", Vec3{2, 0, 5});
    });
    tw.frame();
    Scene& s = tw.scene();
    Ref<GameObject> rocket = s.find("rocket");
    auto* p = rocket->getComponent<Projectile>();
    // The three contacts come with no frame between them, so the rocket is already marked
    // destroyed for the second and third, yet its component still gets the calls. Just the first
    // one may count: the wall hit and the repeated truck hit must add nothing.
    p->onCollisionEnter(contactWith(*s.find("truck"), Vec3{0, 0, 4.5f}));
    p->onCollisionEnter(contactWith(*s.find("wall"), Vec3{2, 0, 4.5f}));
    p->onCollisionEnter(contactWith(*s.find("truck"), Vec3{0, 0, 4.5f}));
    EXPECT_EQ(countLive(s, "health test boom"), 1);
    EXPECT_EQ(s.find("health test boom")->transform().position(), (Vec3{0, 0, 4.5f})) << "at the first contact";
    const MessageSpy& truck = *s.find("truck")->getComponent<MessageSpy>();
    ASSERT_EQ(truck.calls().size(), 2u);
    // A direct hit sends two messages in this order, and the one checked for its value carries the
    // damage as a negative health change: 70 becomes -70.
    EXPECT_EQ(truck.calls()[0].name, names::msg::ChangeHealthCarEnemy);
    EXPECT_EQ(truck.calls()[1].name, names::msg::ChangeHealth);
    EXPECT_FLOAT_EQ(truck.calls()[1].arg.as<float>().value(), -70);
    EXPECT_TRUE(s.find("wall")->getComponent<MessageSpy>()->calls().empty());
    EXPECT_TRUE(rocket->isDestroyed());
}

TEST(Projectile, ExplosionDamageTypeSendsNoDirectDamageAndAPhysicalHitExplodes) {
    FlightWorld tw;
    tw.load([](Scene& s) {
        auto& p = addFlyer<Projectile>(s, "rocket");
        p.damageType = Projectile::DamageType::Explosion;
        p.initialForce = 0;
        p.speed = 20;
        addTargetBox(s, "wall", Vec3{0, 0, 5});
    });
    Ref<GameObject> rocket = tw.scene().find("rocket");
    // The near face is 4.5 away, reached at 20 units a second in under a quarter of a second, so
    // one second is ample for the physics to report the hit.
    tw.seconds(1.0f);
    EXPECT_FALSE(rocket);
    EXPECT_EQ(countLive(tw.scene(), "health test boom"), 1);
    EXPECT_NEAR(tw.scene().find("health test boom")->transform().position().z, 4.5f, 0.3f);
    EXPECT_TRUE(tw.scene().find("wall")->getComponent<MessageSpy>()->calls().empty());
}

TEST(BombFragment, TurnsAtRandomFliesStraightAndPassesThroughFragments) {
    FlightWorld tw;
    // A fixed seed makes the fragment's random turn the same on each run, which the angle check
    // below relies on.
    Random::seed(3);
    tw.load([](Scene& s) {
        GameObject& a = s.createObject("fragment");
        a.addComponent<SphereCollider>(0.1f);
        a.addComponent<Rigidbody>()->setUseGravity(false);
        auto* f = a.addComponent<BombFragment>();
        f->speed = 5;
        f->explosion = healthTemplate("health test boom");
        GameObject& b = s.createObject("other fragment");
        b.addComponent<BombFragment>();
        addTargetBox(s, "ground", Vec3{0, -5, 0});
    });
    tw.frame();
    Scene& s = tw.scene();
    GameObject* f = s.find("fragment");
    Vec3 forward = f->transform().forward();
    EXPECT_GT(Vec3::angle(forward, Vec3::forward()), 0.5f) << "turned by random whole angles";
    Vec3 start = f->transform().position();
    tw.seconds(0.5f);
    Vec3 moved = f->transform().position() - start;
    // 5 units a second for half a second is 2.5, and a dot product above 0.999 keeps the path
    // within about 2.6 degrees of the forward axis.
    EXPECT_NEAR(moved.magnitude(), 2.5f, 0.1f);
    EXPECT_GT(Vec3::dot(moved.normalized(), forward), 0.999f);

    auto* frag = f->getComponent<BombFragment>();
    frag->onCollisionEnter(contactWith(*s.find("other fragment"), Vec3{}));
    EXPECT_FALSE(f->isDestroyed()) << "fragments pass through each other";
    frag->onCollisionEnter(contactWith(*s.find("ground"), Vec3{0, -4.5f, 0}));
    frag->onCollisionEnter(contactWith(*s.find("ground"), Vec3{0, -4.5f, 0}));
    EXPECT_TRUE(f->isDestroyed());
    EXPECT_EQ(countLive(s, "health test boom"), 1);
}

TEST(Projectil_106_seek, FliesStraightAndHitsOnce) {
    FlightWorld tw;
    tw.load([](Scene& s) {
        auto& p = addFlyer<Projectil_106_seek>(s, "shell");
        p.initialForce = 0;
        p.speed = 10;
        p.damage = 120;
        addTargetBox(s, "truck", Vec3{0, 0, 20});
    });
    Ref<GameObject> shell = tw.scene().find("shell");
    tw.seconds(1.0f);
    // After one second the shell is halfway to the truck at z = 20, so the physics has not
    // reported a hit yet and both contacts come from the test.
    EXPECT_NEAR(shell->transform().position().z, 10.0f, 0.25f);
    auto* p = shell->getComponent<Projectil_106_seek>();
    p->onCollisionEnter(contactWith(*tw.scene().find("truck"), Vec3{0, 0, 19.5f}));
    p->onCollisionEnter(contactWith(*tw.scene().find("truck"), Vec3{0, 0, 19.5f}));
    const MessageSpy& truck = *tw.scene().find("truck")->getComponent<MessageSpy>();
    ASSERT_EQ(truck.calls().size(), 2u);
    EXPECT_EQ(truck.calls()[0].name, names::msg::ChangeHealthCarEnemy);
    EXPECT_FLOAT_EQ(truck.calls()[1].arg.as<float>().value(), -120);
    EXPECT_EQ(countLive(tw.scene(), "health test boom"), 1);
    // Destruction shows in the Ref after a frame has passed; within the same frame the object is
    // still there, only marked.
    tw.frame();
    EXPECT_FALSE(shell);
}

TEST(ProjectileAi, SendsNoDamageToEnemySoldiers) {
    struct Case {
        const char* tag;
        int messages;
    } cases[] = {{names::tag::EnemyAIChaser, 0}, {names::tag::Player, 1}, {"Untagged", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        FlightWorld tw;
        tw.load([&](Scene& s) {
            addFlyer<ProjectileAi>(s, "rocket").damage = 20;
            addTargetBox(s, "target", Vec3{0, 0, 5}, c.tag);
        });
        tw.frame();
        Scene& s = tw.scene();
        Ref<GameObject> rocket = s.find("rocket");
        rocket->getComponent<ProjectileAi>()->onCollisionEnter(contactWith(*s.find("target"), Vec3{0, 0, 4.5f}));
        const MessageSpy& spy = *s.find("target")->getComponent<MessageSpy>();
        // Unlike Projectile, this one sends no ChangeHealthCarEnemy, so the health change is the
        // first recorded call and not the second.
        EXPECT_EQ(spy.count(names::msg::ChangeHealth), c.messages);
        EXPECT_EQ(spy.count(names::msg::ChangeHealthCarEnemy), 0);
        if (c.messages) {
            EXPECT_FLOAT_EQ(spy.calls()[0].arg.as<float>().value(), -20);
        }
        EXPECT_EQ(countLive(s, "health test boom"), 1) << "it explodes either way";
        EXPECT_TRUE(rocket->isDestroyed());
    }
}

// A guided missile in flight is the enemy rocket's first choice, even behind a nearer target.
TEST(ProjectileAi, PrefersThePlayersGuidedMissile) {
    FlightWorld tw;
    tw.load([](Scene& s) {
        GameObject& soldier = s.createObject("soldier");
        soldier.setTag(names::tag::Player);
        soldier.transform().setPosition(Vec3{0, 0, 20});
        GameObject& missile = s.createObject("missile");
        missile.setTag("kornet_mesh");
        missile.transform().setPosition(Vec3{20, 0, 5});
        auto& p = addFlyer<ProjectileAi>(s, "rocket");
        p.projectileType = ProjectileAi::ProjectileTypes::Seeker;
        // seekTag names the soldier's tag, not the missile's, so a turn toward the missile cannot
        // come from the tag alone. The soldier is 20 units away and the missile about 20.6, so
        // distance would not favour the missile either.
        p.seekTag = names::tag::Player;
        p.initialForce = 0;
        p.speed = 0;
    });
    GameObject* rocket = tw.scene().find("rocket");
    tw.seconds(0.5f);
    // A forward x above 0.5 means a heading more than 30 degrees to the right, while the soldier
    // lies straight ahead at x = 0.
    EXPECT_GT(rocket->transform().forward().x, 0.5f) << "turned toward the missile, away from the soldier ahead";
    tw.scene().destroy(tw.scene().find("missile"));
    tw.seconds(1.0f);
    Vec3 f = rocket->transform().forward();
    EXPECT_GT(f.z, 0.0f) << "with no missile left it turns to the soldier";
}

TEST(SeekerAi, MovesToItsTargetAndExplodesThere) {
    FlightWorld tw;
    tw.load([](Scene& s) {
        s.createObject("target").transform().setPosition(Vec3{0, 0, 7});
        auto* a = s.createObject("charge").addComponent<SeekerAi>();
        a->speed = 10;
        a->Explositon = healthTemplate("health test boom");
    });
    Scene& s = tw.scene();
    Ref<GameObject> charge = s.find("charge");
    charge->getComponent<SeekerAi>()->Seek(s.find("target"));
    tw.seconds(0.5f);
    EXPECT_NEAR(charge->transform().position().z, 5.0f, 0.05f);
    // At 10 units a second the remaining 2 units take 0.2 s, so 0.3 s covers the arrival and the
    // explosion that follows.
    tw.seconds(0.3f);
    EXPECT_FALSE(charge);
    ASSERT_EQ(countLive(s, "health test boom"), 1);
    EXPECT_NEAR(s.find("health test boom")->transform().position().z, 7.0f, 0.25f);

    // Without a target it waits where it is.
    tw.load([](Scene& s2) { s2.createObject("idle").addComponent<SeekerAi>(); });
    tw.seconds(0.5f);
    EXPECT_EQ(tw.scene().find("idle")->transform().position(), Vec3{});
}

// An explosion back from its pool acts again as a new one: once, a frame after it appears, with
// the same damage. The same two blasts with pooling off (every explosion new) are the reference.
TEST(Explosion, OneBackFromThePoolActsAsANewOne) {
    const Template* boom = Templates::add("pool test boom", [](GameObject& root) {
        auto* e = root.addComponent<Explosion>();
        e->damage = 20;
        e->explosionRadius = 6;
        e->shakeCamera = false;
        root.addComponent<DecalDestroyer>()->lifeTime = 0.2f;
    });
    struct Blast {
        Ref<GameObject> obj;
        bool made = false, doneAtOnce = true, doneAfter = false;
        std::vector<float> damage;
    };
    struct Run {
        Blast first, second;
        std::size_t pooled = 0;
    };
    // Runs two blasts in a fresh world and returns what each did. Pooling is a setting of Scene as
    // a whole, so it is switched before the world is built, and the test turns it back on after
    // both runs to leave later tests unaffected.
    auto twoBlasts = [&](bool pooling) {
        Scene::setPoolingEnabled(pooling);
        FlightWorld tw;
        tw.load([](Scene& s) { addTargetBox(s, "truck", Vec3{0, 0, 3}); });
        combat::poolSpawns(tw.scene(), {boom});
        MessageSpy& truck = *tw.scene().find("truck")->getComponent<MessageSpy>();
        auto blast = [&] {
            Blast b;
            truck.clear();
            b.obj = combat::spawnLocal(boom, Vec3::zero(), Quat::identity());
            if (!b.obj) return b;
            b.made = true;
            // Asked before a frame runs: a reused explosion that kept its old state would answer
            // true here.
            b.doneAtOnce = b.obj->getComponent<Explosion>()->done();
            tw.frames(3);
            b.doneAfter = b.obj->getComponent<Explosion>()->done();
            for (const auto& c : truck.calls())
                if (c.name == names::msg::ChangeHealth) b.damage.push_back(c.arg.as<float>().value_or(0));
            // Half a second outlasts the 0.2 s lifetime, so the explosion has gone before the
            // pooled count is read and the next blast asks for one.
            tw.seconds(0.5f);
            return b;
        };
        Run r;
        r.first = blast();
        r.pooled = tw.scene().pooledCount(*boom);
        r.second = blast();
        return r;
    };
    const Run fresh = twoBlasts(false);
    const Run pooled = twoBlasts(true);
    Scene::setPoolingEnabled(true);

    ASSERT_TRUE(pooled.second.made && fresh.second.made);
    EXPECT_EQ(pooled.pooled, 1u) << "removed at the end of its lifetime, back in the pool";
    EXPECT_EQ(pooled.second.obj.get(), pooled.first.obj.get()) << "the spent explosion is used again";
    EXPECT_FALSE(fresh.first.obj) << "with pooling off, removed for good";
    EXPECT_FALSE(pooled.second.doneAtOnce) << "it has not acted yet in its new use";
    EXPECT_TRUE(pooled.second.doneAfter);
    ASSERT_EQ(fresh.second.damage.size(), 1u);
    EXPECT_EQ(pooled.second.damage, fresh.second.damage) << "once, as much as a new one";
    EXPECT_EQ(pooled.second.damage, pooled.first.damage);
}

// A long fight of cluster bombs keeps as many explosions and fragments as are out at once, not
// one per bomb: each bomb's explosion and fragments come from the pools and go back to them.
TEST(Projectile, ALongFightOfClusterBombsKeepsAsManyExplosionsAndFragmentsAsAreOutAtOnce) {
    // Templates are made from the inside out, because the fragment captures the small explosion
    // and the bomb captures both the explosion and the fragment as pointers.
    const Template* smallBoom = Templates::add("fight small boom", [](GameObject& root) {
        root.addComponent<Explosion>()->explosionRadius = 2;
        root.addComponent<DecalDestroyer>()->lifeTime = 0.1f;
    });
    const Template* boom = Templates::add("fight boom", [](GameObject& root) {
        root.addComponent<Explosion>()->explosionRadius = 4;
        root.addComponent<DecalDestroyer>()->lifeTime = 0.2f;
    });
    const Template* fragment = Templates::add("fight fragment", [smallBoom](GameObject& root) {
        root.addComponent<SphereCollider>(0.1f);
        auto* rb = root.addComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setConstraints(RigidbodyConstraints::FreezeAll);
        auto* f = root.addComponent<BombFragment>();
        f->speed = 12;
        f->explosion = smallBoom;
        // In 0.3 s at 12 units a second a fragment covers 3.6 units, and the ground's top is 1.5
        // below the bomb, so fragments heading well downward reach it while others expire first.
        root.addComponent<DecalDestroyer>()->lifeTime = 0.3f;
    });
    const Template* bomb = Templates::add("fight bomb", [boom, fragment](GameObject& root) {
        root.addComponent<SphereCollider>(0.1f);
        root.addComponent<Rigidbody>()->setUseGravity(false);
        auto* p = root.addComponent<Projectile>();
        p->projectileType = Projectile::ProjectileType::ClusterBomb;
        p->clusterBombNum = 6;
        p->explosion = boom;
        p->clusterBomb = fragment;
        p->initialForce = 0;
    });
    FlightWorld tw;
    Random::seed(5);
    tw.load([](Scene& s) {
        GameObject& ground = s.createObject("ground");
        ground.transform().setPosition({0, -2, 0});
        ground.addComponent<BoxCollider>(Vec3{40, 1, 40});
    });
    for (int i = 0; i < 40; ++i) {
        GameObject* b = tw.scene().instantiate(*bomb, Vec3{0, 0, 0}, Quat::identity());
        tw.frame();
        b->getComponent<Projectile>()->Explode(Vec3{0, 0, 0});
        // Longer than a fragment's 0.3 s plus a small explosion's 0.1 s, so a bomb's objects are
        // finished before the next bomb is made and can be used again.
        tw.seconds(0.5f);
    }
    std::size_t booms = 0, fragments = 0, smallBooms = 0;
    // The last explosion has expired by now and one is still expected, so this walk over objects()
    // must include those resting in the pool. Parking a new set for each bomb would leave 40
    // explosions and 280 fragments instead.
    for (const GameObject* o : tw.scene().objects()) {
        booms += o->name() == "fight boom";
        fragments += o->name() == "fight fragment";
        smallBooms += o->name() == "fight small boom";
    }
    EXPECT_EQ(booms, 1u);
    EXPECT_EQ(fragments, 7u) << "one bomb's fragments, used again by every bomb";
    EXPECT_LE(smallBooms, 7u);
    EXPECT_GE(smallBooms, 1u) << "some fragments reached the ground";
}
