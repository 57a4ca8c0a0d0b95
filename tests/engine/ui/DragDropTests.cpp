/*
 * Drives the event system with screen positions to check raycasts, drops, taps and drag scaling,
 * then checks how nested rects are laid out. While a drag lasts, DragItem moves by the pointer's
 * delta and its canvas group lets raycasts through, so the drop can reach the Slot beneath, which
 * copies its own position onto the item. The Inventory fixture puts both under one canvas, and its
 * tests read back the receiver, the drop counters and the item's position. The last test uses no
 * canvas or events.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

// An inventory icon: see-through and not blocking while dragged, following the finger in
// canvas units.
class DragItem : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler, public DropHandler {
public:
    Canvas* canvas = nullptr;
    bool stopBlocking = true;
    int drops = 0;
    void onBeginDrag(PointerEventData&) override {
        group()->setAlpha(0.6f);
        // The drop target must be found while this is still false, before onEndDrag restores it.
        // Otherwise the item, itself a DropHandler, is hit first and takes the drop.
        if (stopBlocking) group()->blocksRaycasts = false;
    }
    void onDrag(PointerEventData& e) override {
        RectTransform* rt = getComponent<RectTransform>();
        // The delta is in screen pixels and the anchored position in canvas units: a 100 pixel
        // move at scale 2 adds 50. The canvas pointer must be set before a drag starts.
        rt->setAnchoredPosition(rt->anchoredPosition() + e.delta / canvas->scaleFactor());
    }
    void onEndDrag(PointerEventData&) override {
        group()->setAlpha(1);
        group()->blocksRaycasts = true;
    }
    void onDrop(PointerEventData&) override { ++drops; }
    CanvasGroup* group() { return getComponent<CanvasGroup>(); }
};

// A slot that snaps a dropped item onto itself.
class Slot : public Component, public DropHandler {
public:
    int drops = 0;
    void onDrop(PointerEventData& e) override {
        ++drops;
        // Copying the anchored position lines the two up because item and slot share a parent and
        // anchors. With no dragged object, only the count changes.
        if (GameObject* item = e.pointerDrag.get())
            item->getComponent<RectTransform>()->setAnchoredPosition(getComponent<RectTransform>()->anchoredPosition());
    }
};

struct Inventory : ::testing::Test {
    test::TestWorld tw;
    Canvas* canvas;
    Slot* slot;
    DragItem* item;
    Image* slotImage;

    GameObject& widget(const char* name, Transform& parent, Vec2 at, Vec2 size) {
        GameObject& o = tw.object(name);
        o.transform().setParent(&parent, false);
        auto* rt = o.addComponent<RectTransform>();
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(at);
        return o;
    }

    void SetUp() override {
        GameObject& root = tw.object("canvas");
        canvas = root.addComponent<Canvas>();
        GameObject& s = widget("slot", root.transform(), {-300, 0}, {100, 100});
        slotImage = s.addComponent<Image>();
        slot = s.addComponent<Slot>();
        // Created after the slot, so the item lies above it where the two overlap.
        GameObject& i = widget("item", root.transform(), {0, 0}, {80, 80});
        i.addComponent<Image>();
        i.addComponent<CanvasGroup>();
        item = i.addComponent<DragItem>();
        item->canvas = canvas;
    }
    EventSystem& events() { return tw.world().system<EventSystem>(); }
    Vec2 itemAt() { return item->getComponent<RectTransform>()->anchoredPosition(); }
};

TEST_F(Inventory, CanvasCoversTheScreenSoWidgetsSitAtScreenPixels) {
    // Position (0, 0) is the screen point (960, 540), so the slot's corner is at 960 - 300 - 50 =
    // 610 and 540 - 50 = 490.
    EXPECT_EQ(slot->getComponent<RectTransform>()->worldRect(), Rect(610, 490, 100, 100));
    EXPECT_EQ(events().raycastTop({960, 540}), &item->gameObject());
    EXPECT_EQ(events().raycastTop({660, 540}), &slot->gameObject());
    EXPECT_EQ(events().raycastTop({100, 100}), nullptr);
}

TEST_F(Inventory, ADraggedItemThatStopsBlockingIsDroppedOnTheSlotUnderIt) {
    GameObject* receiver = events().dragAndDrop(item->gameObject(), {960, 540}, {660, 540}, 3);
    EXPECT_EQ(receiver, &slot->gameObject());
    EXPECT_EQ(slot->drops, 1);
    EXPECT_EQ(item->drops, 0);
    EXPECT_EQ(itemAt(), Vec2(-300, 0)); // snapped onto the slot
    EXPECT_EQ(item->group()->alpha(), 1.0f);
    EXPECT_TRUE(item->group()->blocksRaycasts);
}

TEST_F(Inventory, AnItemThatKeepsBlockingCatchesItsOwnDrop) {
    item->stopBlocking = false;
    GameObject* receiver = events().dragAndDrop(item->gameObject(), {960, 540}, {660, 540}, 3);
    // The drag covers 660 - 960 = -300, which is also the slot's position, so the receiver and the
    // counters tell this case from a snap, not the position.
    EXPECT_EQ(receiver, &item->gameObject());
    EXPECT_EQ(slot->drops, 0);
    EXPECT_EQ(itemAt(), Vec2(-300, 0)); // where the finger left it
}

TEST_F(Inventory, NonBlockingGroupsAndNonTargetImagesAreSkippedByTheRaycast) {
    item->group()->blocksRaycasts = false;
    EXPECT_EQ(events().raycastTop({960, 540}), nullptr);
    slotImage->raycastTarget = false;
    // The end point is inside the slot's span of 610 to 710, but its image is no target, so
    // nothing receives the drop and the item stays at 700 - 960 = -260.
    GameObject* receiver = events().dragAndDrop(item->gameObject(), {960, 540}, {700, 540});
    EXPECT_EQ(receiver, nullptr);
    EXPECT_EQ(itemAt(), Vec2(-260, 0));
    // onEndDrag runs even when nothing took the drop.
    EXPECT_EQ(item->group()->alpha(), 1.0f);
    // A group above the slot that does not block hides the slot too.
    slotImage->raycastTarget = true;
    // The item blocks again after the drag and now spans x 660 to 740, so x 620 touches the slot
    // alone.
    EXPECT_EQ(events().raycastTop({620, 540}), &slot->gameObject());
    canvas->gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(events().raycastTop({620, 540}), nullptr);
}

TEST_F(Inventory, DragDeltaIsDividedByTheCanvasScale) {
    canvas->setScaleFactor(2);
    events().beginDrag(item->gameObject(), {960, 540});
    events().drag(item->gameObject(), {100, 0});
    events().endDrag(item->gameObject());
    EXPECT_EQ(itemAt(), Vec2(50, 0));
    // 50 canvas units at scale 2 are 100 screen pixels: the icon stays under the finger.
    EXPECT_EQ(item->getComponent<RectTransform>()->worldRect().center(), Vec2(1060, 540));
}

TEST_F(Inventory, TapClicksTheTopmostButton) {
    auto* b = item->gameObject().addComponent<Button>();
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    EXPECT_EQ(events().tap({965, 545}), &item->gameObject());
    EXPECT_EQ(events().tap({100, 100}), nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST(RectTransformLayout, OffsetsAnchorsAndLocalPositionStayInStep) {
    test::TestWorld tw;
    GameObject& parent = tw.object("button");
    auto* prt = parent.addComponent<RectTransform>();
    prt->setSizeDelta({200, 100});
    GameObject& mark = tw.object("check mark");
    mark.transform().setParent(&parent.transform(), false);
    auto* rt = mark.addComponent<RectTransform>();
    rt->setAnchors({0, 0}, {1, 1});
    rt->setOffsetMin({0, 0});
    rt->setOffsetMax({-90, -60});
    // The mark fills the button less 90 units on the right and 60 at the top.
    EXPECT_EQ(rt->rect().size(), Vec2(110, 40));
    EXPECT_EQ(rt->offsetMin(), Vec2(0, 0));
    EXPECT_EQ(rt->offsetMax(), Vec2(-90, -60));
    // The button is centred on the origin, so its lower left corner is (-100, -50), and a zero
    // minimum offset puts the mark's corner there too.
    EXPECT_EQ(rt->worldRect(), Rect(-100, -50, 110, 40));

    // Moving through the Transform moves the anchored position, and the other way round.
    mark.transform().setLocalPosition({-40, -20, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-40, -20));
    // (-45, -30) is midway between the offsets (0, 0) and (-90, -60), so this also brings back the
    // offsets checked after the resize.
    rt->setAnchoredPosition({-45, -30});
    EXPECT_EQ(mark.transform().localPosition(), Vec3(-45, -30, 0));

    // Growing the parent keeps the child's offsets, not its local position.
    prt->setSizeDelta({400, 100});
    EXPECT_EQ(rt->offsetMax(), Vec2(-90, -60));
    EXPECT_EQ(rt->rect().size(), Vec2(310, 40));
    EXPECT_EQ(rt->worldRect(), Rect(-200, -50, 310, 40));
}

} // namespace
} // namespace kv
