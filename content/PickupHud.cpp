// The battle interface's pickup slots and the inventory panel.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "content/BattleContent.h"
#include "content/PickupContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "pickup/CloseEmptyItemInventory.h"
#include "pickup/DropDrag.h"
#include "pickup/Inventory.h"
#include "pickup/PickupCommon.h"
#include "pickup/ItemSlot.h"
#include "pickup/activate.h"
#include "pickup/interactable.h"

namespace kv::content::pickups {

namespace {

// The child at `index`, making empty place holders up to it when the parent has fewer.
GameObject& childAt(GameObject& parent, int index, const std::string& name) {
    Transform& t = parent.transform();
    // Each pass adds one child at the end, so the count climbs until `index` exists. With two
    // children and index 4 it makes "Slot 2", "Slot 3" and then the one called `name`. A child
    // already at `index` skips the loop and keeps its own name.
    while (t.childCount() <= index) {
        const bool last = t.childCount() == index;
        GameObject& o = parent.scene().createObject(last ? name : "Slot " + std::to_string(t.childCount()), &t);
        o.addComponent<RectTransform>();
    }
    return t.getChild(index)->gameObject();
}

// The object at a child path ("10/0/0/0/0"), making place holders on the way; the last one
// is called `name`. Built from the very paths the pickup components read, so the two agree.
GameObject& slotAt(GameObject& root, std::string_view path, const std::string& name) {
    GameObject* o = &root;
    while (!path.empty()) {
        // Without a slash left, find gives npos and min turns that into the rest of the path.
        // "10/3" first yields 10 with "3" remaining, then 3 with nothing remaining, and that empty
        // rest marks the step that gets `name`. An empty path returns `root` itself.
        const std::size_t cut = std::min(path.find('/'), path.size());
        int index = 0;
        std::from_chars(path.data(), path.data() + cut, index);
        path.remove_prefix(std::min(cut + 1, path.size()));
        o = &childAt(*o, index, path.empty() ? name : "Slot " + std::to_string(index));
    }
    return *o;
}

} // namespace

void addPickupHud(GameObject& ui) {
    slotAt(ui, pickup::kAmmoSlotPath, "Ammo Slot");
    slotAt(ui, pickup::kWeaponSlot1Path, "Weapon Slot 1");
    slotAt(ui, pickup::kWeaponSlot2Path, "Weapon Slot 2");
    GameObject& scope = slotAt(ui, pickup::kScopeImagePath, "Scope Image");
    scope.addComponent<Image>()->sprite = "scope";
    scope.setActive(false);
    slotAt(ui, pickup::kOnePath, "ONE");
    slotAt(ui, pickup::kTwoPath, "Two");
    // Last on purpose: the slots are found by child index, and by now `ui` has at least eleven
    // children. Added earlier to a sparse `ui`, the inventory could take one of the indexes the
    // paths count on.
    addInventoryPanel(ui);
}

void addInventoryPanel(GameObject& parent) {
    GameObject& root = parent.scene().createObject("Inventory", &parent.transform());
    root.addComponent<RectTransform>();
    auto* inv = root.addComponent<Inventory>();
    // The buttons name their handler as a string, so renaming a method of Inventory means changing
    // the text here too.
    Button& open = button(root, "Open Inventory", "Bag", {60, 680}, inv, "OpenInventory");
    inv->OpenButton = &open.gameObject();

    GameObject& panel = widget(root, "Inventory Panel", {640, 360}, {800, 500});
    panel.addComponent<Image>();
    inv->Inventorry = &panel;
    button(panel, "Close Inventory", "Close", {700, 460}, inv, "closeInventory");
    button(panel, "Open Items", "Items", {100, 460}, inv, "OpenItemInventory");
    // The grid: four slots, each snapping an item to its picture.
    for (int i = 0; i < 4; ++i) {
        // Centres run 150, 310, 470, 630; at 140 wide that leaves 20 between neighbours.
        GameObject& slot =
            widget(panel, "Slot " + std::to_string(i), {150.0f + 160.0f * static_cast<float>(i), 300}, {140, 140});
        slot.addComponent<Image>()->sprite = "slot";
        slot.addComponent<ItemSlot>()->ImageRefr = slot.getComponent<RectTransform>();
    }
    GameObject& items = widget(panel, "Item Inventory", {400, 110}, {760, 160});
    items.addComponent<Image>();
    inv->ItemInventorry = &items;
    button(items, "Close Items", "Close", {680, 130}, inv, "CloseItemInventory");
    GameObject& list = widget(items, "Content", {380, 70}, {700, 120});
    // Sits on the root, which stays active, and not on the panel it refers to, which is switched
    // off below.
    auto* closer = root.addComponent<CloseEmptyItemInventory>();
    closer->Contant = &list.transform();
    closer->ItemInventory = &items;
    for (int i = 0; i < 3; ++i) {
        // Gives 80, 210 and 340, so items 110 wide stand 20 apart in the list.
        const float x = 80.0f + 130.0f * static_cast<float>(i);
        GameObject& item = widget(list, "Item " + std::to_string(i), {x, 60}, {110, 110});
        item.addComponent<Image>()->sprite = "item";
        item.addComponent<CanvasGroup>();
        item.addComponent<DropDrag>();
        item.addComponent<interactable>();
    }
    // A first-battle hint, gone once the interface starts.
    GameObject& hint = widget(panel, "Hint", {400, 400}, {400, 40});
    label(hint, "Text", "Drag items onto the slots", {200, 20});
    root.addComponent<activate>()->sr = &hint;
    // Only the panel starts hidden. The root keeps the Inventory component and the "Bag" button
    // active, otherwise there would be nothing to press to open it.
    panel.setActive(false);
}

} // namespace kv::content::pickups
