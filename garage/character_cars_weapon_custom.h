#pragma once
// The garage's customisation screen: every choice of the soldier's look, the vehicle paint and
// the mounted heavy weapon is a button that shows it on the preview, moves the group's check
// mark onto the button and stores it at once. Starting the screen replays the stored choices,
// so the preview and the marks show what was chosen before.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "garage/Paints.h"
#include "garage/SoldierLook.h"

namespace kv {

class RectTransform;
class Transform;

class character_cars_weapon_custom : public Component, public SoldierLook {
    KV_OPERATIONS(character_cars_weapon_custom)
public:
    // Not read: the marks' rectangles carry their offsets.
    float CheckMarkRectTop = 0, CheckMarkRectBottom = 0;
    // One per group: face, headgear, beard items 1-2, sunglasses, body skin, beard item 0,
    // (unused), paint, heavy weapon.
    std::vector<Ref<Transform>> CheckMarks;
    // The rectangles of marks 0-4, 7 and 8 (entries 0-4, 6 and 7).
    std::vector<Ref<RectTransform>> CheckMarksRT;
    std::vector<Ref<Transform>> buttonsitems_1, buttonsitems_2, buttonsitems_3, buttonsitems_4, buttonsitems_5;
    // In the order of the weapon table; the car picker shows and hides the same buttons.
    std::vector<Ref<Transform>> WeaponButtons;
    std::vector<Ref<Transform>> CarsSkinButtons;
    bool twoEyes1 = false; // headgear 11 covers the face
    bool twoEyes2 = false; // headgear 12 covers the face
    std::string Heavygun;

    void start() override;

    void character(int n);
    void headgear(int n);
    void beard(int n);
    void sunglasses(int n);
    void bodySkin(int n);
    // Paint button n passes the paint number it stands for; the mark follows the button.
    void skinButton(int n, int carskin);
    // Heavy weapon by its entry in the weapon table.
    void weapon(int entry);
    // Restore the paint mark and the weapon mark from the store.
    void skin();
    void Weapons();

private:
    template <int N> void characterOp() { character(N); }
    template <int N> void headgearOp() { headgear(N); }
    template <int N> void beardOp() { beard(N); }
    template <int N> void sunglassesOp() { sunglasses(N); }
    template <int N> void bodySkinOp() { bodySkin(N); }
    template <int N> void skinOp(int carskin) { skinButton(N, carskin); }
    template <int N> void weaponOp() { weapon(N); }

    void mark(int group, const std::vector<Ref<Transform>>& buttons, int button);
};

namespace garage {
// The heavy weapons as the screen's buttons offer them: operation, stored "HeavyGun" value,
// entry of `WeaponButtons`.
struct HeavyWeaponButton {
    const char* operation;
    const char* name;
};
inline constexpr HeavyWeaponButton kHeavyWeapons[8] = {
    {"_12", "12.5"}, {"Rajema", "Rajema"}, {"B8V20", "B-8V20"}, {"ZPU_1", "ZPU-1"},
    {"_106", "106"}, {"ZPU_2", "ZPU-2"},   {"ZPU_23", "ZPU-23"}, {"Kornet", "Kornet"},
};
} // namespace garage

} // namespace kv
