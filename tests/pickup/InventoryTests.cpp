// The inventory grid: items dragged by a finger move in canvas units, snap into the slot they are
// dropped on, stay where they are let go elsewhere, and the item sub-panel closes once empty.
#include "content/BattleContent.h"
#include "content/PickupContent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "pickup/CloseEmptyItemInventory.h"
#include "pickup/Inventory.h"
#include "pickup/ItemSlot.h"
#include "pickup/activate.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Holds a world with nothing but the inventory panel on a canvas of the given scale, with both
// panels already open. The lookups by name dereference what they find, so the object must exist in
// the scene when they are called.
class InventoryScreen {
public:
    explicit InventoryScreen(float scale) {
        tw.load([](Scene& s) { content::pickups::addInventoryPanel(content::canvas(s, "Battle Interface")); });
        tw.scene().find("Battle Interface")->getComponent<Canvas>()->setScaleFactor(scale);
        inventory().OpenInventory();
        inventory().OpenItemInventory();
        tw.frame();
    }
    Inventory& inventory() { return *tw.scene().findObjectOfType<Inventory>(); }
    GameObject& obj(const char* name) { return *tw.scene().find(name); }
    RectTransform& rect(const char* name) { return *obj(name).getComponent<RectTransform>(); }
    // The middle of the element in screen units, used as the finger position. A rect at x = 10
    // that is 100 wide gives 60. Anchored positions are in canvas units instead, so the two differ
    // by the canvas scale.
    Vec2 centre(const char* name) {
        Rect r = rect(name).worldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    CanvasGroup& group(const char* name) { return *obj(name).getComponent<CanvasGroup>(); }
    EventSystem& events() { return tw.world().system<EventSystem>(); }

    TestWorld tw;
};

} // namespace

// The same finger movement runs at two scales: {100, 40} moves the item by {100, 40} at scale 1
// and by {50, 20} at scale 2. A missing division would pass at scale 1 alone.
TEST(InventoryGrid, DragMovesByFingerMovementOverCanvasScale) {
    for (float scale : {1.0f, 2.0f}) {
        InventoryScreen ui(scale);
        const Vec2 start = ui.rect("Item 0").anchoredPosition();
        ui.events().beginDrag(ui.obj("Item 0"), ui.centre("Item 0"));
        EXPECT_FLOAT_EQ(ui.group("Item 0").alpha(), 0.6f);
        EXPECT_FALSE(ui.group("Item 0").blocksRaycasts) << "the slot under the finger gets the drop";
        // The second argument is the finger's movement since the last event, not its position.
        ui.events().drag(ui.obj("Item 0"), {100, 40});
        const Vec2 moved = ui.rect("Item 0").anchoredPosition() - start;
        EXPECT_FLOAT_EQ(moved.x, 100 / scale) << scale;
        EXPECT_FLOAT_EQ(moved.y, 40 / scale) << scale;
        ui.events().endDrag(ui.obj("Item 0"));
        EXPECT_FLOAT_EQ(ui.group("Item 0").alpha(), 1);
        // Without this the item could not be grabbed again after its first drag.
        EXPECT_TRUE(ui.group("Item 0").blocksRaycasts);
    }
}

TEST(InventoryGrid, DropSnapsIntoASlotAndStaysElsewhere) {
    // Scale 2 keeps screen and canvas units apart, so a mix-up of the two shows in the expected
    // numbers below.
    InventoryScreen ui(2);
    GameObject* handled = ui.events().dragAndDrop(ui.obj("Item 0"), ui.centre("Item 0"), ui.centre("Slot 2"), 4);
    EXPECT_EQ(handled, &ui.obj("Slot 2"));
    // The item takes the anchored position of the slot's ImageRefr, so the result does not depend
    // on where inside the slot the finger let go.
    EXPECT_EQ(ui.rect("Item 0").anchoredPosition(),
              ui.obj("Slot 2").getComponent<ItemSlot>()->ImageRefr->anchoredPosition());
    EXPECT_FLOAT_EQ(ui.group("Item 0").alpha(), 1);

    // Let go over the panel, away from any slot: it stays where the finger left it.
    const Vec2 from = ui.centre("Item 1");
    const Vec2 start = ui.rect("Item 1").anchoredPosition();
    // 160 screen units upwards at scale 2 are the 80 canvas units expected below.
    const Vec2 to = from + Vec2{0, 160};
    ui.events().dragAndDrop(ui.obj("Item 1"), from, to, 2);
    const Vec2 moved = ui.rect("Item 1").anchoredPosition() - start;
    EXPECT_FLOAT_EQ(moved.x, 0);
    EXPECT_FLOAT_EQ(moved.y, 80);
    EXPECT_FLOAT_EQ(ui.group("Item 1").alpha(), 1);
    EXPECT_TRUE(ui.group("Item 1").blocksRaycasts);

    // Let go on another item: nothing snaps.
    const Vec2 before = ui.rect("Item 2").anchoredPosition();
    const Vec2 onItem = ui.centre("Item 1");
    // Measured before the drag, because the item's centre moves with it. It is in screen units,
    // hence the division by the scale of 2 in the check.
    const Vec2 shift = onItem - ui.centre("Item 2");
    ui.events().dragAndDrop(ui.obj("Item 2"), ui.centre("Item 2"), onItem, 1);
    EXPECT_EQ(ui.rect("Item 2").anchoredPosition(), before + shift / 2);
}

TEST(InventoryGrid, ItemPanelClosesTheFrameAfterItsLastItemGoes) {
    InventoryScreen ui(1);
    // Taken while the panel is open and kept, so the later checks read the same object after it
    // has closed.
    GameObject& items = ui.obj("Item Inventory");
    ASSERT_TRUE(items.activeSelf());
    ui.tw.scene().destroy(&ui.obj("Item 0"));
    ui.tw.scene().destroy(&ui.obj("Item 1"));
    ui.tw.frame();
    EXPECT_TRUE(items.activeSelf()) << "one item is left";
    ui.tw.scene().destroy(&ui.obj("Item 2"));
    ui.tw.frame();
    EXPECT_TRUE(items.activeSelf()) << "removed at the end of the frame";
    // Closing needs two frames: the first still counts the last item, which is removed only as
    // that frame ends, and the second finds the panel empty and closes it.
    ui.tw.frame();
    EXPECT_FALSE(items.activeSelf());
}

TEST(InventoryGrid, ButtonsOpenAndCloseThePanels) {
    InventoryScreen ui(1);
    Inventory& inv = ui.inventory();
    // The fixture has already called OpenInventory, so these two lines check its effect: the panel
    // and its open button are shown in turn, not together.
    EXPECT_TRUE(inv.Inventorry->activeSelf());
    EXPECT_FALSE(inv.OpenButton->activeSelf());
    inv.closeInventory();
    EXPECT_FALSE(inv.Inventorry->activeSelf());
    EXPECT_TRUE(inv.OpenButton->activeSelf());
    inv.CloseItemInventory();
    // activeSelf is the object's own flag, so the item panel can be checked while the main panel
    // is closed.
    EXPECT_FALSE(inv.ItemInventorry->activeSelf());
    inv.OpenItemInventory();
    EXPECT_TRUE(inv.ItemInventorry->activeSelf());
    auto* hint = ui.tw.scene().findObjectOfType<activate>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->sr->activeSelf()) << "the hint goes when the interface starts";
}
