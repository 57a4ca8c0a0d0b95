/*
 * Checks the transform hierarchy: what happens to a pose when the parent changes, how children are
 * looked up by index path, and how switching a parent off affects its children. The objects are
 * built in an empty scene, and results are read back straight after each change, without running a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {
// Turning by 90 degrees leaves small rounding errors, so poses are compared with a tolerance.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transform, SetParentKeepsOrResetsTheWorldPose) {
    TestWorld w;
    w.load([](Scene&) {});
    GameObject& p = w.object("p");
    p.transform().setPosition({10, 0, 0});
    p.transform().setRotation(Quat::euler(0, 90, 0));
    GameObject& c = w.object("c");
    c.transform().setPosition({10, 0, 5});

    c.transform().setParent(&p.transform(), true);
    expectNear(c.transform().position(), {10, 0, 5});
    // The child is 5 m along world +Z from the parent. For a parent turned 90 degrees about Y,
    // that direction is its own -X, hence (-5, 0, 0).
    expectNear(c.transform().localPosition(), {-5, 0, 0});

    c.transform().setParent(nullptr, true);
    // Without a parent the local position is also the world position. Attaching with false then
    // keeps these local numbers and lets the world position change.
    c.transform().setLocalPosition({0, 0, 1});
    c.transform().setParent(&p.transform(), false);
    expectNear(c.transform().localPosition(), {0, 0, 1});
    expectNear(c.transform().position(), {11, 0, 0}); // forward of a parent turned 90 degrees is +X
}

TEST(Transform, ChildPathsByIndex) {
    TestWorld w;
    w.load([](Scene&) {});
    GameObject& root = w.object("root");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(&w.object("k" + std::to_string(i)));
        kids.back()->transform().setParent(&root.transform());
    }
    GameObject& deep = w.object("deep");
    deep.transform().setParent(&kids[3]->transform());
    struct Case {
        const char* path;
        GameObject* expected;
    };
    // Each part of a path is a child index one level further down. An index out of range, a part
    // that is no number, an empty part and an empty path all give null, as does "1/0/0", because
    // k1 has no children.
    for (Case c : {Case{"0", kids[0]}, Case{"3", kids[3]}, Case{"3/0", &deep}, Case{"4", nullptr}, Case{"3/1", nullptr},
                   Case{"-1", nullptr}, Case{"x", nullptr}, Case{"3//0", nullptr}, Case{"", nullptr}, Case{"1/0/0", nullptr}}) {
        Transform* t = root.transform().childAtPath(c.path);
        EXPECT_EQ(t ? &t->gameObject() : nullptr, c.expected) << c.path;
    }
    // The kids vector keeps creation order, so kids[3] is still k3 after the move.
    kids[3]->transform().setSiblingIndex(0);
    EXPECT_EQ(root.transform().getChild(0), &kids[3]->transform());
    EXPECT_EQ(kids[3]->transform().siblingIndex(), 0);
}

TEST(Transform, DeactivatingAParentHidesChildrenFromFind) {
    TestWorld w;
    w.load([](Scene&) {});
    GameObject& p = w.object("p");
    GameObject& c = w.object("c");
    c.setTag("Player");
    c.transform().setParent(&p.transform());
    EXPECT_EQ(w.scene().findWithTag("Player"), &c);
    p.setActive(false);
    EXPECT_FALSE(c.activeInHierarchy());
    // The child's own flag is untouched, which is why switching the parent on again is enough to
    // bring it back.
    EXPECT_TRUE(c.activeSelf());
    EXPECT_EQ(w.scene().findWithTag("Player"), nullptr);
    EXPECT_EQ(w.scene().find("c"), nullptr);
    p.setActive(true);
    EXPECT_EQ(w.scene().findWithTag("Player"), &c);
}
