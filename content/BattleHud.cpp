// The battle screen's control sets under the object tagged "UiControll".
#include <string>

#include "battle/names.h"
#include "content/BattleContent.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/UiControll.h"

namespace kv::content::hud {

namespace {

// A full-screen panel under `parent`: its children are placed in screen pixels.
GameObject& panel(GameObject& parent, const std::string& name) { return widget(parent, name, {640, 360}, {1280, 720}); }

// An on-screen control: a round picture with its caption.
GameObject& control(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at) {
    Button& b = button(parent, name, caption, at);
    b.gameObject().getComponent<RectTransform>()->setSizeDelta({110, 110});
    b.gameObject().getComponent<Image>()->sprite = "round button";
    return b.gameObject();
}

// Empty places up to `index` under `parent`, then `name` at `index` (the child at `index` when
// it is already there).
GameObject& placeAt(GameObject& parent, int index, const std::string& name) {
    Transform& t = parent.transform();
    while (t.childCount() <= index) {
        const bool last = t.childCount() == index;
        GameObject& o = parent.scene().createObject(last ? name : "Slot " + std::to_string(t.childCount()), &t);
        o.addComponent<RectTransform>();
    }
    return t.getChild(index)->gameObject();
}

} // namespace

void addControlSets(GameObject& ui) {
    auto* hud = ui.addComponent<UiControll>();

    GameObject& onFoot = panel(ui, "Player Controls");
    picture(onFoot, "Joystick", {170, 170});
    control(onFoot, "Fire", "Fire", {1160, 200});
    control(onFoot, "Jump", "Jump", {1160, 330});
    control(onFoot, "Crouch", "Crouch", {1030, 120});
    control(onFoot, "Reload", "Reload", {1030, 250});
    control(onFoot, "Sprint", "Sprint", {330, 80});
    hud->PlayerUi = &onFoot;

    GameObject& shared = panel(ui, "Controls");
    widget(shared, "Look Pad", {900, 420}, {700, 500});
    control(shared, "Camera", "Camera", {1200, 640});

    GameObject& gun = panel(ui, "Weapon Controls");
    control(gun, "Fire", "Fire", {1160, 200});
    control(gun, "Leave Gun", "Leave", {1160, 450});
    hud->weaponUi = &gun;

    GameObject& driving = panel(ui, "Vehicle Panels");
    picture(driving, "Steering", {170, 170});
    control(driving, "Throttle", "Gas", {1160, 150});
    control(driving, "Brake", "Brake", {1030, 110});
    control(driving, "Horn", "Horn", {1160, 300});
    control(driving, "Lights", "Lights", {1030, 260});
    control(driving, "Get Out", "Out", {1160, 450});
    control(driving, "Switch Camera", "Camera", {1030, 410});
    hud->carUi = &driving;
    // The window panel's place; the glass controls fill it.
    hud->GlassButtons = &placeAt(driving, kGlassPanel, "Glass Panel");

    hud->DriveButton = &control(ui, "Drive Button", "Drive", {900, 200});
    hud->CarWeapon = &control(ui, "Car Weapon Button", "Gun", {900, 330});
    hud->Entercar = &control(ui, "Enter Car Button", "Enter", {770, 200});
    hud->Entercar->setActive(false);
    hud->HelalSet = &control(ui, "HelalSet Button", "Stretcher", {770, 330});

    Text& ammo = label(ui, "Ammo Show", "", {1140, 60});
    ammo.gameObject().setTag(names::tag::AmmoShow);
    hud->AmmoShow = &ammo.gameObject();
    Text& caption = label(ui, "Ammo Show Text", "Ammo", {1020, 60});
    caption.gameObject().setTag(names::tag::AmmoShowText);
    hud->AmmoShowText = &caption.gameObject();

    placeAt(ui, kPickupSlots, "Pickup Slots");
}

} // namespace kv::content::hud
