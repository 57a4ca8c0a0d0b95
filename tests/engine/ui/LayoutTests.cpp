// The vertical layout group: entries stacked from the top of their container.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/support/TestWorld.h"

using namespace kv;

namespace {

// Builds a 200 by 300 list centred on (400, 300) with three entries of different heights. The
// tests change the group or its children, run a frame so the layout is applied, then read world
// rects.
class VerticalLayout : public ::testing::Test {
protected:
    void SetUp() override {
        tw.load([&](Scene& s) {
            GameObject& box = s.createObject("List");
            box.addComponent<RectTransform>()->setSizeDelta({200, 300});
            box.transform().setPosition({400, 300, 0});
            group = box.addComponent<VerticalLayoutGroup>();
            group->spacing = 5;
            group->padding.top = 10;
            for (float h : {20.0f, 40.0f, 30.0f}) {
                GameObject& c = s.createObject("Entry", &box.transform());
                c.addComponent<RectTransform>()->setSizeDelta({180, h});
                entries.push_back(&c);
            }
        });
    }
    static Rect at(GameObject* o) { return o->getComponent<RectTransform>()->worldRect(); }
    float top() { return at(&group->gameObject()).yMax(); }
    test::TestWorld tw;
    VerticalLayoutGroup* group = nullptr;
    // Kept in creation order, which is also the stacking order from the top down.
    std::vector<GameObject*> entries;
};

TEST_F(VerticalLayout, StacksChildrenFromTheTopWithPaddingAndSpacing) {
    tw.frame();
    // With the container's top at 450, the entries span 440 to 420, 415 to 375 and 370 to 340.
    EXPECT_FLOAT_EQ(at(entries[0]).yMax(), top() - 10);
    EXPECT_FLOAT_EQ(at(entries[1]).yMax(), at(entries[0]).yMin() - 5);
    EXPECT_FLOAT_EQ(at(entries[2]).yMax(), at(entries[1]).yMin() - 5);
    EXPECT_FLOAT_EQ(at(entries[2]).height, 30);
    for (GameObject* e : entries) EXPECT_FLOAT_EQ(at(e).x, 300); // on the container's left edge
}

TEST_F(VerticalLayout, SkipsAnInactiveChildAndClosesTheGapOfARemovedOne) {
    tw.frame();
    entries[1]->setActive(false);
    tw.frame();
    // The inactive entry takes neither its height nor its spacing, so one gap of 5 is left between
    // its neighbours.
    EXPECT_FLOAT_EQ(at(entries[2]).yMax(), at(entries[0]).yMin() - 5);
    entries[1]->setActive(true);
    tw.frame();
    EXPECT_FLOAT_EQ(at(entries[2]).yMax(), at(entries[1]).yMin() - 5);
    // entries[0] must not be used after this, as its object is destroyed; the checks below read
    // only the other two.
    tw.scene().destroy(entries[0]);
    tw.frame();
    tw.frame();
    EXPECT_FLOAT_EQ(at(entries[1]).yMax(), top() - 10);
    EXPECT_FLOAT_EQ(at(entries[2]).yMax(), at(entries[1]).yMin() - 5);
}

TEST_F(VerticalLayout, FittedContainerGrowsDownwardToHoldEveryChild) {
    group->fitHeight = true;
    group->padding.bottom = 10;
    // Taken before the layout runs, so the check below shows that growth leaves the top edge where
    // it was.
    const float before = top();
    for (int i = 0; i < 10; ++i)
        tw.scene().createObject("More", &group->transform()).addComponent<RectTransform>()->setSizeDelta({180, 40});
    tw.frame();
    const Rect box = at(&group->gameObject());
    EXPECT_FLOAT_EQ(box.yMax(), before);
    // Thirteen children have twelve gaps between them: 10 + 90 + 400 + 60 + 10 = 570, up from the
    // 300 set at the start.
    EXPECT_FLOAT_EQ(box.height, 10 + 20 + 40 + 30 + 10 * 40 + 12 * 5 + 10);
    for (Transform* t : group->transform().children()) {
        const Rect r = t->gameObject().getComponent<RectTransform>()->worldRect();
        EXPECT_GE(r.yMin(), box.yMin());
        EXPECT_LE(r.yMax(), box.yMax());
    }
}

} // namespace
