#pragma once
// A small battlefield for the pickup tests: a ground, the battle interface (tagged "UiControll",
// with the pickup slots), and a soldier with the fixed child layout the pickups rely on and
// the content's weapon mounts. The soldier's body is kinematic so a test puts it where it
// wants; triggers see it at the next physics step. Frames are 1/50 s, one physics step each.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "content/BattleContent.h"
#include "content/Content.h"
#include "content/PickupContent.h"
#include "content/Weapons.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "pickup/AmmoPickUp.h"
#include "pickup/HaveWeapon.h"
#include "pickup/weaponPick.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

inline constexpr const char* kTestSoldier = "pickup test soldier";
inline constexpr float kPickupFrame = 1.0f / 50.0f;

// The soldier's fixed layout: aiming camera 0 (with its shoot spot), third-person camera 2,
// pick panel 3/3 with its list at 0/0/0/0, carry point 5/2/1.
inline void buildTestSoldier(GameObject& root) {
    root.setTag(names::tag::Player);
    root.addComponent<Rigidbody>()->setKinematic(true);
    root.addComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
    auto* a = root.addComponent<Animator>();
    a->addLayer("Weapon", 0);
    a->addLayer("Crate", 0);
    root.addComponent<NetworkView>();
    GameObject& aim = root.createChild("Aiming Camera", {0.35f, 1.6f, 0.3f});
    aim.createChild("Shoot Spot", {0, 0, 0.6f});
    aim.setActive(false);
    root.createChild("Head");
    root.createChild("Camera Rig");
    GameObject& hud = root.createChild("HUD");
    for (const char* n : {"Controls", "Bar", "Spare"}) hud.createChild(n);
    GameObject& panel = hud.createChild("Pick Panel");
    GameObject* list = &panel;
    for (const char* n : {"Scroll View", "Viewport", "List", "Content"}) list = &list->createChild(n);
    panel.setActive(false);
    root.createChild("Detector");
    GameObject& body = root.createChild("Body");
    body.createChild("Name");
    body.createChild("Hips");
    GameObject& chest = body.createChild("Chest", {0, 1.35f, 0});
    chest.createChild("Neck");
    chest.createChild("Carry Point", {0, -0.1f, 0.45f});
    content::pickups::addWeaponMounts(root);
}

inline void registerPickupTestContent() {
    content::registerAll();
    Templates::add(kTestSoldier, buildTestSoldier);
}

// The ground and the battle interface with its pickup slots.
inline void buildPickupField(Scene& s) {
    content::solidBox(s, "Ground", {0, -0.5f, 0}, {200, 1, 200}).setTag(names::tag::Ground);
    GameObject& ui = content::canvas(s, "Battle Interface");
    ui.setTag(names::tag::UiControll);
    content::pickups::addPickupHud(ui);
}

inline GameObject* childAt(GameObject& o, std::string_view path) {
    Transform* t = o.transform().childAtPath(path);
    return t ? &t->gameObject() : nullptr;
}

// Where a weapon or crate is: "hand", "back1", "back2", "carry", "world" or "other".
inline std::string placeOf(const GameObject& item, HaveWeapon& hw) {
    const Transform* p = item.transform().parent();
    if (!p) return "world";
    if (p == hw.Hand.get()) return "hand";
    if (p == hw.back_1.get()) return "back1";
    if (p == hw.back_2.get()) return "back2";
    if (p == hw.transform().childAtPath("5/2/1")) return "carry";
    return "other";
}

class PickupWorld {
public:
    explicit PickupWorld(const std::function<void(Scene&)>& extra = {}) : tw(kPickupFrame), input(tw.world()) {
        Settings::openInMemory();
        Settings::deleteAll();
        registerPickupTestContent();
        tw.load([extra](Scene& s) {
            buildPickupField(s);
            if (extra) extra(s);
        });
        soldier = spawnSoldier({0, 0, -30});
        tw.frames(2);
    }

    GameObject* spawnSoldier(const Vec3& at) { return tw.scene().instantiate(*Templates::find(kTestSoldier), at); }
    GameObject& place(const std::string& templateName, const Vec3& at) {
        const Template* t = Templates::find(templateName);
        EXPECT_NE(t, nullptr) << templateName;
        return *tw.scene().instantiate(*t, at);
    }
    // Puts the soldier at `at` and lets the physics see it there.
    void moveTo(const Vec3& at, GameObject* who = nullptr) {
        (who ? who : soldier)->transform().setPosition(at);
        tw.frames(2);
    }
    // Presses an on-screen button for one frame.
    void tap(const char* button) {
        input.tap(button);
        tw.frame();
        tw.frame();
    }

    HaveWeapon& have(GameObject* who = nullptr) { return *(who ? who : soldier)->getComponent<HaveWeapon>(); }
    float layer(int index) { return soldier->getComponent<Animator>()->getLayerWeight(index); }
    bool aiming() { return have().CAM1->activeSelf(); }
    bool thirdPerson() { return have().CAM2->activeSelf(); }
    GameObject& pickContent() { return *childAt(*soldier, "3/3/0/0/0/0"); }
    Transform& slot(std::string_view path) {
        return *tw.scene().findWithTag(names::tag::UiControll)->transform().childAtPath(path);
    }

    TestWorld tw;
    ScriptedInput input;
    GameObject* soldier = nullptr;
};

// A lying weapon's pickup parts.
inline weaponPick& pickOf(GameObject& weapon) { return *weapon.getComponentInChildren<weaponPick>(true); }
inline Button& pickButton(GameObject& weapon) { return *pickOf(weapon).PickButtonPrefab->getComponent<Button>(); }
inline AmmoPickUp& carryOf(GameObject& crate) { return *crate.getComponentInChildren<AmmoPickUp>(true); }
inline Button& crateButton(GameObject& crate) { return *carryOf(crate).PickButtonPrefab->getComponent<Button>(); }
inline bool weaponOn(GameObject& weapon) { return weapon.getComponent<Weapon>()->enabled(); }

} // namespace kv::test
