// The soldier's weapon mounts and its three ways of picking weapons up.
#include <string>

#include "battle/names.h"
#include "content/BattleContent.h"
#include "content/PickupContent.h"
#include "content/SoldierContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickUpWeapon.h"
#include "pickup/weaponpickplayer.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv::content::pickups {

namespace {

// Gives null when nothing lies at the path, so each result below needs a check before it is
// dereferenced.
GameObject* at(GameObject& root, std::string_view path) {
    Transform* t = root.transform().childAtPath(path);
    return t ? &t->gameObject() : nullptr;
}

} // namespace

// Hangs three independent sets of mounts on a soldier whose body, cameras and HUD already exist,
// since it finds them by path. The HaveWeapon component doubles as the mark that this was done, so
// a second call changes nothing. buildSoldier looks up the two pickup components right after this
// call to list them in CarWeaponBehaviour.
void addWeaponMounts(GameObject& soldierRoot) {
    if (soldierRoot.getComponent<HaveWeapon>()) return; // already mounted
    GameObject* chest = at(soldierRoot, soldier::kChest);
    GameObject* aim = at(soldierRoot, soldier::kAimCamera);
    GameObject* rig = at(soldierRoot, soldier::kCameraRig);
    GameObject* hud = at(soldierRoot, soldier::kHud);
    if (!chest) {
        Log::warning("the soldier '" + soldierRoot.name() + "' has no chest at " + std::string(soldier::kChest) +
                     "; its weapon mounts hang from the root");
        // The offsets below are meant from the chest. With the chest 1.35 m up, Hand sits at 1.35
        // - 0.2 = 1.15 m; hung from the root it lands 0.2 m below the root's origin.
        chest = &soldierRoot;
    }

    // ---- the mounts (after the carry point, so the fixed paths stay put)
    auto* have = soldierRoot.addComponent<HaveWeapon>();
    have->Hand = &chest->createChild("Hand", {0.25f, -0.2f, 0.35f}).transform();
    have->Hand_Heavyweapon = &chest->createChild("Hand_Heavyweapon", {0.25f, 0.0f, 0.25f}).transform();
    have->back_1 = &chest->createChild("back_1", {-0.15f, 0.1f, -0.22f}).transform();
    have->back_2 = &chest->createChild("back_2", {0.15f, 0.1f, -0.22f}).transform();
    // Only the chest has a fallback: either camera may be null here and is handed on as it is.
    have->CAM1 = aim;
    have->CAM2 = rig;
    // The control must already be on the root, or it never receives this record.
    if (auto* control = soldierRoot.getComponent<ThirdPersonUserControl>()) control->_haveWeapon = have;

    // ---- "PWeapon" weapons: the same hands and back
    auto* byKind = soldierRoot.addComponent<weaponpickplayer>();
    // These are the very transforms made above, not copies, so the HaveWeapon mounts have to be
    // filled in first.
    byKind->PlayerHand = have->Hand;
    byKind->back_man_1 = have->back_1;
    byKind->back_man_2 = have->back_2;
    byKind->CAM1 = aim;
    byKind->CAM2 = rig;
    // The templates must be registered by now, as find gives null for an unknown name. The list
    // keeps the order of kItemButtons.
    for (const char* name : kItemButtons) byKind->PickButtonPrefab.push_back(Templates::find(name));

    // ---- "CanGrab" weapons: a hand of their own, so the two records never share a weapon
    GameObject& grabHand = chest->createChild("Grab Hand", {0.25f, -0.2f, 0.35f});
    // Children of the grab hand, so both follow it when it moves.
    GameObject& front = grabHand.createChild("Front");
    GameObject& equip = grabHand.createChild("Equip Position");
    GameObject& grabBack = chest->createChild("Grab Back", {0, 0.1f, -0.25f});
    auto* byLook = soldierRoot.addComponent<PickUpWeapon>();
    byLook->Hand = &grabHand.transform();
    byLook->Front = &front.transform();
    byLook->Back = &grabBack.transform();
    byLook->equipPosition = &equip.transform();
    // Without a weapon the third-person view is on; with one, the aiming camera.
    byLook->CAM1 = rig;
    byLook->CAM2 = aim;
    // Added after the camera's existing children, so their indices stay the same.
    if (aim) byLook->camera = &aim->createChild("Scope Mount").transform();
    if (hud) {
        GameObject& buttons = hud->createChild("Grab Buttons");
        auto* r = buttons.addComponent<RectTransform>();
        r->setAnchors({0, 0}, {1, 1});
        // Pick and Drop get no target here, unlike Back and Scope, which name a method on byLook.
        Button& pick = button(buttons, "Grab", "Pick", {1040, 260});
        Button& drop = button(buttons, "Let Go", "Drop", {1040, 190});
        Button& back = button(buttons, "To Back", "Back", {1040, 120}, byLook, "back");
        Button& snip = button(buttons, "Sniper", "Scope", {830, 260}, byLook, "snipa");
        (void)back;
        byLook->pickkk = &pick.gameObject();
        byLook->pickk = &pick;
        byLook->droppp = &drop.gameObject();
        byLook->dropp = &drop;
        byLook->snipB = &snip.gameObject();
        // Back is left active; the other three start hidden.
        pick.gameObject().setActive(false);
        drop.gameObject().setActive(false);
        snip.gameObject().setActive(false);
    }
}

} // namespace kv::content::pickups
