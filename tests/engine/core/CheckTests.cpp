/*
 * Exercises contract checks in both modes: fatal, where a broken check ends the process, and
 * non-fatal, where it logs and the program goes on. Death tests run their statement in a child
 * process, so the parent keeps its own state and can switch modes afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Its onDestroy makes a successor and removes it: the chain never settles.
class Breeder : public Component {
public:
    void onDestroy() override {
        GameObject& next = scene().createObject("next");
        next.addComponent<Breeder>();
        scene().destroy(&next);
    }
};

// Runs one frame with the object live before marking it; the removals of the second frame then set
// off the endless chain.
void breed(TestWorld& w) {
    w.load([](Scene& s) { s.createObject("first").addComponent<Breeder>(); });
    w.frame();
    w.scene().destroy(w.scene().find("first"));
    w.frame();
}

} // namespace

TEST(ContractCheck, FatalInTestsOneLineOncePerPlaceInRelease) {
    {
        check::FatalChecks tests(true); // as every test runs, whatever the build
        EXPECT_DEATH(KV_CHECK(1 + 1 == 3, "arithmetic"), "contract broken at .*CheckTests.cpp:[0-9]+: arithmetic");
    }

    check::FatalChecks release(false);
    LogCapture log;
    EXPECT_TRUE(KV_CHECK(true, "never written"));
    // KV_CHECK hands back its condition, so a caller can branch on it. With i at 0, 1 and 2 it
    // fails three times at one place.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(KV_CHECK(i < 0, "negative index"));
    EXPECT_EQ(log.count("negative index"), 1) << "one line per place, not per call";
    EXPECT_EQ(log.count("never written"), 0);
}

TEST(ContractCheck, RemovalsThatNeverSettleAreAProgramFault) {
    check::FatalChecks tests(true);
    EXPECT_DEATH(
        {
            TestWorld w;
            breed(w);
        },
        "removals did not settle");

    // A release game finishes the frame; what is left waits for the next one.
    check::setFatal(false);
    LogCapture log;
    TestWorld w;
    breed(w);
    EXPECT_EQ(log.count("removals did not settle"), 1);
    // The first object is gone even though its successors kept the removals from settling.
    EXPECT_EQ(w.scene().find("first"), nullptr);
}

TEST(ContractCheck, GameCodeOutsideAnyWorldIsAProgramFault) {
    check::FatalChecks tests(true);
    EXPECT_DEATH(World::current(), "outside any world");
}
