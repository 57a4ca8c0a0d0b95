/*
 * Registers the templates for what a bullet leaves at a hit and for the things it can hit. Two
 * tables drive most of it: kImpacts gives an effect its online name, offline name and sound, and
 * kSurfaces gives a wall or ground piece its physics material and mesh. A row becomes a builder
 * that calls impact() or surface() on the new object's root when the template is built. Surfaces
 * take their material from surfaceMaterial(), which hands out one shared instance per name.
 */
#include "content/Impacts.h"

#include <map>
#include <string>

#include "battle/names.h"
#include "combat/DecalDestroyer.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace kv::content {

namespace {

// How long an impact (its dust or sparks and its mark) stays.
constexpr float kImpactLife = 5.0f;

// Rows hold plain pointers to constant strings, so a builder can copy one and keep it for the
// whole run. A null `networked` means the row gets no online template.
struct ImpactKind {
    const char* networked;
    const char* local;
    const char* sound;
};
constexpr ImpactKind kImpacts[] = {
    {impactEffect::Metal, impacts::MetalLocal, "impact_metal"},
    {impactEffect::Sand, impacts::SandLocal, "impact_sand"},
    {impactEffect::Stone, impacts::StoneLocal, "impact_stone"},
    {impactEffect::Water, impacts::WaterLocal, "impact_water"},
    {impactEffect::Glass, impacts::GlassLocal, "impact_glass"},
    {nullptr, impacts::IronLocal, "impact_metal"}, // online, iron uses the metal effect
};

// The online and offline versions differ only in the NetworkView. The mark is a child of the root,
// while the lifetime sits on the root, so that burst, sound and mark share one life.
void impact(GameObject& root, const char* sound, bool networked) {
    auto* burst = root.addComponent<ParticleSystem>();
    burst->loop = false;
    burst->duration = 0.5f;
    auto* audio = root.addComponent<AudioSource>();
    audio->clip = sound;
    audio->spatialBlend = 1;
    GameObject& mark = root.scene().createObject("Mark", &root.transform());
    mark.addComponent<MeshRenderer>()->mesh = "bullet_hole";
    root.addComponent<DecalDestroyer>()->lifeTime = kImpactLife;
    if (networked) root.addComponent<NetworkView>();
}

// `material` may be null, and the collider's material is then left as it was. The lookup happens
// when an object is built, not when its template is registered.
void surface(GameObject& root, const char* tag, const char* material, const char* mesh) {
    root.setTag(tag);
    auto* box = root.addComponent<BoxCollider>();
    if (material) box->setMaterial(surfaceMaterial(material));
    root.addComponent<MeshRenderer>()->mesh = mesh;
}

} // namespace

std::shared_ptr<PhysicsMaterial> surfaceMaterial(std::string_view name) {
    // Built on the first call and kept for the whole run. std::less<> lets find() take the
    // string_view without making a std::string first.
    static const std::map<std::string, std::shared_ptr<PhysicsMaterial>, std::less<>> materials = [] {
        std::map<std::string, std::shared_ptr<PhysicsMaterial>, std::less<>> m;
        // Friction and bounce are what a vehicle tyre or a dropped crate would meet.
        m[impactMaterial::Metal] = PhysicsMaterial::make(impactMaterial::Metal, 0.4f, 0.1f);
        m[impactMaterial::Sand] = PhysicsMaterial::make(impactMaterial::Sand, 0.8f);
        m[impactMaterial::Asphalt] = PhysicsMaterial::make(impactMaterial::Asphalt, 0.9f);
        m[impactMaterial::Stone] = PhysicsMaterial::make(impactMaterial::Stone, 0.7f);
        m[impactMaterial::Glass] = PhysicsMaterial::make(impactMaterial::Glass, 0.3f);
        m[impactMaterial::Iron] = PhysicsMaterial::make(impactMaterial::Iron, 0.5f, 0.05f);
        m[impactMaterial::WaterFilled] = PhysicsMaterial::make(impactMaterial::WaterFilled, 0.1f);
        return m;
    }();
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : it->second;
}

void registerImpactContent() {
    // Later calls return at once. The flag is set before the work starts, so a call made from
    // within the registration would return as well.
    static bool done = false;
    if (done) return;
    done = true;

    for (const ImpactKind& k : kImpacts) {
        // The builders run after this loop has ended, so they capture the pointer by value.
        const char* sound = k.sound;
        AudioClips::setLength(sound, 0.4f);
        // The iron row has no online name and skips this line, so the six rows give eleven
        // templates: five networked and six local.
        if (k.networked) Templates::add(k.networked, [sound](GameObject& root) { impact(root, sound, true); });
        Templates::add(k.local, [sound](GameObject& root) { impact(root, sound, false); });
    }

    Templates::add(impacts::LevelPart, [](GameObject& r) { surface(r, names::tag::LevelPart, nullptr, "wall"); });
    struct Surface {
        const char* name;
        const char* material;
        const char* mesh;
    };
    static constexpr Surface kSurfaces[] = {
        {impacts::LevelPartMetal, impactMaterial::Metal, "metal_sheet"},
        {impacts::LevelPartSand, impactMaterial::Sand, "sand"},
        {impacts::LevelPartAsphalt, impactMaterial::Asphalt, "asphalt"},
        {impacts::LevelPartStone, impactMaterial::Stone, "stone_wall"},
        {impacts::LevelPartGlass, impactMaterial::Glass, "glass_pane"},
        {impacts::LevelPartIron, impactMaterial::Iron, "iron_plate"},
    };
    for (const Surface& s : kSurfaces)
        Templates::add(s.name, [s](GameObject& r) { surface(r, names::tag::LevelPart, s.material, s.mesh); });

    Templates::add(impacts::WaterContainer, [](GameObject& root) {
        // The water is the volume shots meet; the tank's metal floor holds what stands on it.
        root.setTag(names::tag::LevelPart);
        // A trigger stops nothing, which is why the tank needs a second, solid collider for its
        // floor.
        auto* water = root.addComponent<BoxCollider>();
        water->setTrigger(true);
        water->setMaterial(surfaceMaterial(impactMaterial::WaterFilled));
        root.addComponent<MeshRenderer>()->mesh = "water_tank";
        GameObject& floor = root.scene().createObject("Tank Floor", &root.transform());
        // In the tank's own unit box the floor is 0.05 thick and centred at -0.475, so it spans
        // -0.5 to -0.45, flush with the bottom. As a child it scales with the tank.
        floor.addComponent<BoxCollider>(Vec3(1, 0.05f, 1), Vec3(0, -0.475f, 0))
            ->setMaterial(surfaceMaterial(impactMaterial::Metal));
    });

    Templates::add(impacts::Dummie, [](GameObject& root) {
        root.setTag(names::tag::Dummie);
        // The centre is half the height: 1.8 tall about 0.9 runs from 0 to 1.8, which puts the
        // feet on the origin. Change the two together.
        root.addComponent<CapsuleCollider>(0.3f, 1.8f, Vec3(0, 0.9f, 0));
        root.addComponent<MeshRenderer>()->mesh = "dummy";
    });
}

} // namespace kv::content
