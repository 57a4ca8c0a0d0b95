// The soldier's dressable parts and the materials of the garage: skins, body skins, headgear
// colours and the eleven vehicle paints.
#include "content/GarageContent.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "garage/SoldierLook.h"

namespace kv::content {

namespace {

// Both tables in this file call this while they are being built and then keep the pointers, so a
// colour is created once and shared by every part that wears it.
std::shared_ptr<Material> material(const std::string& name, Color c) {
    auto m = Material::create(name);
    m->setColor(c);
    return m;
}

// Places the new object in local coordinates under the parent, so it follows when the parent
// moves. It returns the renderer because callers mostly need that; those that store the object
// itself go through gameObject().
MeshRenderer& part(GameObject& parent, const std::string& name, PrimitiveType shape, Vec3 at, Vec3 size,
                   const std::shared_ptr<Material>& m) {
    GameObject& o = parent.scene().createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    auto* r = o.addComponent<MeshRenderer>();
    r->primitive = shape;
    r->size = size;
    r->setSharedMaterial(m);
    return *r;
}

// The two arrays run in the same order (Desert, Woodland, Urban, Night, Sand). Keep them in step,
// because buildSoldierLook copies both and one index then names the same pattern in each.
struct LookMaterials {
    std::shared_ptr<Material> skinLight = material("Skin Light", {0.93f, 0.78f, 0.64f});
    std::shared_ptr<Material> skinDark = material("Skin Dark", {0.45f, 0.30f, 0.20f});
    std::shared_ptr<Material> handsLight = material("Hands Light", {0.90f, 0.75f, 0.60f});
    std::shared_ptr<Material> handsDark = material("Hands Dark", {0.42f, 0.28f, 0.18f});
    std::array<std::shared_ptr<Material>, 5> body{
        material("Uniform Desert", {0.76f, 0.68f, 0.50f}), material("Uniform Woodland", {0.30f, 0.38f, 0.22f}),
        material("Uniform Urban", {0.45f, 0.46f, 0.48f}),  material("Uniform Night", {0.12f, 0.13f, 0.18f}),
        material("Uniform Sand", {0.85f, 0.77f, 0.58f})};
    std::array<std::shared_ptr<Material>, 5> caps{
        material("Cap Desert", {0.70f, 0.62f, 0.45f}), material("Cap Woodland", {0.27f, 0.34f, 0.20f}),
        material("Cap Urban", {0.40f, 0.41f, 0.43f}),  material("Cap Night", {0.10f, 0.11f, 0.15f}),
        material("Cap Sand", {0.80f, 0.72f, 0.52f})};
    std::shared_ptr<Material> hair = material("Beard", {0.15f, 0.10f, 0.06f});
    std::shared_ptr<Material> glass = material("Sunglasses", {0.05f, 0.05f, 0.05f});
    std::shared_ptr<Material> cloth = material("Headgear Cloth", {0.55f, 0.52f, 0.45f});
};

// The local static is built on the first call and reused after that, so no material is created
// before main starts.
const LookMaterials& lookMaterials() {
    static const LookMaterials m;
    return m;
}

} // namespace

// Paints count from 1: paint 1 is element 0 and paint 11 is element 10. Any other number, such as
// 0 or 12, gives a null pointer, so callers have to keep within the range.
std::shared_ptr<Material> paintMaterial(int k) {
    static const std::array<std::shared_ptr<Material>, 11> paints{
        material("Paint 1", {0.85f, 0.85f, 0.82f}), material("Paint 2", {0.72f, 0.65f, 0.48f}),
        material("Paint 3", {0.25f, 0.30f, 0.22f}), material("Paint 4", {0.55f, 0.12f, 0.10f}),
        material("Paint 5", {0.10f, 0.22f, 0.48f}), material("Paint 6", {0.12f, 0.12f, 0.12f}),
        material("Paint 7", {0.80f, 0.62f, 0.10f}), material("Paint 8", {0.35f, 0.42f, 0.30f}),
        material("Paint 9", {0.60f, 0.60f, 0.62f}), material("Paint 10", {0.45f, 0.30f, 0.18f}),
        material("Paint 11", {0.20f, 0.40f, 0.38f})};
    return k >= 1 && k <= 11 ? paints[static_cast<std::size_t>(k - 1)] : nullptr;
}

// Fills the look's lists in the order the parts are created, and a part's place in its list is its
// identity from then on. Items are appended, so a second call on the same look would add a second
// set behind the first.
void buildSoldierLook(GameObject& parent, SoldierLook& look) {
    const LookMaterials& m = lookMaterials();
    GameObject& rig = parent.scene().createObject("Look", &parent.transform());
    // Headgear and sunglasses are placed relative to this point, but the beards below carry their
    // own coordinates. If the head moves, beardAt has to be changed as well.
    const Vec3 head{0, 1.65f, 0};
    // The three heads share one place and size. Only index 1 gets the dark skin; 0 and 2 are
    // light.
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& r = part(rig, "Head Model " + std::to_string(i + 1), PrimitiveType::Sphere, head, {0.24f, 0.28f, 0.26f},
                               i == 1 ? m.skinDark : m.skinLight);
        look.characters_1items.emplace_back(&r.gameObject());
        if (i == 2) look.Head = &r;
    }
    look.headMaterial_w = m.skinLight;
    look.headMaterial_b = m.skinDark;
    look.handdMaterial_w = m.handsLight;
    look.handMaterial_b = m.handsDark;
    // The sign mirrors the hand across the body: -1 puts the left one at x = -0.32, and 1 the
    // right one at 0.32. The left hand is therefore first in Hands.
    for (float side : {-1.0f, 1.0f})
        look.Hands.emplace_back(&part(rig, side < 0 ? "Hand L" : "Hand R", PrimitiveType::Sphere, {0.32f * side, 0.95f, 0.05f},
                                      {0.09f, 0.09f, 0.09f}, m.handsLight));
    // Headgear 1 to 5 are uniform caps that take the body skin's colour; the others are
    // helmets, scarves and hats of their own.
    for (int i = 0; i < 21; ++i) {
        // The height cycles through five values from 0.08 to 0.12; for i = 7 the remainder is 2
        // and the height 0.10.
        const float h = 0.08f + 0.01f * static_cast<float>(i % 5);
        MeshRenderer& r = part(rig, "Headgear " + std::to_string(i + 1), i % 3 == 0 ? PrimitiveType::Sphere : PrimitiveType::Cube,
                               head + Vec3{0, 0.14f, 0}, {0.27f, h, 0.29f}, i < 5 ? m.caps[0] : m.cloth);
        look.characters_2items.emplace_back(&r.gameObject());
        // The five caps stand in both lists at the same indices, 0 to 4, so a change in the order
        // here affects both.
        if (i < 5) look.capsRenederer.emplace_back(&r);
    }
    // Position and size are paired by index, so entry 0 of both arrays belongs to the thin
    // moustache.
    const Vec3 beardAt[3] = {{0, 1.52f, 0.10f}, {0, 1.55f, 0.12f}, {0, 1.50f, 0.12f}};
    const Vec3 beardSize[3] = {{0.10f, 0.04f, 0.04f}, {0.20f, 0.10f, 0.06f}, {0.16f, 0.16f, 0.06f}};
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& r = part(rig, "Beard " + std::to_string(i + 1), PrimitiveType::Cube, beardAt[i], beardSize[i], m.hair);
        look.characters_3items.emplace_back(&r.gameObject());
    }
    // The moustache (beard item 0) is switched on by its own button.
    look.characters_3items[0]->setActive(false);
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& r = part(rig, "Sunglasses " + std::to_string(i + 1), PrimitiveType::Cube, head + Vec3{0, 0.03f, 0.13f},
                               {0.22f - 0.02f * static_cast<float>(i), 0.05f, 0.02f}, m.glass);
        look.characters_4items.emplace_back(&r.gameObject());
    }
    // Body and caps both start with material 0 of their arrays, so the soldier begins in matching
    // Desert colours.
    look.BodySkin = &part(rig, "Body", PrimitiveType::Capsule, {0, 1.0f, 0}, {0.5f, 0.8f, 0.3f}, m.body[0]);
    look.BodySkinMat.assign(m.body.begin(), m.body.end());
    look.capsSkinMat.assign(m.caps.begin(), m.caps.end());
}

} // namespace kv::content
