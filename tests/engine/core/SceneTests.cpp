/*
 * Checks what a scene and its world do over time: tag searches, scene changes, background loading,
 * random ranges, subsystems created late, and pooled objects. Most tests step a TestWorld by
 * frames and look at the state before and after, since loads and removals take effect only when a
 * frame ends. LifecycleProbe components write their callbacks into a journal vector that the test
 * owns. The journal is declared before the TestWorld, so it outlives the probes that write to it,
 * and it is cleared just before the step under test.
 */
#include <gtest/gtest.h>

#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

TEST(Scene, FindByTagSkipsInactiveAndKeepsCreationOrder) {
    TestWorld w;
    w.load([](Scene& s) {
        for (int i = 0; i < 5; ++i) {
            GameObject& o = s.createObject("o" + std::to_string(i));
            // Gives o0, o2 and o4 the tag "Enemy" and the odd ones "Other".
            o.setTag(i % 2 == 0 ? "Enemy" : "Other");
        }
    });
    auto all = w.scene().findAllWithTag("Enemy");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "o0");
    EXPECT_EQ(all[2]->name(), "o4");
    all[0]->setActive(false);
    EXPECT_EQ(w.scene().findWithTag("Enemy")->name(), "o2");
    // Retagging keeps creation order, not tagging order.
    w.scene().find("o1")->setTag("Enemy");
    // The active enemies are now o1, o2 and o4; o0 is still switched off, so the count stays at
    // three.
    all = w.scene().findAllWithTag("Enemy");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "o1");
}

TEST(SceneManager, LoadHappensAtEndOfFrameAndOldObjectsAreDestroyed) {
    std::vector<std::string> j;
    BuildList::set(90, "first", [&](Scene& s) { s.createObject("a").addComponent<LifecycleProbe>("first", j); });
    BuildList::set(91, "second", [&](Scene& s) { s.createObject("b").addComponent<LifecycleProbe>("second", j); });
    TestWorld w;
    ASSERT_TRUE(w.world().loadSceneNow(90));
    w.frame();
    // Drops what the first scene logged while starting, so the checks below see only the frame of
    // the change.
    j.clear();
    EXPECT_TRUE(w.world().loadScene("second"));
    EXPECT_TRUE(w.world().sceneLoadPending());
    EXPECT_EQ(w.scene().buildIndex(), 90) << "nothing changes before the end of the frame";
    w.frame();
    EXPECT_EQ(w.scene().buildIndex(), 91);
    EXPECT_FALSE(w.world().sceneLoadPending());
    // The old scene still gets its update in the frame that replaces it, and is destroyed after
    // that.
    EXPECT_NE(std::find(j.begin(), j.end(), "first.update"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "first.onDestroy"), j.end());
    // The new object is enabled within the same frame but not yet started or updated, so onEnable
    // is the last entry.
    EXPECT_EQ(j.back(), "second.onEnable");
    LogCapture log;
    // Index 57 has no scene behind it: the request is refused at once and the log names the index.
    EXPECT_FALSE(w.world().loadScene(57));
    EXPECT_TRUE(log.contains("57"));
}

TEST(SceneManager, BackgroundLoadWaitsAtNinetyPercentUntilAllowed) {
    BuildList::set(92, "async target", [](Scene& s) { s.createObject("loaded"); });
    TestWorld w;
    w.load([](Scene&) {});
    auto op = w.world().loadSceneAsync(92);
    ASSERT_TRUE(op);
    // Must be cleared before the next frame runs, or the load could finish and switch scenes by
    // itself.
    op->allowSceneActivation = false;
    w.frames(10);
    // Ten frames do not move it past 0.9; the last tenth stands for the activation, which has not
    // been allowed yet.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(w.scene().find("loaded"), nullptr);
    op->allowSceneActivation = true;
    w.frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(w.scene().find("loaded"), nullptr);
}

TEST(Random, RangesAndSeeding) {
    TestWorld w;
    Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::range(0, 4));
    Random::seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::range(0, 4), first[static_cast<std::size_t>(i)]);
    bool sawZero = false, sawThree = false;
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 4);
        sawZero |= v == 0;
        sawThree |= v == 3;
    }
    // The int range excludes its upper end, so 3 is the largest value that range(0, 4) can give.
    // Both ends must turn up in the 50 draws, and the fixed seed makes the outcome repeatable.
    EXPECT_TRUE(sawZero && sawThree);
    // An empty or reversed int range gives back its first argument instead of failing.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        float f = Random::range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

namespace {
struct LateSystem : Subsystem {
    explicit LateSystem(World&) {}
    int frames = 0;
    void beginFrame() override { ++frames; }
};
// Creates another world subsystem from inside its own hook.
struct EagerSystem : Subsystem {
    explicit EagerSystem(World& w) : world(&w) {}
    World* world;
    // Creates the system on the first call; later calls find the existing one, or its frame count
    // would not add up.
    void beginFrame() override { world->system<LateSystem>(); }
};
} // namespace

TEST(World, ASubsystemCreatedInsideAHookJoinsAtTheNextHook) {
    TestWorld w;
    w.world().system<EagerSystem>();
    w.frames(3);
    ASSERT_NE(w.world().findSystem<LateSystem>(), nullptr);
    // Created during beginFrame of frame 1, it misses that hook and counts only frames 2 and 3.
    EXPECT_EQ(w.world().findSystem<LateSystem>()->frames, 2);
}

namespace {

// A pooled effect: the probe on its root and a child below it.
const Template* probeEffect(std::vector<std::string>& j) {
    // The builder keeps a reference to the journal, so the template may be used only while that
    // vector lives.
    return Templates::add("pooled probe", [&j](GameObject& root) {
        root.addComponent<LifecycleProbe>("fx", j);
        root.scene().createObject("spark", &root.transform()).addComponent<LifecycleProbe>("spark", j);
    });
}

// The journal without the callbacks of every frame.
std::vector<std::string> lifecycleOnly(std::vector<std::string> j) {
    // Works on the copy taken as parameter, so the caller's journal stays complete.
    std::erase_if(j, [](const std::string& s) {
        for (const char* each : {".fixedUpdate", ".update", ".lateUpdate", ".onGUI"})
            if (s.ends_with(each)) return true;
        return false;
    });
    return j;
}

} // namespace

TEST(ObjectPool, ARemovedObjectComesBackAndStartsAgainInsteadOfANewOne) {
    std::vector<std::string> j;
    TestWorld w;
    w.load([](Scene&) {});
    const Template* t = probeEffect(j);
    GameObject& holder = w.object("holder");
    Ref<GameObject> first = w.scene().instantiatePooled(*t, Vec3(1, 0, 0), Quat::identity());
    // Hung under another object so that the check for a null parent below proves that pooling
    // detaches it.
    first->transform().setParent(&holder.transform(), true);
    w.frame();
    const std::size_t objects = w.scene().objects().size();
    j.clear();

    w.scene().destroy(first.get());
    EXPECT_TRUE(first->isDestroyed()) << "removed as far as the game can tell until the frame ends";
    w.frame();
    ASSERT_TRUE(first) << "kept for its next use";
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(first->isDestroyed());
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_EQ(w.scene().pooledCount(*t), 1u);
    // Both objects are disabled first, root before child, and only then told that they are pooled.
    EXPECT_EQ(lifecycleOnly(j), (std::vector<std::string>{"fx.onDisable", "spark.onDisable", "fx.onPooled", "spark.onPooled"}))
        << "no onDestroy";
    j.clear();

    GameObject* again = w.scene().instantiatePooled(*t, Vec3(5, 0, 0), Quat::identity());
    EXPECT_EQ(again, first.get());
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(w.scene().pooledCount(*t), 0u);
    w.frame();
    // onReuse comes before onEnable, so a component can reset itself before it becomes active, and
    // start runs a second time.
    EXPECT_EQ(lifecycleOnly(j), (std::vector<std::string>{"fx.onReuse", "spark.onReuse", "fx.onEnable", "spark.onEnable",
                                                          "fx.start", "spark.start"}))
        << "no awake";
    EXPECT_EQ(w.scene().objects().size(), objects) << "nothing new was built";

    // A second one while the first is out comes new.
    GameObject* second = w.scene().instantiatePooled(*t, Vec3(), Quat::identity());
    // The pool is empty while the first object is in use, so this call has to build.
    EXPECT_NE(second, first.get());
}

TEST(ObjectPool, RemovedWithItsParentInThePoolOrWithTheSceneItGoesForGood) {
    std::vector<std::string> j;
    TestWorld w;
    w.load([](Scene&) {});
    const Template* t = probeEffect(j);
    Scene& s = w.scene();
    // Puts a pooled effect under a parent, removes the parent and, if asked, the effect before it.
    // The returned Ref tests false once the object is really gone.
    auto underParent = [&](bool removeItToo) {
        GameObject& parent = w.object("parent");
        Ref<GameObject> fx = s.instantiatePooled(*t, Vec3(), Quat::identity());
        fx->transform().setParent(&parent.transform(), true);
        w.frame();
        if (removeItToo) s.destroy(fx.get());
        s.destroy(&parent);
        w.frame();
        return fx;
    };
    EXPECT_FALSE(underParent(false));
    EXPECT_FALSE(underParent(true)) << "its own removal in the same frame does not save it from its parent's";
    EXPECT_EQ(s.pooledCount(*t), 0u);

    // A delayed removal returns it once; removed while it waits in the pool, it goes.
    Ref<GameObject> fx = s.instantiatePooled(*t, Vec3(), Quat::identity());
    s.destroy(fx.get(), 0.5f);
    w.seconds(0.6f);
    ASSERT_TRUE(fx);
    EXPECT_EQ(s.pooledCount(*t), 1u);
    // Runs well past the delay again to show that the timed removal does not fire twice: a second
    // one would take the waiting object out of the pool.
    w.seconds(1.0f);
    EXPECT_EQ(s.pooledCount(*t), 1u);
    // The object already waits in the pool, so this removal is final instead of returning it
    // again.
    s.destroy(fx.get());
    w.frame();
    EXPECT_FALSE(fx);
    EXPECT_EQ(s.pooledCount(*t), 0u);

    // The scene's end removes what waits in the pool and what is out.
    Ref<GameObject> out = s.instantiatePooled(*t, Vec3(), Quat::identity());
    Ref<GameObject> waiting = s.instantiatePooled(*t, Vec3(), Quat::identity());
    s.destroy(waiting.get());
    w.frame();
    // Makes sure that it is alive in the pool, so that the empty Ref below can only come from the
    // scene's end.
    ASSERT_TRUE(waiting);
    w.load([](Scene&) {});
    EXPECT_FALSE(out);
    EXPECT_FALSE(waiting);
}
