/*
 * Exercises the animator from its parameters up to the bones: damped values, layers, state time,
 * clip events, state rules, root motion and the foot goals, with the rig's hand constraint at the
 * end. Parameters scale the playing state's motion, the state's time decides when events fire and
 * feet lift, and the IK pass then adjusts the animated pose before bones follow it. Most tests
 * step the world at 0.02 s, so the expected values can be worked out by hand. Bad names are
 * expected to be reported once and otherwise do no harm.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallbacks.h"
#include "engine/anim/Rig.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

// Runs the same one-second approach at three frame rates, so a damping formula that depends on the
// number of steps and not on the time passed would fail at one of them.
TEST(Animator, DampedFloatApproachesItsTargetAtAnyFrameRate) {
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        test::TestWorld tw;
        auto* a = tw.object("soldier").addComponent<Animator>();
        const float dt = 1.0f / fps;
        float t = 0, last = 0;
        // Negative means that the sample has not been taken yet.
        float atTimeConstant = -1;
        // The small margin absorbs the rounding of the summed steps; without it an extra step
        // could slip in after a full second.
        while (t < 1.0f - 1e-4f) {
            a->setFloat("Forward", 1.0f, 0.1f, dt);
            t += dt;
            float v = a->getFloat("Forward");
            EXPECT_GT(v, last); // rises every step
            EXPECT_LT(v, 1.0f); // never overshoots
            last = v;
            // Takes the value at the first step that reaches 0.1 s: the third at 30 fps, the sixth
            // at 60 and the fifteenth at 144. That last one falls at about 0.104 s, one reason for
            // the wide tolerance below.
            if (atTimeConstant < 0 && t >= 0.1f - 1e-4f) atTimeConstant = v;
        }
        // A first-order lag: about 1 - 1/e after one time constant, settled after ten.
        EXPECT_NEAR(atTimeConstant, 0.6f, 0.05f);
        EXPECT_GT(last, 0.999f);
    }
    test::TestWorld tw;
    auto* a = tw.object("soldier").addComponent<Animator>();
    a->setFloat("Turn", 0.5f, 0.0f, 0.016f); // no damping: at once
    EXPECT_EQ(a->getFloat("Turn"), 0.5f);
    a->setFloat("Turn", 1.0f, 0.1f, 0.0f); // time stands still: unchanged
    EXPECT_EQ(a->getFloat("Turn"), 0.5f);
}

TEST(Animator, BaseLayerWeightIsAlwaysOne) {
    test::TestWorld tw;
    auto* a = tw.object("soldier").addComponent<Animator>();
    // The base layer exists from the start as layer 0, so added layers count from 1 and the total
    // below is 3.
    EXPECT_EQ(a->addLayer("Weapon"), 1);
    EXPECT_EQ(a->addLayer("Crate"), 2);
    LogCapture log;
    a->setLayerWeight(0, 0.0f);
    a->setLayerWeight(1, 1.0f);
    // A weight above one is cut to one, so 7 reads back as 1.
    a->setLayerWeight(2, 7.0f);
    // Layer 3 does not exist. Both writes are dropped, its weight reads as 0, and the two attempts
    // give one log line.
    a->setLayerWeight(3, 1.0f);
    a->setLayerWeight(3, 1.0f);
    EXPECT_EQ(a->getLayerWeight(0), 1.0f);
    EXPECT_EQ(a->getLayerWeight(1), 1.0f);
    EXPECT_EQ(a->getLayerWeight(2), 1.0f);
    EXPECT_EQ(a->getLayerWeight(3), 0.0f);
    EXPECT_EQ(a->layerCount(), 3);
    EXPECT_EQ(a->getLayerIndex("Crate"), 2);
    EXPECT_EQ(log.count("layer 3 does not exist"), 1);
}

TEST(Animator, NormalisedTimeAdvancesWithSpeedAndStateLength) {
    test::TestWorld tw(0.02f);
    auto* a = tw.object("soldier").addComponent<Animator>();
    a->addState(0, {.name = "Grounded", .length = 2.0f});
    a->addState(0, {.name = "Airborne", .length = 0.5f, .speed = 2.0f});
    // One second of a two-second state is half a cycle, 0.5.
    tw.seconds(1.0f);
    AnimatorStateInfo s = a->getCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(s.isName("Grounded"));
    EXPECT_NEAR(s.normalizedTime, 0.5f, 1e-4f);

    a->speed = 0.5f;
    // The animator's own speed halves the rate: 2 s x 0.5 / 2 s adds another 0.5, which makes 1.0.
    tw.seconds(2.0f);
    EXPECT_NEAR(a->getCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f); // keeps counting past one cycle

    a->play("Airborne");
    EXPECT_EQ(a->getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    tw.seconds(0.5f); // 0.5 s x speed 0.5 x state speed 2 / length 0.5
    EXPECT_NEAR(a->getCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);

    // Time must stand still while the component is disabled, so the value stays where it was half
    // a second ago.
    a->setEnabled(false);
    tw.seconds(0.5f);
    EXPECT_NEAR(a->getCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);

    LogCapture log;
    // An unknown state leaves the current one playing and is reported. Asking about a layer that
    // does not exist gives an info with no name.
    a->play("Swimming");
    EXPECT_TRUE(a->getCurrentAnimatorStateInfo(0).isName("Airborne"));
    EXPECT_EQ(log.count("state 'Swimming' does not exist"), 1);
    EXPECT_EQ(a->getCurrentAnimatorStateInfo(5).name, "");
}

// A walk of one second with a step at a quarter and three quarters of its cycle, silent while
// it stands still; a jump that does not loop, landing halfway.
TEST(Animator, ClipEventsCallTheComponentsBesideItOncePerCycleAsTheTimePassesThem) {
    test::TestWorld tw(0.02f);
    GameObject& soldier = tw.object("soldier");
    auto* a = soldier.addComponent<Animator>();
    auto* spy = soldier.addComponent<test::MessageSpy>(std::vector<std::string>{"StepLeft", "StepRight", "Land"});
    a->addFloat("Forward", 1);
    // The events are listed out of order on purpose: they have to be heard by their time in the
    // cycle, not by their place in the list.
    a->addState(0, {.name = "Walk",
                    .velocityScale = Name("Forward"),
                    .events = {{0.75f, Name("StepRight"), 0.1f}, {0.25f, Name("StepLeft"), 0.1f}}});
    a->addState(0, {.name = "Jump", .loop = false, .events = {{0.5f, Name("Land")}}});
    std::vector<std::string> heard;
    // Forgets what was heard before, runs the world and collects the calls in the order they came,
    // so each check sees only its own stretch of time.
    auto listen = [&](float seconds) {
        heard.clear();
        spy->clear();
        tw.seconds(seconds);
        for (const auto& c : spy->calls()) heard.push_back(c.name);
    };
    // Twelve frames end at 0.24, just short of the left step at 0.25; two more reach 0.28 and pass
    // it.
    listen(0.24f);
    EXPECT_TRUE(heard.empty()) << "not before its time";
    listen(0.04f);
    EXPECT_EQ(heard, (std::vector<std::string>{"StepLeft"}));
    listen(1.5f); // 0.28 to 1.78: right, left, right
    EXPECT_EQ(heard, (std::vector<std::string>{"StepRight", "StepLeft", "StepRight"}));

    // 0.05 is below the 0.1 given with each step event, so the steps stay silent although the
    // state's time goes on.
    a->setFloat("Forward", 0.05f);
    listen(2.0f);
    EXPECT_TRUE(heard.empty()) << "a walk standing still makes no steps";
    // The sign does not matter, only the size: at -1 the walk is above the threshold again, and
    // one second passes both steps.
    a->setFloat("Forward", -1);
    listen(1.0f);
    EXPECT_EQ(heard.size(), 2u) << "walking backwards steps too";

    a->play("Jump");
    listen(3.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Land"})) << "a clip that does not loop lands once";

    // A frame far longer than the clip fires each event a few times, not once per cycle.
    a->play("Walk");
    a->setFloat("Forward", 1);
    heard.clear();
    spy->clear();
    // A million seconds in one step would be a million cycles. The animator limits what it calls
    // to four per event, so a long stall cannot flood the receivers.
    a->advance(1e6f);
    EXPECT_EQ(spy->count("StepLeft"), 4);
    EXPECT_EQ(spy->count("StepRight"), 4);
}

TEST(Animator, ClipEventsOfALayerWithoutWeightOrWithoutAReceiver) {
    test::TestWorld tw(0.02f);
    GameObject& soldier = tw.object("soldier");
    auto* a = soldier.addComponent<Animator>();
    auto* spy = soldier.addComponent<test::MessageSpy>(std::vector<std::string>{"Swing"});
    a->addState(0, {.name = "Stand", .events = {{0.5f, Name("Breathe")}}});
    // The layer starts with no weight. Its state still has an event, which must not reach the spy
    // until the weight is raised.
    const int arms = a->addLayer("Arms", 0);
    a->addState(arms, {.name = "Swing Arms", .events = {{0.5f, Name("Swing")}}});
    LogCapture log;
    // Two seconds pass the "Breathe" event twice, at 0.5 and 1.5, and no component takes it; the
    // log still has a single line.
    tw.seconds(2.0f);
    EXPECT_EQ(spy->count("Swing"), 0) << "a layer weighing nothing is not heard";
    EXPECT_EQ(log.count("no component takes the clip event 'Breathe'"), 1) << "reported once";
    // Any weight above zero is enough to be heard; the event is not scaled or dropped at 0.3. The
    // next second passes it once.
    a->setLayerWeight(arms, 0.3f);
    tw.seconds(1.0f);
    EXPECT_EQ(spy->count("Swing"), 1);
}

TEST(Animator, StateRulesPickTheFirstStateWhoseConditionsHold) {
    test::TestWorld tw(0.02f);
    auto* a = tw.object("soldier").addComponent<Animator>();
    a->addBool("OnGround", true);
    a->addBool("Crouch");
    for (const char* s : {"Grounded", "Airborne", "Crouching"}) a->addState(0, {.name = s});
    // Rules are tried in the order they are added. With the soldier off the ground and crouching
    // both rules hold, and "Airborne" wins because it comes first; swapping these lines would
    // change that case.
    a->addStateRule(0, "Airborne", {{Name("OnGround"), false}});
    a->addStateRule(0, "Crouching", {{Name("Crouch"), true}});
    // Used when no rule holds, here on the ground and not crouching.
    a->setFallbackState(0, "Grounded");
    struct Case {
        bool onGround, crouch;
        const char* state;
    };
    for (Case c : {Case{true, false, "Grounded"}, Case{true, true, "Crouching"}, Case{false, true, "Airborne"},
                   Case{false, false, "Airborne"}, Case{true, false, "Grounded"}}) {
        a->setBool("OnGround", c.onGround);
        a->setBool("Crouch", c.crouch);
        tw.frame();
        EXPECT_TRUE(a->getCurrentAnimatorStateInfo(0).isName(c.state)) << c.onGround << c.crouch;
    }
    // The rules are looked at again on every frame and keep choosing the same state. Were it
    // restarted each time, its time would stay near zero instead of passing 0.4.
    tw.seconds(0.5f);
    EXPECT_GT(a->getCurrentAnimatorStateInfo(0).normalizedTime, 0.4f) << "a state already playing is not restarted";
}

TEST(Animator, MissingOrMistypedParametersReadAsZeroAndAreReportedOnce) {
    test::TestWorld tw;
    auto* a = tw.object("soldier").addComponent<Animator>();
    a->addBool("Walk");
    // A curve value belongs to the animation: getFloat reads it like a parameter, but the setFloat
    // below is refused and 0.75 stays.
    a->setCurve("IKLeftFootWeight", 0.75f);
    LogCapture log;
    // The misspelt name is deliberate. It is read twice to show that the answer is zero both times
    // while the log gets one line.
    EXPECT_EQ(a->getFloat("Forwad"), 0.0f);
    EXPECT_EQ(a->getFloat("Forwad"), 0.0f);
    EXPECT_FALSE(a->getBool("inju"));
    // "Walk" was declared as a bool, so the float is not stored and the bool stays false.
    a->setFloat("Walk", 1.0f); // a bool
    a->setFloat("Walk", 1.0f);
    a->setFloat("IKLeftFootWeight", 0.0f); // driven by the animation
    EXPECT_FALSE(a->getBool("Walk"));
    EXPECT_EQ(a->getFloat("IKLeftFootWeight"), 0.75f);
    EXPECT_EQ(log.count("'Forwad' does not exist"), 1);
    EXPECT_EQ(log.count("'inju' does not exist"), 1);
    EXPECT_EQ(log.count("'Walk' is a bool"), 1);
    EXPECT_EQ(log.count("driven by the animation"), 1);

    a->setBool("inju", true); // a first write creates it
    // A trigger reads as true from here until it is reset, since no state in this test uses it up.
    a->setTrigger("Fire");
    EXPECT_TRUE(a->getBool("inju"));
    EXPECT_TRUE(a->getBool("Fire"));
    a->resetTrigger("Fire");
    EXPECT_FALSE(a->getBool("Fire"));
    a->setInteger("Seat", 2);
    EXPECT_EQ(a->getInteger("Seat"), 2);
}

// Takes the root motion itself, as a physics-driven body does.
class BodyMover : public Component, public AnimatorMoveHandler {
public:
    Vec3 taken{};
    // Needs an Animator on the same object. Adding up the movement of each frame gives the whole
    // path, which the test compares with the distance the object would have gone.
    void onAnimatorMove() override { taken += getComponent<Animator>()->deltaPosition(); }
};

TEST(Animator, RootMotionMovesTheObjectUnlessAHandlerTakesIt) {
    test::TestWorld tw(0.02f);
    GameObject& o = tw.object("soldier");
    o.transform().setEulerAngles({0, 90, 0}); // facing +X
    auto* a = o.addComponent<Animator>();
    // The speed is 2 x Forward, so 0.5 gives 1 unit a second, and the yaw is 90 x Turn degrees a
    // second. The velocity is in the object's own space: facing +X, its forward 2 becomes movement
    // along world X.
    a->addState(0, {.name = "Grounded", .rootVelocity = {0, 0, 2}, .velocityScale = "Forward", .rootYawSpeed = 90, .yawScale = "Turn"});
    a->setFloat("Forward", 0.5f);
    a->setFloat("Turn", 0.0f);
    tw.seconds(1.0f);
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(a->deltaPosition().x, 0.02f, 1e-5f);
    EXPECT_NEAR(a->velocity().x, 1.0f, 1e-4f);

    // Turning without walking: a second at 90 degrees a second takes the heading from 90 to 180,
    // so forward is -Z in the last part.
    a->setFloat("Forward", 0.0f);
    a->setFloat("Turn", 1.0f);
    tw.seconds(1.0f);
    EXPECT_NEAR(o.transform().eulerAngles().y, 180.0f, 0.05f);

    // From here the animator only reports the movement and leaves the object alone. The position
    // is compared exactly, while the handler has gathered 2 units along -Z in the second.
    auto* mover = o.addComponent<BodyMover>();
    a->setFloat("Turn", 0.0f);
    a->setFloat("Forward", 1.0f);
    Vec3 before = o.transform().position();
    tw.seconds(1.0f);
    EXPECT_EQ(o.transform().position(), before);
    EXPECT_NEAR(mover->taken.z, -2.0f, 1e-3f); // facing -Z now
}

// Plants the left foot on a step 0.3 above the ground.
class FootPlanter : public Component, public AnimatorIKHandler {
public:
    Vec3 seenBefore{};
    void onAnimatorIK(int) override {
        Animator* a = getComponent<Animator>();
        // The goal is read before it is written, so this holds the animated position of the
        // current frame and not the raised one from the frame before.
        seenBefore = a->getIKPosition(AvatarIKGoal::LeftFoot);
        a->setIKPositionWeight(AvatarIKGoal::LeftFoot, a->getFloat("IKLeftFootWeight"));
        a->setIKPosition(AvatarIKGoal::LeftFoot, seenBefore + Vec3(0, 0.3f, 0));
    }
};

TEST(Animator, IkPassStartsFromTheAnimatedPoseEachFrame) {
    test::TestWorld tw;
    GameObject& o = tw.object("soldier");
    o.transform().setPosition({10, 0, 0});
    auto* a = o.addComponent<Animator>();
    a->setCurve("IKLeftFootWeight", 1.0f);
    // Given in the object's own space: with the soldier at x = 10, the foot is expected at 9.9 in
    // the world.
    a->setAnimatedIKPosition(AvatarIKGoal::LeftFoot, {-0.1f, 0.1f, 0});
    auto* planter = o.addComponent<FootPlanter>();
    // Three frames tell a pose that is reset from one that piles up. If the raised goal carried
    // over, the position seen would climb from 0.1 to 0.4 and 0.7; it has to stay at 0.1, with the
    // goal at 0.4.
    tw.frames(3);
    EXPECT_EQ(planter->seenBefore, Vec3(9.9f, 0.1f, 0)); // not raised three times over
    EXPECT_NEAR(a->getIKPosition(AvatarIKGoal::LeftFoot).y, 0.4f, 1e-5f);
    EXPECT_EQ(a->getIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
    EXPECT_EQ(a->getIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
}

// Bones follow the goals: the walk swings the feet up in turn, standing still they stay down,
// and a goal with weight moves its bone there.
TEST(Animator, BoundFeetSwingInTurnWithTheWalkAndFollowTheirGoals) {
    test::TestWorld tw(0.02f);
    GameObject& o = tw.object("soldier");
    o.transform().setPosition({10, 0, 0});
    auto* a = o.addComponent<Animator>();
    // The object must stay at x = 10 for the fixed foot positions below to hold.
    a->applyRootMotion = false;
    a->addFloat("Forward", 1);
    a->addState(0, {.name = "Walk", .velocityScale = Name("Forward"), .footLift = 0.2f});
    GameObject& left = tw.object("left foot");
    GameObject& right = tw.object("right foot");
    a->setBone(AvatarIKGoal::LeftFoot, &left.transform());
    a->setBone(AvatarIKGoal::RightFoot, &right.transform());
    tw.seconds(0.25f); // the left foot at the top of its swing
    // 0.1 is the foot's height at rest and 0.2 the full lift of the state.
    EXPECT_NEAR(left.transform().position().y, 0.1f + 0.2f, 1e-3f);
    EXPECT_NEAR(left.transform().position().x, 9.9f, 1e-4f);
    EXPECT_NEAR(right.transform().position().y, 0.1f, 1e-4f) << "the other foot stays down";
    tw.seconds(0.5f); // 0.75: the right one's turn
    EXPECT_NEAR(left.transform().position().y, 0.1f, 1e-4f);
    EXPECT_NEAR(right.transform().position().y, 0.3f, 1e-3f);
    a->setFloat("Forward", 0.5f);
    // A whole second is one full cycle, so the right foot is at the top of its swing again. At
    // half the walk its lift is 0.2 x 0.5 = 0.1, which makes 0.2 with the resting height.
    tw.seconds(1.0f);
    EXPECT_NEAR(right.transform().position().y, 0.2f, 1e-3f) << "a slower walk lifts the feet less";
    a->setFloat("Forward", 0);
    // At this point in the cycle the left foot would be at the top, so it being down shows that
    // the lift has gone to zero with the speed.
    tw.seconds(0.5f);
    EXPECT_NEAR(left.transform().position().y, 0.1f, 1e-4f) << "standing, both feet are down";
    EXPECT_NEAR(right.transform().position().y, 0.1f, 1e-4f);

    a->setCurve("IKLeftFootWeight", 1.0f);
    // The handler raises the left goal by 0.3 at full weight, so that foot goes to 0.4; the right
    // goal has no weight and its foot keeps to the animation.
    o.addComponent<FootPlanter>();
    tw.frame();
    EXPECT_NEAR(left.transform().position().y, 0.4f, 1e-4f) << "on the goal the IK pass set";
    EXPECT_NEAR(right.transform().position().y, 0.1f, 1e-4f);
    // Passing null unbinds the bone. The object is then moved by hand to a place the animation
    // would not give, so a leftover binding would show.
    a->setBone(AvatarIKGoal::LeftFoot, nullptr);
    left.transform().setPosition({0, 5, 0});
    tw.frame();
    EXPECT_EQ(left.transform().position(), Vec3(0, 5, 0)) << "an unbound bone is left alone";
}

TEST(TwoBoneIKConstraint, WeightIsScaledByTheRigAbove) {
    test::TestWorld tw;
    GameObject& rigObject = tw.object("rig");
    auto* rig = rigObject.addComponent<Rig>();
    GameObject& hand = tw.object("left hand");
    hand.transform().setParent(&rigObject.transform());
    auto* ik = hand.addComponent<TwoBoneIKConstraint>();
    GameObject& grip = tw.object("grip");
    grip.transform().setPosition({0, 0, 2});
    // Without a target the constraint has no effect and weighs zero, whatever the rig says.
    EXPECT_EQ(ik->effectiveWeight(), 0.0f); // no target
    ik->target = &grip.transform();
    ik->tip = &hand.transform();
    rig->weight = 0.5f;
    EXPECT_EQ(ik->effectiveWeight(), 0.5f);
    // The tip is at the origin and the grip at z = 2, so a weight of 0.5 puts the result halfway,
    // at z = 1. A rig weight of 0 leaves it at the tip's own position.
    EXPECT_EQ(ik->solvedTipPosition(), Vec3(0, 0, 1));
    rig->weight = 0;
    EXPECT_EQ(ik->solvedTipPosition(), Vec3(0, 0, 0));
}

} // namespace
} // namespace kv
