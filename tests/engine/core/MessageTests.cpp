/*
 * Checks how a named message gets from a sender to component methods: which receivers it reaches,
 * in what order, how its argument is converted, and which operations the network route may call.
 * The small components register their methods under string names in describe and record what
 * arrives, either in their own vectors or in the shared list behind g_order. A test builds objects
 * in a TestWorld, points g_order at a local vector if it sends Ping, then compares the returned
 * receiver count and the record. The last test covers static values kept separately per world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

class IntReceiver : public Component {
    KV_OPERATIONS(IntReceiver)
public:
    std::vector<int> got;
    void Take(int v) { got.push_back(v); }
};
void IntReceiver::describe(Operations<IntReceiver>& ops) { ops.message("Take", &IntReceiver::Take); }

// Registers one method as a message and the other as a network operation, so a test can tell the
// two routes apart by what ends up in order.
class FloatReceiver : public Component {
    KV_OPERATIONS(FloatReceiver)
public:
    std::vector<float> got;
    std::vector<std::string> order;
    std::string label;
    void ChangeHealth(float v) {
        got.push_back(v);
        order.push_back(label);
    }
    void Die() { order.push_back(label + ".Die"); }
};
void FloatReceiver::describe(Operations<FloatReceiver>& ops) {
    ops.message("ChangeHealth", &FloatReceiver::ChangeHealth);
    ops.network("Die", &FloatReceiver::Die);
}

// Ping in the components below writes through this pointer without a null check, so a test must
// set it before sending. It points to a vector local to that test, which is why each such test
// sets it again.
std::vector<std::string>* g_order = nullptr;

class Labeled : public Component {
    KV_OPERATIONS(Labeled)
public:
    std::string label;
    void Ping() { g_order->push_back(label); }
};
void Labeled::describe(Operations<Labeled>& ops) { ops.message("Ping", &Labeled::Ping); }

class SelfRemover : public Component {
    KV_OPERATIONS(SelfRemover)
public:
    void Ping() {
        g_order->push_back("remover");
        // The new component answers to Ping too, so its label would turn up in the order if
        // delivery walked the live component list.
        gameObject().addComponent<Labeled>()->label = "added during delivery";
        destroy(&gameObject());
    }
};
void SelfRemover::describe(Operations<SelfRemover>& ops) { ops.message("Ping", &SelfRemover::Ping); }

// Deactivates the object `target` (its own, or an ancestor) when pinged.
class Deactivator : public Component {
    KV_OPERATIONS(Deactivator)
public:
    // Must be set before the first Ping, which dereferences it unchecked.
    GameObject* target = nullptr;
    void Ping() {
        g_order->push_back("deactivator");
        target->setActive(false);
    }
};
void Deactivator::describe(Operations<Deactivator>& ops) { ops.message("Ping", &Deactivator::Ping); }

} // namespace

TEST(Messages, FloatToIntTruncatesAndSaturates) {
    struct Case {
        Value arg;
        int expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3. 3.0e10 lies beyond the int
    // maximum of about 2.1e9 and ends at that limit, as infinity does, and NaN becomes 0. A bare
    // C++ cast is undefined for those inputs, so the conversion has to handle them itself.
    const std::vector<Case> cases{
        {2.9f, 2},   {-2.9f, -2}, {7, 7},
        {inf, std::numeric_limits<int>::max()},
        {-inf, std::numeric_limits<int>::min()},
        {std::nanf(""), 0},
        {3.0e10f, std::numeric_limits<int>::max()},
    };
    TestWorld w;
    w.load([](Scene&) {});
    auto* r = w.object().addComponent<IntReceiver>();
    for (const Case& c : cases) sendMessage(r->gameObject(), "Take", c.arg);
    // Stops here on a mismatch, because the loop below indexes got by case number.
    ASSERT_EQ(r->got.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(r->got[i], cases[i].expected) << "case " << i;
}

TEST(Messages, WrongArgumentIsDroppedAndLoggedOnce) {
    TestWorld w;
    w.load([](Scene&) {});
    auto* r = w.object().addComponent<IntReceiver>();
    LogCapture log;
    EXPECT_EQ(sendMessage(r->gameObject(), "Take", Value("text")), 0);
    EXPECT_EQ(sendMessage(r->gameObject(), "Take", Value("text")), 0);
    // A missing argument is refused like a wrong one, and the count below shows that it adds no
    // second line with this text.
    EXPECT_EQ(sendMessage(r->gameObject(), "Take"), 0);
    EXPECT_TRUE(r->got.empty());
    EXPECT_EQ(log.count("cannot take"), 1);
}

TEST(Messages, NoReceiverIsNoErrorAndInactiveObjectsReceiveNothing) {
    TestWorld w;
    w.load([](Scene&) {});
    auto* f = w.object().addComponent<FloatReceiver>();
    LogCapture log;
    EXPECT_EQ(sendMessage(f->gameObject(), "NobodyListens", 1.0f), 0);
    EXPECT_TRUE(log.lines().empty());
    // The component itself stays enabled; it is the object's state that blocks delivery.
    f->gameObject().setActive(false);
    EXPECT_EQ(sendMessage(f->gameObject(), "ChangeHealth", -5.0f), 0);
    EXPECT_TRUE(f->got.empty());
}

TEST(Messages, ReachesEveryComponentEnabledOrNot) {
    TestWorld w;
    w.load([](Scene&) {});
    GameObject& o = w.object();
    auto* a = o.addComponent<FloatReceiver>();
    auto* b = o.addComponent<FloatReceiver>();
    b->setEnabled(false);
    // The int -40 arrives as -40.0f, and the result counts the disabled component as well.
    EXPECT_EQ(sendMessage(o, "ChangeHealth", -40), 2);
    EXPECT_EQ(a->got, (std::vector<float>{-40.0f}));
    EXPECT_EQ(b->got, (std::vector<float>{-40.0f}));
}

TEST(Messages, UpwardsGoesThroughAncestorsNearestFirst) {
    TestWorld w;
    w.load([](Scene&) {});
    std::vector<std::string> order;
    g_order = &order;
    GameObject* prev = nullptr;
    GameObject* leaf = nullptr;
    // Builds a chain in which each new object becomes the child of the one before, so level3 ends
    // up as the leaf and level0 as the root.
    for (int i = 0; i < 4; ++i) {
        GameObject& o = w.object("level" + std::to_string(i));
        o.addComponent<Labeled>()->label = o.name();
        if (prev) o.transform().setParent(&prev->transform());
        prev = leaf = &o;
    }
    EXPECT_EQ(sendMessageUpwards(*leaf, "Ping"), 4);
    EXPECT_EQ(order, (std::vector<std::string>{"level3", "level2", "level1", "level0"}));
}

TEST(Messages, ReceiversAreSnapshottedAndSurviveRemoval) {
    TestWorld w;
    w.load([](Scene&) {});
    std::vector<std::string> order;
    g_order = &order;
    GameObject& o = w.object();
    o.addComponent<SelfRemover>();
    o.addComponent<Labeled>()->label = "second";
    // Two, not three: the component added during delivery is not in the snapshot, while "second"
    // still gets the message although its object has already been marked for destruction.
    EXPECT_EQ(sendMessage(o, "Ping"), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"remover", "second"}));
    // Destruction is completed by the frame, so the object list is checked only after it.
    w.frame();
    EXPECT_TRUE(w.scene().objects().empty());
}

TEST(Messages, AReceiverDeactivatingItsObjectEndsTheDeliveryThere) {
    struct Case {
        const char* name;
        bool upwards;       // sent upwards from a child of the object
        bool deactivateParent;
        std::vector<std::string> order;
    };
    // No case expects "after" or "root". In the third, the child is served first, then the
    // deactivator switches the root off. That makes the middle object inactive through its parent,
    // so "after" is cut off, and the root is skipped when its turn comes.
    const Case cases[] = {
        {"own object", false, false, {"first", "deactivator"}},
        {"an ancestor of the object", false, true, {"first", "deactivator"}},
        {"upwards: the child goes on, the deactivated parent is skipped", true, true, {"child", "deactivator"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.load([](Scene&) {});
        std::vector<std::string> order;
        g_order = &order;
        GameObject& root = w.object("root");
        root.addComponent<Labeled>()->label = "root";
        GameObject& o = w.object("object");
        o.transform().setParent(&root.transform());
        GameObject& child = w.object("child");
        child.transform().setParent(&o.transform());
        child.addComponent<Labeled>()->label = "child";
        if (!c.upwards) o.addComponent<Labeled>()->label = "first";
        o.addComponent<Deactivator>()->target = c.deactivateParent ? &root : &o;
        o.addComponent<Labeled>()->label = "after";
        if (c.upwards) sendMessageUpwards(child, "Ping");
        else sendMessage(o, "Ping");
        EXPECT_EQ(order, c.order);
    }
}

TEST(Messages, OnlyNetworkListedOperationsAreNetworkCallable) {
    TestWorld w;
    w.load([](Scene&) {});
    auto* f = w.object().addComponent<FloatReceiver>();
    f->label = "f";
    Value arg(-10.0f);
    // ChangeHealth is registered with message only, so the network route reports it as not found
    // even though the method exists and the argument fits.
    EXPECT_EQ(invokeNetwork(f->gameObject(), "ChangeHealth", std::span<const Value>(&arg, 1)), CallResult::NotFound);
    EXPECT_TRUE(f->got.empty());
    EXPECT_EQ(invokeNetwork(f->gameObject(), "Die", {}), CallResult::Done);
    EXPECT_EQ(sendMessage(f->gameObject(), "Die"), 0) << "a network-only operation is not a named message";
    EXPECT_EQ(f->order, (std::vector<std::string>{"f.Die"}));
}

TEST(ClassWide, EachWorldHasItsOwnValue) {
    // One static object serves both worlds; the active WorldScope decides whose value is read or
    // written.
    static ClassWide<int> counter{100};
    World a, b;
    {
        WorldScope s(a);
        counter = 5;
    }
    {
        WorldScope s(b);
        // World b still reads the initial 100, although 5 was already stored under a.
        EXPECT_EQ(counter.get(), 100);
        counter = 7;
    }
    WorldScope s(a);
    EXPECT_EQ(counter.get(), 5);
}
