#pragma once
// The soldier's five appearance groups (face, headgear, beard, sunglasses, body skin) and the
// one routine that shows a choice in each. The garage preview switches the unworn items off so
// the player can choose again; a soldier dressed for battle has them removed.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Material;
class Renderer;

enum class Unworn { Hide, Remove };

struct SoldierLook {
    std::vector<Ref<GameObject>> characters_1items; // head models of the face group
    std::shared_ptr<Material> headMaterial_w, headMaterial_b;
    Ref<Renderer> Head;
    std::vector<Ref<Renderer>> Hands;
    std::shared_ptr<Material> handdMaterial_w, handMaterial_b;
    std::vector<Ref<GameObject>> characters_2items; // 21 headgear items
    std::vector<Ref<GameObject>> characters_3items; // beard: item 0 alone, items 1 and 2 exclusive
    std::vector<Ref<GameObject>> characters_4items; // sunglasses
    Ref<Renderer> BodySkin;
    std::vector<std::shared_ptr<Material>> BodySkinMat;
    std::vector<Ref<Renderer>> capsRenederer;
    std::vector<std::shared_ptr<Material>> capsSkinMat;
    // Beard item 0's toggle: set means the next toggle shows it.
    bool items3_1 = false;

    // Face 1 to 4.
    void wearFace(int n, Unworn how);
    // Headgear 1 to 21, or 22 for none; 11 and 12 cover the face and take beard items 1 and 2
    // off.
    void wearHeadgear(int n, Unworn how);
    // Beard item 0 shown or taken off by the toggle, which then flips.
    void toggleBeardItem0(Unworn how);
    // Beard 2 (item 1), 3 (item 2) or 4 (neither); item 0 is left alone.
    void wearBeard(int n, Unworn how);
    // Sunglasses 1 to 3, or 4 for none.
    void wearSunglasses(int n, Unworn how);
    // Body skin 1 to 5, the headgear recoloured to match.
    void wearBodySkin(int n);
};

namespace look {
// The choice stored under `key` as the garage's start reads it: the decimal "1" … `last`,
// `fallback` when the key is absent, and 0 (replay nothing) for any other value.
int storedChoice(std::string_view key, int last, int fallback);
} // namespace look

} // namespace kv
