/*
 * Dresses a soldier from numbered choices. Each wear function checks its number and turns it into
 * an item or material index; put shows an item, or hides or destroys it as Unworn says. Numbers
 * out of range change nothing, so the 0 that storedChoice gives for an unknown value is ignored.
 */
#include "garage/SoldierLook.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"

namespace kv {

namespace {

// Accepts -1 and other indexes outside the list, giving null, which put ignores.
GameObject* at(const std::vector<Ref<GameObject>>& items, int i) {
    if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<std::size_t>(i)].get();
}

void put(GameObject* item, bool on, Unworn how) {
    if (!item) return;
    if (on) item->setActive(true);
    else if (how == Unworn::Hide) item->setActive(false);
    else item->scene().destroy(item);
}

// Shows item `keep` of the group (none for -1) and takes the others off.
void wearOnly(const std::vector<Ref<GameObject>>& items, int keep, Unworn how) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (i != keep) put(at(items, i), false, how);
    put(at(items, keep), true, how);
}

void paint(Renderer* r, const std::shared_ptr<Material>& m) {
    if (r && m) r->setMaterial(m);
}

} // namespace

void SoldierLook::wearFace(int n, Unworn how) {
    if (n < 1 || n > 4) return;
    // Faces 3 and 4 share item 2 and differ in head material; face 1 is item 0 and face 2 item 1.
    wearOnly(characters_1items, n <= 2 ? n - 1 : 2, how);
    if (n == 3) paint(Head.get(), headMaterial_w);
    if (n == 4) paint(Head.get(), headMaterial_b);
    for (auto& h : Hands) paint(h.get(), n == 4 ? handMaterial_b : handdMaterial_w);
}

void SoldierLook::wearHeadgear(int n, Unworn how) {
    if (n < 1 || n > 22) return;
    // 22 takes every item off; 1 to 21 keep items 0 to 20.
    wearOnly(characters_2items, n <= 21 ? n - 1 : -1, how);
    if (n == 11 || n == 12) {
        put(at(characters_3items, 1), false, how);
        put(at(characters_3items, 2), false, how);
    }
}

void SoldierLook::toggleBeardItem0(Unworn how) {
    // items3_1 holds the state the next call will apply, so it flips after use.
    put(at(characters_3items, 0), items3_1, how);
    items3_1 = !items3_1;
}

void SoldierLook::wearBeard(int n, Unworn how) {
    if (n < 2 || n > 4) return;
    // 4 takes both items off; item 0 belongs to toggleBeardItem0 and is left alone.
    put(at(characters_3items, 1), n == 2, how);
    put(at(characters_3items, 2), n == 3, how);
}

void SoldierLook::wearSunglasses(int n, Unworn how) {
    if (n < 1 || n > 4) return;
    wearOnly(characters_4items, n <= 3 ? n - 1 : -1, how);
}

void SoldierLook::wearBodySkin(int n) {
    if (n < 1 || n > 5) return;
    const auto i = static_cast<std::size_t>(n - 1);
    if (i < BodySkinMat.size()) paint(BodySkin.get(), BodySkinMat[i]);
    if (i < capsSkinMat.size())
        for (auto& r : capsRenederer) paint(r.get(), capsSkinMat[i]);
}

int look::storedChoice(std::string_view key, int last, int fallback) {
    if (!Settings::hasKey(key)) return fallback;
    const std::string v = Settings::getString(key);
    // Compares text, so with last = 4, "3" gives 3 but "03" and "5" give 0.
    for (int i = 1; i <= last; ++i)
        if (v == std::to_string(i)) return i;
    return 0;
}

} // namespace kv
