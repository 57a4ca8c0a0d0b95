/*
 * Drives small scenes frame by frame and checks when callbacks, messages, removals and coroutines
 * take effect. Probe components write to journals or counters, which the tests compare with the
 * expected order or number. Objects built in load() awake there, start in their first enabled
 * frame, and leave at the end of a frame once destroy() has marked them and any delay has passed.
 * Several tests use a step of 0.125 s, which is exact in binary, so that due times fall on a known
 * frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Messages.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Gives -1 for a missing entry, which compares less than any real position.
int indexOf(const std::vector<std::string>& j, const std::string& s) {
    auto it = std::find(j.begin(), j.end(), s);
    return it == j.end() ? -1 : static_cast<int>(it - j.begin());
}

} // namespace

TEST(FrameLoop, CallbackOrderWithinAFrame) {
    std::vector<std::string> j; // outlives the world, whose teardown still reports
    TestWorld w(0.02f);         // one fixed step per frame
    w.load([&](Scene& s) { s.createObject("a").addComponent<LifecycleProbe>("a", j); });
    w.frame();
    std::vector<std::string> expected{"a.awake", "a.onEnable", "a.start", "a.fixedUpdate", "a.update", "a.lateUpdate", "a.onGUI"};
    EXPECT_EQ(j, expected);
    // Drops the first frame's entries, so the next comparison shows that awake, onEnable and start
    // do not run again.
    j.clear();
    w.frame();
    expected = {"a.fixedUpdate", "a.update", "a.lateUpdate", "a.onGUI"};
    EXPECT_EQ(j, expected);
}

TEST(FrameLoop, EveryObjectAwakesBeforeAnyStarts) {
    std::vector<std::string> j;
    TestWorld w;
    w.load([&](Scene& s) {
        s.createObject("a").addComponent<LifecycleProbe>("a", j);
        s.createObject("b").addComponent<LifecycleProbe>("b", j);
    });
    // Awake runs while the scene loads, in content order.
    EXPECT_EQ(indexOf(j, "a.awake"), 0);
    // With a.awake at 0, this and the two later comparisons form a rising chain. It also proves
    // that the later entries exist, since a missing one would be -1 and break it.
    EXPECT_LT(indexOf(j, "a.awake"), indexOf(j, "b.awake"));
    w.frame();
    EXPECT_LT(indexOf(j, "b.awake"), indexOf(j, "a.start"));
    EXPECT_LT(indexOf(j, "a.start"), indexOf(j, "b.start"));
}

namespace {

class StartRecorder : public Component {
    KV_OPERATIONS(StartRecorder)
public:
    std::vector<std::string>* journal = nullptr;
    // Writes through journal without a null test, so the pointer must be set before awake runs.
    void awake() override { journal->push_back("awake"); }
    void start() override { journal->push_back("start"); }
    void Hello() { journal->push_back("Hello"); }
};
// Ties the message name to the method; sendMessage reaches Hello by this string.
void StartRecorder::describe(Operations<StartRecorder>& ops) { ops.message("Hello", &StartRecorder::Hello); }

// Lets the template's builder, which captures nothing, reach the journal of the running test. It
// must point to a live vector whenever the template is instantiated.
std::vector<std::string>* g_journal = nullptr;

} // namespace

TEST(FrameLoop, InstantiateReturnsBeforeStartAndMessagesArriveFirst) {
    std::vector<std::string> j;
    TestWorld w;
    g_journal = &j;
    const Template* t = Templates::add("recorder-test", [](GameObject& root) {
        // The journal is assigned only after addComponent returns, so this relies on awake being
        // held back until the builder has finished.
        root.addComponent<StartRecorder>()->journal = g_journal;
    });
    w.load([](Scene&) {});
    GameObject* o = w.scene().instantiate(*t, Vec3{1, 2, 3});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform().position(), (Vec3{1, 2, 3}));
    // The object has awoken but not started, as start waits for the next frame. A message sent in
    // between is still delivered at once.
    sendMessage(*o, "Hello");
    EXPECT_EQ(j, (std::vector<std::string>{"awake", "Hello"}));
    w.frame();
    EXPECT_EQ(j, (std::vector<std::string>{"awake", "Hello", "start"}));
}

namespace {

class Counter : public Component {
    KV_OPERATIONS(Counter)
public:
    int updates = 0, fixed = 0, starts = 0, hits = 0;
    void start() override { ++starts; }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixed; }
    void Hit() { ++hits; }
};
void Counter::describe(Operations<Counter>& ops) { ops.message("Hit", &Counter::Hit); }

} // namespace

// Three frames pass without start or any update, yet the message arrives. Enabling does not make
// up for lost frames: the next one brings a single start and a single update.
TEST(FrameLoop, DisabledComponentGetsMessagesButNoUpdates) {
    TestWorld w(0.02f);
    Counter* c = nullptr;
    w.load([&](Scene& s) {
        c = s.createObject("o").addComponent<Counter>();
        c->setEnabled(false);
    });
    w.frames(3);
    sendMessage(c->gameObject(), "Hit");
    EXPECT_EQ(c->hits, 1);
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(c->fixed, 0);
    EXPECT_EQ(c->starts, 0);
    c->setEnabled(true);
    w.frame();
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
}

TEST(FrameLoop, RemovalTakesEffectAtEndOfFrameWithOnDestroy) {
    std::vector<std::string> j;
    TestWorld w;
    GameObject* o = nullptr;
    w.load([&](Scene& s) {
        o = &s.createObject("victim");
        o->addComponent<LifecycleProbe>("v", j);
    });
    w.frame();
    // The handle stays valid while the object is only marked, and empties by itself when the
    // object is removed. The raw pointer must not be used after that frame.
    Ref<GameObject> ref(o);
    destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_TRUE(o->isDestroyed());
    EXPECT_EQ(w.scene().find("victim"), nullptr) << "find skips objects marked for removal";
    w.frame();
    EXPECT_FALSE(ref);
    EXPECT_NE(indexOf(j, "v.onDestroy"), -1);
    EXPECT_LT(indexOf(j, "v.onDisable"), indexOf(j, "v.onDestroy"));
}

TEST(FrameLoop, DelayedRemovalKeepsTheEarliestTime) {
    TestWorld w(0.125f);
    GameObject* o = nullptr;
    w.load([&](Scene& s) { o = &s.createObject("o"); });
    Ref<GameObject> ref(o);
    destroy(o, 1.0f);
    destroy(o, 5.0f); // a later request does not postpone
    // Seven steps reach 0.875 s, short of the 1 s request; the eighth reaches it exactly.
    w.frames(7);
    EXPECT_TRUE(ref);
    w.frame();
    EXPECT_FALSE(ref);

    GameObject* p = &w.scene().createObject("p");
    Ref<GameObject> pref(p);
    destroy(p, 5.0f);
    destroy(p, 0.5f); // an earlier request wins
    // The delay counts from the request: p is marked at 1.0 s and due at 1.5 s, so it survives
    // three steps (1.375 s) and goes in the fourth.
    w.frames(3);
    EXPECT_TRUE(pref);
    w.frame();
    EXPECT_FALSE(pref);
}

TEST(FrameLoop, ChildrenGoWithTheirParentAndHandlesEmpty) {
    TestWorld w;
    w.load([](Scene&) {});
    GameObject& parent = w.object("parent");
    GameObject& child = w.object("child");
    child.transform().setParent(&parent.transform());
    Counter* c = child.addComponent<Counter>();
    Ref<Counter> cref(c);
    Ref<Transform> tref(&child.transform());
    // Only the parent is marked; the child, its component and its transform go in the same
    // removal, which empties handles to each of them.
    destroy(&parent);
    w.frame();
    EXPECT_FALSE(cref);
    EXPECT_FALSE(tref);
    EXPECT_TRUE(w.scene().objects().empty());
}

namespace {

class Waiter : public Component {
public:
    std::vector<std::string> log;
    bool unscaled = false;
    Coroutine run() {
        log.push_back("begin");
        // The flag is read once, when the coroutine begins, so it has to be set before start runs.
        if (unscaled) co_await waitUnscaled(1.0f);
        else co_await wait(1.0f);
        log.push_back("after 1s");
        // Waits for a frame and not for a time, so it also resumes while timeScale is 0.
        co_await nextFrame();
        log.push_back("next frame");
    }
    void start() override { startCoroutine(run()); }
};

} // namespace

TEST(Coroutines, RunToFirstWaitThenResumeAfterTheirTime) {
    TestWorld w(0.125f);
    Waiter* c = nullptr;
    w.load([&](Scene& s) { c = s.createObject("o").addComponent<Waiter>(); });
    w.frame(); // starts at t = 0.125, due at 1.125
    EXPECT_EQ(c->log, (std::vector<std::string>{"begin"}));
    // Seven more steps reach 1.0 s, still before 1.125 s. The next step is due exactly, and the
    // one after it ends the coroutine, which then leaves the running count.
    w.frames(7);
    EXPECT_EQ(c->log.size(), 1u);
    w.frame();
    EXPECT_EQ(c->log.size(), 2u);
    w.frame();
    EXPECT_EQ(c->log.size(), 3u);
    EXPECT_EQ(w.scene().runningCoroutines(), 0u);
}

TEST(Coroutines, ScaledWaitsStopAtTimeScaleZeroUnscaledGoOn) {
    struct Case {
        bool unscaled;
        std::size_t expectedSteps;
    };
    for (Case tc : {Case{false, 1u}, Case{true, 3u}}) {
        TestWorld w(0.125f);
        Waiter* c = nullptr;
        w.load([&](Scene& s) {
            c = s.createObject("o").addComponent<Waiter>();
            c->unscaled = tc.unscaled;
        });
        w.frame();
        // The first frame ran at normal scale, so both cases have logged "begin". The scaled wait
        // then never comes due, while the unscaled one passes after 1 s and all three entries
        // appear.
        w.world().time().timeScale = 0.0f;
        w.seconds(3.0f);
        EXPECT_EQ(c->log.size(), tc.expectedSteps) << "unscaled=" << tc.unscaled;
    }
}

TEST(Coroutines, StopWithTheirComponentAndWhenDeactivated) {
    TestWorld w(0.1f);
    w.load([](Scene&) {});
    Waiter* a = w.object("a").addComponent<Waiter>();
    Waiter* b = w.object("b").addComponent<Waiter>();
    w.frame();
    EXPECT_EQ(w.scene().runningCoroutines(), 2u);
    // Removes the component alone, not its object. The coroutine of a ends with its component,
    // that of b with the deactivation below.
    destroy(a);
    b->gameObject().setActive(false);
    w.frame();
    EXPECT_EQ(w.scene().runningCoroutines(), 0u);
    // Two seconds would be enough for the old 1 s wait to end. The single "begin" shows that it
    // was not resumed and that start did not run a second time.
    b->gameObject().setActive(true);
    w.seconds(2.0f);
    EXPECT_EQ(b->log, (std::vector<std::string>{"begin"})) << "a deactivated object's coroutine does not come back";
}

namespace {

class Named : public Component {
    KV_OPERATIONS(Named)
public:
    int ticks = 0;
    // Has no end of its own, so it runs until it is stopped from outside.
    Coroutine Tick() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
};
void Named::describe(Operations<Named>& ops) { ops.message("Tick", &Named::Tick); }

} // namespace

TEST(Coroutines, StartAndStopByName) {
    TestWorld w;
    w.load([](Scene&) {});
    Named* n = w.object().addComponent<Named>();
    EXPECT_TRUE(n->startCoroutine(Name("Tick")));
    EXPECT_FALSE(n->startCoroutine(Name("NoSuchThing")));
    w.frames(3);
    // Starting runs the body up to its first wait, which gives tick 1 at once; three frames add
    // three more.
    EXPECT_EQ(n->ticks, 4);
    n->stopCoroutine(Name("Tick"));
    w.frames(3);
    EXPECT_EQ(n->ticks, 4);
}

TEST(Time, FixedStepsFollowScaledTime) {
    TestWorld w(0.1f);
    Counter* c = nullptr;
    w.load([&](Scene& s) { c = s.createObject("o").addComponent<Counter>(); });
    w.frames(10); // 1 s at 0.02 s per step
    // Each 0.1 s frame holds five fixed steps, so ten frames give 50. The margin of 1 allows for
    // rounding, as neither 0.1 nor 0.02 is exact in binary.
    EXPECT_NEAR(c->fixed, 50, 1);
    w.world().time().timeScale = 0.0f;
    int before = c->fixed;
    w.frames(10);
    EXPECT_EQ(c->fixed, before);
    // Updates follow frames, not scaled time: 10 before the pause and 10 during it.
    EXPECT_EQ(c->updates, 20);
}

namespace {
class Brief : public Component {
public:
    int frames = 1;
    bool finished = false;
    Coroutine run() {
        for (int i = 0; i < frames; ++i) co_await nextFrame();
        finished = true;
    }
    void start() override { startCoroutine(run()); }
};
} // namespace

// The running coroutine sits between two that end sooner, so finished entries are swept on both
// sides of it. After 10 frames only the one with 50 waits is left.
TEST(Coroutines, AFinishedCoroutineBeforeARunningOneIsSweptCleanly) {
    TestWorld w;
    w.load([](Scene& s) {
        s.createObject("short").addComponent<Brief>()->frames = 1;
        s.createObject("long").addComponent<Brief>()->frames = 50;
        s.createObject("mid").addComponent<Brief>()->frames = 3;
    });
    w.frames(10);
    EXPECT_EQ(w.scene().runningCoroutines(), 1u);
    w.frames(50);
    EXPECT_EQ(w.scene().runningCoroutines(), 0u);
    // A count of zero could also mean that the sweep dropped the coroutine; the flag proves that
    // it ran to its end.
    EXPECT_TRUE(w.scene().find("long")->getComponent<Brief>()->finished);
}

namespace {

// Writes its name into a shared journal from the callbacks its class overrides.
class Updater : public Component {
public:
    Updater(std::string name, std::vector<std::string>& j) : name_(std::move(name)), j_(&j) {}
    void update() override { j_->push_back(name_ + ".update"); }

protected:
    std::string name_;
    std::vector<std::string>* j_;
};
// Inherits update and adds lateUpdate, so one component has to be found by both passes.
class LateUpdater : public Updater {
public:
    using Updater::Updater;
    void lateUpdate() override { j_->push_back(name_ + ".lateUpdate"); }
};
// Overrides no callback, so an object holding only this one is not visited by the update pass.
class Quiet : public Component {};

} // namespace

TEST(FrameLoop, PassesVisitTheOverridersInCreationOrderWhenTheyJoinLater) {
    std::vector<std::string> j;
    TestWorld w;
    GameObject *a = nullptr, *b = nullptr;
    w.load([&](Scene& s) {
        a = &s.createObject("a");
        a->addComponent<Quiet>();
        b = &s.createObject("b");
        b->addComponent<Updater>("b", j);
    });
    w.frame();
    EXPECT_EQ(j, std::vector<std::string>{"b.update"});
    // The older object gains an update (through a derived class) and goes first from now on.
    a->addComponent<LateUpdater>("a", j);
    j.clear();
    w.frame();
    // Order follows the creation of the objects, not the time they gained a callback. The late
    // pass begins only after the update pass has gone through both objects.
    EXPECT_EQ(j, (std::vector<std::string>{"a.update", "b.update", "a.lateUpdate"}));
    EXPECT_EQ(w.scene().objectsWith(kUpdateCallback).size(), 2u);
    EXPECT_EQ(w.scene().objectsWith(kGuiCallback).size(), 0u);
}

// Removes objects from the front, middle and back of the list, then compares three views of the
// rest: the object list, the tag lookup and the update pass. Each must keep creation order.
TEST(FrameLoop, RemovingManyKeepsTheOthersInOrderEverywhere) {
    std::vector<std::string> j;
    TestWorld w;
    std::vector<GameObject*> objs;
    w.load([&](Scene& s) {
        for (int i = 0; i < 12; ++i) {
            GameObject& o = s.createObject("o" + std::to_string(i));
            o.setTag(i % 3 == 0 ? "Enemy" : "Player");
            o.addComponent<Updater>(o.name(), j);
            objs.push_back(&o);
        }
    });
    w.frame();
    for (int i : {10, 1, 3, 4, 7}) destroy(objs[static_cast<std::size_t>(i)]); // out of order
    destroy(objs[5], 0.01f);
    // Two frames are far shorter than 0.5 s, so o5 would still be listed if this later request had
    // replaced the first.
    destroy(objs[5], 0.5f); // the earlier time holds
    w.frames(2);
    const std::vector<std::string> kept{"o0", "o2", "o6", "o8", "o9", "o11"};
    std::vector<std::string> names, enemies;
    for (GameObject* o : w.scene().objects()) names.push_back(o->name());
    for (GameObject* o : w.scene().findAllWithTag("Enemy")) enemies.push_back(o->name());
    EXPECT_EQ(names, kept);
    // Tagged at the start were o0, o3, o6 and o9; o3 is among the removed.
    EXPECT_EQ(enemies, (std::vector<std::string>{"o0", "o6", "o9"}));
    j.clear();
    w.frame();
    std::vector<std::string> updates;
    for (const std::string& n : kept) updates.push_back(n + ".update");
    EXPECT_EQ(j, updates);
}
