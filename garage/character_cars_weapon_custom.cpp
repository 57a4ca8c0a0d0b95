/*
 * Turns the customisation buttons into changes of the previewed soldier, check marks and stored
 * settings. Each message reaches a handler for its group, which ignores a number out of range,
 * shows the choice through SoldierLook, moves the group's mark and stores the choice. Starting the
 * screen sends the stored look back through those same handlers, while paint and heavy weapon only
 * get their marks restored. Headgear and beard are linked by the two face-cover flags, so headgear
 * has to be replayed before the beard.
 */
#include "garage/character_cars_weapon_custom.h"

#include <string>
#include <utility>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/RectTransform.h"
#include "garage/CheckMark.h"

namespace kv {

namespace {

// The check mark of each group: its `CheckMarks` entry, its `CheckMarksRT` entry and the
// offsets its rectangle takes on the button.
struct MarkPlace {
    int mark;
    int rect;
    Vec2 lowerLeft, upperRight;
};
// These values index kMarks, so both lists must keep the same order.
enum Group { Face, Headgear, Beard, Sunglasses, Body, Paint, HeavyWeapon };
// Mark and rectangle are numbered separately: Paint is group 5, and its row takes mark 7 but
// rectangle 6.
constexpr MarkPlace kMarks[] = {
    {0, 0, {0, 0}, {-70, -45}}, {1, 1, {0, 0}, {-70, -45}},     {2, 2, {0, 0}, {-70, -45}},
    {3, 3, {0, 0}, {-70, -45}}, {4, 4, {0, 0}, {-70, -45}},     {7, 6, {-10, -10}, {20, 20}},
    {8, 7, {10, 10}, {-70, -50}},
};
constexpr int kBeardItem0Mark = 5;

// Gives null for an index outside the list as well as for an empty entry, so a screen with fewer
// buttons or marks wired up is not read out of bounds.
template <class T>
T* entry(const std::vector<Ref<T>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)].get() : nullptr;
}

// The look is kept as decimal text, the form look::storedChoice reads back at start. Paint is
// stored as an integer instead, and the heavy weapon by its name.
void store(const names::StringKey& key, int n) { Settings::setString(key.name, std::to_string(n)); }

} // namespace

void character_cars_weapon_custom::describe(Operations<character_cars_weapon_custom>& ops) {
    using C = character_cars_weapon_custom;
    auto named = [](const char* prefix, int n) { return std::string(prefix) + std::to_string(n); };
    // One pass over 0 to 21 registers all the numbered buttons, each group stopping at its own
    // count. N + 1 makes the names and choices start at 1, so N = 21 registers
    // "characters_2items22", which is headgear 22, none. Weapons keep the zero-based N because it
    // is their table entry. The untaken branches are still compiled for each N, which is why the
    // table index falls back to 0 from N = 8 on.
    [&]<int... N>(std::integer_sequence<int, N...>) {
        ((N < 4 ? ops.message(named("character_", N + 1).c_str(), &C::characterOp<N + 1>) : void()), ...);
        ((N < 22 ? ops.message(named("characters_2items", N + 1).c_str(), &C::headgearOp<N + 1>) : void()), ...);
        ((N < 4 ? ops.message(named("characters_3items", N + 1).c_str(), &C::beardOp<N + 1>) : void()), ...);
        ((N < 4 ? ops.message(named("characters_4items", N + 1).c_str(), &C::sunglassesOp<N + 1>) : void()), ...);
        ((N < 5 ? ops.message(named("bodySkin", N + 1).c_str(), &C::bodySkinOp<N + 1>) : void()), ...);
        ((N < 11 ? ops.message(named("skin", N + 1).c_str(), &C::skinOp<N + 1>) : void()), ...);
        ((N < 8 ? ops.message(garage::kHeavyWeapons[N < 8 ? N : 0].operation, &C::weaponOp<N>) : void()), ...);
    }(std::make_integer_sequence<int, 22>{});
    ops.message("skin", &C::skin);
    ops.message("Weapons", &C::Weapons);
}

void character_cars_weapon_custom::mark(int group, const std::vector<Ref<Transform>>& buttons, int button) {
    const MarkPlace& m = kMarks[group];
    placeCheckMark(entry(CheckMarks, m.mark), entry(CheckMarksRT, m.rect), entry(buttons, button), m.lowerLeft,
                   m.upperRight);
}

void character_cars_weapon_custom::start() {
    // The keys hold "true" for an uncovered face, so the flags are their inverse. They matter to
    // the beard below when the stored headgear is not replayed; a replayed headgear sets them
    // itself.
    twoEyes1 = Settings::getString(names::key::twoEyes1.name) != names::truth::True;
    twoEyes2 = Settings::getString(names::key::twoEyes2.name) != names::truth::True;
    // A result of 0 skips the replay. Otherwise the handler also stores the choice, so an absent
    // key ends up holding its fallback: face 1, headgear 22, beard 4, sunglasses 4, body skin 1.
    if (int n = look::storedChoice(names::key::Face.name, 4, 1)) character(n);
    if (int n = look::storedChoice(names::key::Cap.name, 22, 22)) headgear(n);
    if (int n = look::storedChoice(names::key::bread.name, 4, 4)) beard(n);
    if (int n = look::storedChoice(names::key::SunG.name, 4, 4)) sunglasses(n);
    if (int n = look::storedChoice(names::key::BodySkin.name, 5, 1)) bodySkin(n);
    skin();
    Weapons();
}

void character_cars_weapon_custom::character(int n) {
    if (n < 1 || n > 4) return;
    wearFace(n, Unworn::Hide);
    mark(Face, buttonsitems_1, n - 1);
    store(names::key::Face, n);
}

void character_cars_weapon_custom::headgear(int n) {
    if (n < 1 || n > 22) return;
    wearHeadgear(n, Unworn::Hide);
    if (n == 1)
        if (Transform* m = entry(CheckMarks, kMarks[Headgear].mark)) m->gameObject().setActive(true);
    mark(Headgear, buttonsitems_2, n - 1);
    store(names::key::Cap, n);
    const char* eyes1 = names::truth::True;
    const char* eyes2 = names::truth::True;
    if (n == 11) {
        twoEyes1 = true;
        eyes1 = names::truth::FalseLower;
    } else if (n == 12) {
        twoEyes2 = true;
        eyes2 = names::truth::FalseLower;
    } else {
        // Any other headgear frees the face, and beards 2 and 3 are accepted again.
        twoEyes1 = twoEyes2 = false;
    }
    // The keys say "true" for a face left uncovered, so headgear 11 writes "false" in the first.
    Settings::setString(names::key::twoEyes1.name, eyes1);
    Settings::setString(names::key::twoEyes2.name, eyes2);
}

void character_cars_weapon_custom::beard(int n) {
    if (n == 1) {
        // Read before the toggle, which flips items3_1; afterwards it would tell the next press's
        // action. This item's mark is switched on and off in place instead of moving between
        // buttons.
        const bool show = items3_1;
        toggleBeardItem0(Unworn::Hide);
        if (Transform* m = entry(CheckMarks, kBeardItem0Mark)) m->gameObject().setActive(show);
        store(names::key::bread, 1);
        return;
    }
    if (n < 2 || n > 4) return;
    // A beard does not go with headgear that covers the face.
    if (n != 4 && (twoEyes1 || twoEyes2)) return;
    // A beard refused above never gets here, so the preview, the mark and the stored choice stay
    // as they were.
    wearBeard(n, Unworn::Hide);
    // Beard 3 marks button 0, while beards 2 and 4 mark buttons 1 and 3, which is n - 1 as in the
    // other groups.
    mark(Beard, buttonsitems_3, n == 2 ? 1 : n == 3 ? 0 : 3);
    store(names::key::bread, n);
}

void character_cars_weapon_custom::sunglasses(int n) {
    if (n < 1 || n > 4) return;
    wearSunglasses(n, Unworn::Hide);
    mark(Sunglasses, buttonsitems_4, n - 1);
    store(names::key::SunG, n);
}

void character_cars_weapon_custom::bodySkin(int n) {
    if (n < 1 || n > 5) return;
    wearBodySkin(n);
    mark(Body, buttonsitems_5, n - 1);
    store(names::key::BodySkin, n);
}

void character_cars_weapon_custom::skinButton(int n, int carskin) {
    // An unowned paint stops here, leaving both the stored paint and the mark on the previous
    // choice.
    if (!garage::paintOwned(carskin)) {
        Log::info("paint " + std::to_string(carskin) + " is not bought yet");
        return;
    }
    Settings::setInt(names::key::CarMaterials.name, carskin);
    mark(Paint, CarsSkinButtons, n - 1);
}

void character_cars_weapon_custom::weapon(int entry) {
    if (entry < 0 || entry >= 8) return;
    Settings::setString(names::key::HeavyGun.name, garage::kHeavyWeapons[entry].name);
    mark(HeavyWeapon, WeaponButtons, entry);
}

void character_cars_weapon_custom::skin() {
    // With no paint stored, the second button gets the mark and nothing is written. Otherwise
    // paint k marks entry k - 1, so paint 3 marks entry 2, and a number outside 1 to 11 moves no
    // mark.
    if (!Settings::hasKey(names::key::CarMaterials.name)) {
        mark(Paint, CarsSkinButtons, 1);
        return;
    }
    const int k = Settings::getInt(names::key::CarMaterials.name);
    if (k >= 1 && k <= 11) mark(Paint, CarsSkinButtons, k - 1);
}

// Finds the button by comparing the stored name with the weapon table, so "ZPU-2" marks entry 5. A
// name that is not in the table leaves the mark where it is. The names are therefore a storage
// format: changing one loses the mark for choices already stored.
void character_cars_weapon_custom::Weapons() {
    Heavygun = Settings::getString(names::key::HeavyGun.name);
    if (!Settings::hasKey(names::key::HeavyGun.name)) return;
    for (int i = 0; i < 8; ++i)
        if (Heavygun == garage::kHeavyWeapons[i].name) mark(HeavyWeapon, WeaponButtons, i);
}

} // namespace kv
