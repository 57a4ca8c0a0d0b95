// The soldier model's body parts: the ragdoll a rocket starts and the stand-up after it (on a
// test model and on the battle's soldier), the dead-or-alive ragdoll switch (and the corpse that
// uses it), the footstep triggers of the feet, and the feet resting on walkable ground.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "content/Effects.h"
#include "content/SoldierContent.h"
#include "soldier/AnimationToRagdoll.h"
#include "soldier/FootsStepsSound.h"
#include "soldier/IKFootPlacement.h"
#include "soldier/rigdollTest.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// 50 frames a second, so one frame is 0.02 s; the times worked out in the tests below count in
// these steps.
constexpr float kFrame = 1.0f / 50.0f;

// A walker on the ground: its own dynamic body and capsule, and a model below it with a hit
// capsule and two limbs, each on a kinematic body that ignores the walker's.
struct RagdollField {
    // The ragdoll component is given its hit collider but no list of bodies: it gathers them
    // itself, and the tests check which ones it took.
    RagdollField() : tw(kFrame) {
        tw.load([&](Scene& s) {
            GameObject& ground = s.createObject("Ground");
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<BoxCollider>(Vec3{100, 1, 100});
            walker = &s.createObject("Walker");
            walker->addComponent<Rigidbody>()->setMass(15);
            // Keeps the dynamic walker upright, so a change in its position can only come from
            // being pushed or sliding, not from tipping over.
            walker->getComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
            walker->addComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
            GameObject& model = s.createObject("Model", &walker->transform());
            model.setLayer(Layers::IgnoreRaycast);
            auto* hitBody = model.addComponent<Rigidbody>();
            hitBody->setKinematic(true);
            // The model sits inside the walker's capsule. Without this the two would overlap as
            // colliding bodies and the walker would be shoved away.
            hitBody->setIgnoresBodiesAbove(true);
            hit = model.addComponent<CapsuleCollider>(0.32f, 1.8f, Vec3{0, 0.9f, 0});
            for (const auto& [name, at] : {std::pair{"Torso", Vec3{0, 1.3f, 0}}, std::pair{"Legs", Vec3{0, 0.5f, 0}}}) {
                GameObject& limb = s.createObject(name, &model.transform());
                limb.setLayer(Layers::IgnoreRaycast);
                // These local positions, 1.3 and 0.5 above the model, are the ones the tests
                // expect the limbs to return to after the stand-up.
                limb.transform().setLocalPosition(at);
                auto* rb = limb.addComponent<Rigidbody>();
                rb->setKinematic(true);
                rb->setIgnoresBodiesAbove(true);
                rb->setMass(3);
                limb.addComponent<BoxCollider>(Vec3{0.4f, 0.7f, 0.3f});
                limbs.push_back(&limb);
            }
            ragdoll = model.addComponent<AnimationToRagdoll>();
            ragdoll->myCollider = hit;
        });
        // Five frames, 0.1 s, for the components to start and the walker to settle before a test
        // measures anything.
        tw.frames(5);
    }
    // Throws a ball tagged `tag` at the model's chest from the side.
    void throwAt(const char* tag) {
        // With gravity off the ball flies level at 1.3 m. From x = -3 its 0.1 m radius meets the
        // 0.32 m hit capsule after 2.58 m, about 0.13 s at 20 m/s, so the hit falls inside the 0.3
        // s wait. The whole call takes 0.3 s and one frame, which the timelines of the tests have
        // to include.
        GameObject& ball = tw.scene().createObject("Ball");
        ball.setTag(tag);
        ball.transform().setPosition({-3, 1.3f, 0});
        auto* rb = ball.addComponent<Rigidbody>();
        rb->setMass(0.2f);
        rb->setUseGravity(false);
        rb->setVelocity({20, 0, 0});
        ball.addComponent<SphereCollider>(0.1f);
        tw.seconds(0.3f);
        tw.scene().destroy(&ball);
        tw.frame();
    }
    bool allKinematic() const {
        // True for an empty list as well, so a test has to check the number of bodies before it
        // relies on this.
        for (const Ref<Rigidbody>& rb : ragdoll->rigidbodies)
            if (!rb->isKinematic()) return false;
        return true;
    }

    TestWorld tw;
    GameObject* walker = nullptr;
    CapsuleCollider* hit = nullptr;
    std::vector<GameObject*> limbs;
    AnimationToRagdoll* ragdoll = nullptr;
};

} // namespace

TEST(AnimationToRagdoll, ARocketStartsTenAndAHalfSecondsOfRagdollThenTheLimbsComeBack) {
    RagdollField f;
    // The model's own body and its two limbs. Asserted first, because the loops and allKinematic()
    // below would pass on an empty list.
    ASSERT_EQ(f.ragdoll->rigidbodies.size(), 3u) << "the model's bodies, not the walker's";
    for (const Ref<Rigidbody>& rb : f.ragdoll->rigidbodies) EXPECT_NE(rb.get(), f.walker->getComponent<Rigidbody>());
    EXPECT_TRUE(f.allKinematic());
    const Vec3 standing = f.walker->transform().position();
    f.tw.seconds(1.0f);
    EXPECT_LT(Vec3::distance(f.walker->transform().position(), standing), 0.01f)
        << "the limbs inside the walker never push it";

    // The same ball at the same speed, so the tag is the one difference between this throw and the
    // next.
    f.throwAt("Untagged");
    EXPECT_FALSE(f.ragdoll->bIsRagdoll) << "only a projectile";
    f.throwAt(names::tag::Projectile);
    ASSERT_TRUE(f.ragdoll->bIsRagdoll);
    EXPECT_FALSE(f.hit->enabled());
    for (const Ref<Rigidbody>& rb : f.ragdoll->rigidbodies) EXPECT_FALSE(rb->isKinematic());
    f.tw.seconds(2.0f);
    // Measured relative to the model, which falls as well, so this shows the torso coming away
    // from its place and not just moving along with its parent.
    EXPECT_GT(Vec3::distance(f.limbs[0]->transform().localPosition(), {0, 1.3f, 0}), 0.2f) << "the torso falls";
    // A second rocket during the fall starts nothing: the stand-up keeps the first one's time.
    f.throwAt(names::tag::Projectile);
    // Counted from the first throw, the hit comes near 0.14 s and the stand-up near 10.64 s. The
    // two throws and the 2 s wait have used about 2.64 s; these 7.7 s lead to about 10.34 s, just
    // before it, and the 0.7 s after them to about 11.04 s, just past it.
    f.tw.seconds(10.5f - 2.0f - 0.3f - 0.3f - 0.2f);
    EXPECT_TRUE(f.ragdoll->bIsRagdoll) << "not yet";
    f.tw.seconds(0.7f);
    EXPECT_FALSE(f.ragdoll->bIsRagdoll) << "10.5 s after the first rocket";
    EXPECT_TRUE(f.allKinematic());
    EXPECT_TRUE(f.hit->enabled());
    EXPECT_LT(Vec3::distance(f.limbs[0]->transform().localPosition(), {0, 1.3f, 0}), 1e-4f) << "limbs back";
    EXPECT_LT(Vec3::distance(f.limbs[1]->transform().localPosition(), {0, 0.5f, 0}), 1e-4f)
        << "the model's own body too: " << f.limbs[1]->transform().parent()->localPosition().y;
    // Runs to about 22 s, far beyond the 13 s or so at which a timer started by the second rocket
    // would have ended.
    f.tw.seconds(11.0f);
    EXPECT_FALSE(f.ragdoll->bIsRagdoll) << "the second rocket left no second timer";
}

// A second rocket that reaches the model while it lies (its hit capsule is off, so only a hit on
// the model itself does) must not leave a second stand-up behind: that one would stand the model
// up early from the fall a third rocket starts after the first stand-up.
TEST(AnimationToRagdoll, ASecondRocketDuringTheFallLeavesNoEarlyStandUpForTheNextFall) {
    RagdollField f;
    f.throwAt(names::tag::Projectile); // 0.3 s
    ASSERT_TRUE(f.ragdoll->bIsRagdoll);
    f.tw.seconds(4.7f); // 5 s
    GameObject& rocket = f.tw.scene().createObject("Rocket");
    rocket.setTag(names::tag::Projectile);
    // The hit is delivered by hand with only the other object filled in. It lands at 5 s exactly
    // as planned, where a thrown ball would depend on how the limbs happen to lie.
    Collision second;
    second.gameObject = &rocket;
    f.ragdoll->onCollisionEnter(second);
    EXPECT_TRUE(f.ragdoll->bIsRagdoll);
    // The ball meets the model about 0.14 s into its throw: the first fall ends near 10.64 s.
    f.tw.seconds(6.0f); // 11.0 s
    EXPECT_FALSE(f.ragdoll->bIsRagdoll) << "up 10.5 s after the first rocket";
    f.throwAt(names::tag::Projectile); // a hit near 11.15 s, up near 21.65 s
    ASSERT_TRUE(f.ragdoll->bIsRagdoll) << "a rocket after the stand-up knocks it down again";
    f.tw.seconds(5.5f); // 16.8 s: past 15.5 s, when the second rocket's stand-up would come
    EXPECT_TRUE(f.ragdoll->bIsRagdoll) << "down for the third rocket's full time";
    // Ends only some 0.15 s after the expected stand-up, so a change to the ball's speed or
    // distance means working out these waits again.
    f.tw.seconds(5.0f); // 21.8 s
    EXPECT_FALSE(f.ragdoll->bIsRagdoll);
}

TEST(rigdollTest, AliveTheLimbsAreKinematicTriggersDeadTheyFallSolid) {
    RagdollField f;
    // The fixture keeps no pointer to the model, so it is reached as the parent of a limb.
    GameObject& model = f.limbs[0]->transform().parent()->gameObject();
    auto* anim = f.walker->addComponent<Animator>();
    auto* r = model.addComponent<rigdollTest>();
    r->PlayerCollider = f.walker->getComponent<CapsuleCollider>();
    r->playerAnim = anim;
    // The switch acts on the bodies and colliders listed here. The model's own body and hit
    // capsule are left out, so it is the limbs alone that are handed over.
    for (GameObject* l : f.limbs) {
        r->kinimatic.emplace_back(l->getComponent<Rigidbody>());
        r->jointsColliders.emplace_back(l->getComponent<BoxCollider>());
    }
    f.tw.frames(2);
    for (GameObject* l : f.limbs) {
        EXPECT_TRUE(l->getComponent<BoxCollider>()->isTrigger());
        EXPECT_TRUE(l->getComponent<Rigidbody>()->isKinematic());
    }
    EXPECT_TRUE(anim->enabled());
    // Set from outside and picked up by the component in its own update, hence the frames before
    // the checks.
    r->death = true;
    f.tw.frames(2);
    CapsuleCollider& c = *f.walker->getComponent<CapsuleCollider>();
    // With no height the capsule becomes a ball of radius 0.15. Its centre at 0.15 puts the lowest
    // point at 0, the same level as the standing capsule's (0.9 - 1.8 / 2), so the body neither
    // drops nor is pushed up when it changes.
    EXPECT_FLOAT_EQ(c.height(), 0);
    EXPECT_FLOAT_EQ(c.radius(), 0.15f);
    EXPECT_EQ(c.center(), Vec3(0, 0.15f, 0));
    EXPECT_FALSE(anim->enabled());
    for (GameObject* l : f.limbs) {
        EXPECT_FALSE(l->getComponent<BoxCollider>()->isTrigger());
        EXPECT_FALSE(l->getComponent<Rigidbody>()->isKinematic());
    }
}

TEST(FootsStepsSound, ASoundInEveryDirectionOfWalkByWhatTheFootMeets) {
    struct Case {
        const char* what;
        Vec3 velocity;
        const char* tag;
        const char* clip; // "" for silence
    };
    // A step needs both movement and a known ground. Negative directions count as much as positive
    // ones, while 0.1 m/s on each axis is still standing. The road row is silent although road
    // clips are set below, so its silence does not come from a missing clip.
    const Case cases[] = {
        {"toward +x on grass", {1, 0, 0}, names::tag::Ground, "grass"},
        {"toward -x and -z on grass", {-1, 0, -1}, names::tag::Ground, "grass"},
        {"toward -z into a building", {0, 0, -1.5f}, names::tag::Building_collidor, "building"},
        {"standing still", {0.1f, 0, -0.1f}, names::tag::Ground, ""},
        {"on a road", {1, 0, 0}, "Road", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestWorld tw(kFrame);
        FootsStepsSound* foot = nullptr;
        Rigidbody* body = nullptr;
        GameObject* ground = nullptr;
        tw.load([&](Scene& s) {
            ground = &s.createObject("Floor");
            ground->setTag(k.tag);
            ground->transform().setPosition({0, -0.5f, 0});
            ground->addComponent<BoxCollider>(Vec3{100, 1, 100});
            GameObject& soldier = s.createObject("Soldier");
            // Starts 1 m up so that the foot, at the soldier's origin, does not touch the floor
            // while the scene loads. With gravity off it stays there until the test lowers it.
            soldier.transform().setPosition({0, 1, 0});
            body = soldier.addComponent<Rigidbody>();
            body->setUseGravity(false);
            soldier.addComponent<AudioSource>()->playOnAwake = false;
            GameObject& f = s.createObject("Right Foot", &soldier.transform());
            f.addComponent<SphereCollider>(0.08f)->setTrigger(true);
            foot = f.addComponent<FootsStepsSound>();
            foot->RightFoot = true;
            foot->MyRigidbody = body;
            foot->audioSource = soldier.getComponent<AudioSource>();
            foot->StepAudiosGrass = {"grass step"};
            foot->StepAudiosBuildings = {"building step"};
            foot->StepAudiosRoad = {"road step"};
        });
        // Begins after loading, so it holds just what is logged from the step onwards.
        LogCapture log;
        // The foot comes down onto the floor.
        body->transform().setPosition({0, 0.05f, 0});
        body->setVelocity(k.velocity);
        tw.frames(2);
        AudioSource& source = *foot->audioSource;
        if (*k.clip) {
            // Exactly one sound, though the foot stays in the floor for the second frame too:
            // entering counts, staying does not.
            ASSERT_EQ(source.oneShotCount(), 1u);
            // rfind from position 0 tests for a prefix, so "grass" matches the clip "grass step".
            EXPECT_EQ(source.recentOneShots().back().clip.rfind(k.clip, 0), 0u);
            EXPECT_TRUE(log.contains(std::string("RightFoot ") + k.tag));
        } else {
            EXPECT_EQ(source.oneShotCount(), 0u);
        }
    }
}

TEST(IKFootPlacement, FeetRestOnWalkableGroundAndStayWhereTheAnimationPutsThemElsewhere) {
    for (bool walkable : {true, false}) {
        SCOPED_TRACE(walkable ? "walkable slope" : "other ground");
        TestWorld tw(kFrame);
        Animator* a = nullptr;
        tw.load([&](Scene& s) {
            GameObject& slope = s.createObject("Slope");
            if (walkable) slope.setTag(names::tag::Walkable);
            slope.transform().setPosition({0, 0.2f, 0});
            // Tilted by 10 degrees across the feet, which stand 0.3 m apart: their ground differs
            // by 0.3 * tan(10°), about 0.05 m, enough to tell the two apart below.
            slope.transform().setRotation(Quat::euler(0, 0, 10));
            slope.addComponent<BoxCollider>(Vec3{10, 0.2f, 10});
            GameObject& soldier = s.createObject("Soldier");
            soldier.transform().setPosition({0, 0.35f, 0});
            soldier.addComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
            a = soldier.addComponent<Animator>();
            a->applyRootMotion = false;
            // Different weights for the feet, so a mix-up of left and right shows in the checks.
            a->setCurve(names::anim::IKLeftFootWeight, 1);
            a->setCurve(names::anim::IKRightFootWeight, 0.5f);
            // Given relative to the soldier, who stands at 0.35, so the animation holds both feet
            // at a world height of 0.35. That is the value expected when the ground is not
            // walkable.
            a->setAnimatedIKPosition(AvatarIKGoal::LeftFoot, {-0.15f, 0.0f, 0});
            a->setAnimatedIKPosition(AvatarIKGoal::RightFoot, {0.15f, 0.0f, 0});
            auto* ik = soldier.addComponent<IKFootPlacement>();
            ik->DistanceToGround = 0.1f;
        });
        tw.frames(3);
        const Vec3 left = a->getIKPosition(AvatarIKGoal::LeftFoot);
        const Vec3 right = a->getIKPosition(AvatarIKGoal::RightFoot);
        EXPECT_FLOAT_EQ(a->getIKPositionWeight(AvatarIKGoal::LeftFoot), 1);
        EXPECT_FLOAT_EQ(a->getIKPositionWeight(AvatarIKGoal::RightFoot), 0.5f);
        if (walkable) {
            // On the slope's top, a little apart in height, above where the animation held them.
            EXPECT_GT(std::fabs(left.y - right.y), 0.02f);
            // Under the left foot the slope's top is at about 0.2 + 0.10 - 0.03 = 0.27; adding the
            // DistanceToGround of 0.1 gives about 0.37, inside these limits.
            EXPECT_GT(left.y, 0.35f);
            EXPECT_LT(left.y, 0.45f);
            EXPECT_NEAR(left.x, -0.15f, 0.05f);
            const Vec3 up = a->getIKRotation(AvatarIKGoal::LeftFoot) * Vec3::up();
            // Half of the slope's 10 degrees, which leaves room for the exact way the foot is
            // turned but fails if it stays level.
            EXPECT_GT(Vec3::angle(up, Vec3::up()), 5.0f) << "turned to the slope";
        } else {
            EXPECT_NEAR(left.y, 0.35f, 1e-4f) << "where the animation holds it";
            EXPECT_NEAR(right.y, 0.35f, 1e-4f);
        }
    }
}

// The battle's soldier: a rocket against its model knocks it into a ragdoll of its own limbs
// while its walking body stands where it was; 10.5 s later it is whole again.
TEST(SoldierBody, ARocketKnocksTheBattleSoldierDownAndItStandsUp) {
    SoldierField f;
    GameObject& soldier = f.spawnAndPlay();
    AnimationToRagdoll* ragdoll = f.at(content::soldier::kRagdoll).gameObject().getComponent<AnimationToRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->rigidbodies.size(), 4u) << "the hit capsule's body and three limbs";
    for (const Ref<Rigidbody>& rb : ragdoll->rigidbodies) EXPECT_NE(rb.get(), &f.rigidbody()) << "never the walking body";
    const Vec3 standing = f.position();
    // Taken before the hit; the torso must return to this local position, while the walking body
    // is compared by its world position.
    Transform& torso = *f.at(content::soldier::kRagdoll).find("Torso");
    const Vec3 torsoAt = torso.localPosition();

    GameObject& ball = f.tw.scene().createObject("Rocket");
    ball.setTag(names::tag::Projectile);
    ball.transform().setPosition({-2, 1.3f, 0});
    auto* rb = ball.addComponent<Rigidbody>();
    rb->setMass(0.2f);
    rb->setUseGravity(false);
    // Slower than the fixture's throws: the 2 m take at most a third of a second, so the hit falls
    // within the 0.5 s wait.
    rb->setVelocity({6, 0, 0});
    ball.addComponent<SphereCollider>(0.1f);
    f.tw.seconds(0.5f);
    f.tw.scene().destroy(&ball);
    ASSERT_TRUE(ragdoll->bIsRagdoll);
    EXPECT_FALSE(ragdoll->myCollider->enabled());
    f.tw.seconds(2.0f);
    EXPECT_LT(torso.position().y, 1.0f) << "the torso lies on the ground";
    // The fall belongs to the model alone. The soldier's own body and capsule keep standing, so
    // the model has a place to come back to.
    EXPECT_LT(Vec3::distance(f.position(), standing), 0.2f) << "the walking body stays on its feet";
    EXPECT_TRUE(f.capsule().enabled());
    // 0.5 + 2.0 + 8.5 = 11.0 s since the throw, past the stand-up, which is due by about 0.33 +
    // 10.5 = 10.83 s.
    f.tw.seconds(8.5f);
    EXPECT_FALSE(ragdoll->bIsRagdoll);
    EXPECT_TRUE(ragdoll->myCollider->enabled());
    EXPECT_LT(Vec3::distance(torso.localPosition(), torsoAt), 1e-4f);
    EXPECT_EQ(soldier.getComponent<ThirdPersonUserControl>()->currentHealth, 100) << "the ball hurt nobody";
}

// What an enemy soldier leaves: the dead-or-alive switch on a real model, dead from the start.
TEST(rigdollTest, TheCorpseOfASoldierCollapses) {
    SoldierField f;
    GameObject* corpse = f.tw.scene().instantiate(*Templates::find(content::effects::SoldierCorpse), {0, 0, 0});
    ASSERT_NE(corpse, nullptr);
    // No test code sets death here: the template carries it, and two frames are enough for the
    // switch to act.
    f.tw.frames(2);
    rigdollTest* dead = corpse->getComponentInChildren<rigdollTest>();
    ASSERT_NE(dead, nullptr);
    EXPECT_FLOAT_EQ(dead->PlayerCollider->height(), 0);
    EXPECT_FALSE(dead->playerAnim->enabled());
    // Asserted before the loops, which would prove nothing on an empty list.
    ASSERT_EQ(dead->kinimatic.size(), 3u);
    for (const Ref<Rigidbody>& limb : dead->kinimatic) EXPECT_FALSE(limb->isKinematic());
    for (const Ref<Collider>& c : dead->jointsColliders) EXPECT_FALSE(c->isTrigger());
    f.tw.seconds(2.0f);
    float highest = 0;
    // Takes the highest limb, so a single one left hanging in the air fails the check.
    for (const Ref<Rigidbody>& limb : dead->kinimatic) highest = std::max(highest, limb->transform().position().y);
    EXPECT_LT(highest, 0.6f) << "every limb on the ground";
}
