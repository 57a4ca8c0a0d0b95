/*
 * Gives visible shapes to objects that have only colliders, or only the name of a model.
 * dressRegisteredContent() wraps the registered builders, so that a tree is walked, parent first,
 * as soon as it is built. For each object dressObject() keeps an existing shape, or else tries a
 * known model name, then a wheel, then the first usable collider. lookOf() chooses the colour of
 * collider shapes from tags and from the root's components, so a builder must have both in place
 * before it returns.
 */
#include "content/Looks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "battle/names.h"
#include "combat/AiCarHealth.h"
#include "engine/core/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace kv::content {

namespace {

// `material` is also the key materialOf() caches by, so two looks need different names to show
// different colours.
struct Look {
    const char* material;
    Color color;
    bool triggersToo; // its trigger volumes are the thing itself (crates, projectiles)
};

const Look kSoldier{"Soldier", {0.30f, 0.42f, 0.16f, 1}, false};
const Look kVehicle{"Vehicle Paint", {0.82f, 0.70f, 0.30f, 1}, false};
const Look kWheel{"Tyre", {0.10f, 0.10f, 0.10f, 1}, false};
const Look kEnemy{"Enemy Paint", {0.62f, 0.12f, 0.10f, 1}, false};
const Look kGround{"Ground", {0.48f, 0.43f, 0.33f, 1}, false};
const Look kBuilding{"Building", {0.68f, 0.63f, 0.56f, 1}, false};
const Look kCrate{"Crate", {0.38f, 0.33f, 0.14f, 1}, true};
const Look kProjectile{"Projectile", {0.95f, 0.78f, 0.25f, 1}, true};
const Look kWeapon{"Gun Metal", {0.16f, 0.16f, 0.18f, 1}, false};
const Look kOther{"Concrete", {0.58f, 0.58f, 0.56f, 1}, false};

// Makes the material at first use and gives the same instance to later callers, so a colour
// changed on it shows on everything that shares it. For a new name, operator[] leaves a null
// entry, which the test below fills.
std::shared_ptr<Material> materialOf(const Look& look) {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> made;
    auto& m = made[look.material];
    if (!m) {
        m = Material::create(look.material);
        m->setColor(look.color);
    }
    return m;
}

bool isAmmoTag(std::string_view tag) {
    return std::find(names::tag::ammo.begin(), names::tag::ammo.end(), tag) != names::tag::ammo.end();
}

bool isVehicleTag(std::string_view tag) {
    return tag == names::tag::Car ||
           std::find(names::tag::garageVehicles.begin(), names::tag::garageVehicles.end(), tag) != names::tag::garageVehicles.end();
}

// The look of an object: by the nearest tag that says what it is, then by what its root is.
const Look& lookOf(GameObject& o) {
    // The walk climbs from the object to its root and the first known tag wins. An untagged part
    // of a car takes the car's paint, while a crate under a tagged building is still a crate.
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        const std::string& tag = t->gameObject().tag();
        if (tag == names::tag::Player) return kSoldier;
        if (tag == names::tag::Enemy || tag == names::tag::EnemyAIChaser) return kEnemy;
        if (isVehicleTag(tag)) return kVehicle;
        if (isAmmoTag(tag)) return kCrate;
        if (tag == names::tag::Projectile) return kProjectile;
        if (tag == names::tag::Ground || tag == names::tag::Walkable) return kGround;
        if (tag == names::tag::Building_collidor || tag == names::tag::LevelPart) return kBuilding;
    }
    // No known tag was found on the way up. AiCarHealth is looked for before WheelCollider, so a
    // car that has both comes out in the enemy's colour.
    GameObject& root = o.transform().root().gameObject();
    if (root.getComponentInChildren<AiCarHealth>(true)) return kEnemy;
    if (root.getComponentInChildren<WheelCollider>(true)) return kVehicle;
    return kOther;
}

// Reads the object's own tag only, unlike lookOf(). An untagged trigger volume below a crate
// inherits the crate's look but fails here, and so stays undrawn.
bool isThingItself(const GameObject& o) { return isAmmoTag(o.tag()) || o.tag() == names::tag::Projectile; }

// Models named in the content that have no mesh asset: their shape, size and centre.
struct ModelShape {
    PrimitiveType primitive;
    Vec3 size, center;
};

// Null means the name is not listed, and the caller goes on to the wheel and colliders. The
// pointer leads into a static map that never changes once built, so it stays valid.
const ModelShape* modelShape(std::string_view mesh) {
    static const std::map<std::string, ModelShape, std::less<>> shapes = [] {
        std::map<std::string, ModelShape, std::less<>> m;
        // The length runs along z and the centre shifts the box forward: 0.95 about 0.2 spans
        // -0.275 to 0.675. The mounted guns below, 1.7 about 0.5, span -0.35 to 1.35.
        for (const char* carried : {"M4", "M16", "AKM", "PKT", "rifle", "OUM"})
            m[carried] = {PrimitiveType::Cube, {0.07f, 0.16f, 0.95f}, {0, 0, 0.2f}};
        m["RPG"] = {PrimitiveType::Cube, {0.12f, 0.12f, 1.1f}, {0, 0, 0.2f}};
        m["pistol"] = {PrimitiveType::Cube, {0.04f, 0.12f, 0.22f}, {}};
        for (const char* mounted : {"12.5", "Rajema", "ZPU-1", "ZPU-2", "ZPU-23", "106", "B-8V20", "Kornet"})
            m[mounted] = {PrimitiveType::Cube, {0.22f, 0.26f, 1.7f}, {0, 0, 0.5f}};
        m["rocket"] = {PrimitiveType::Cube, {0.12f, 0.12f, 0.7f}, {}};
        m["shell_case"] = {PrimitiveType::Cube, {0.02f, 0.02f, 0.05f}, {}};
        return m;
    }();
    auto it = shapes.find(mesh);
    return it == shapes.end() ? nullptr : &it->second;
}

// The collider's shape as a primitive (or its triangles); false for a shape that shows nothing.
bool shapeFromCollider(const Collider& c, PrimitiveType& primitive, Vec3& size, Vec3& center) {
    const detail::ShapeDesc d = c.shapeDesc();
    center = d.center;
    switch (d.kind) {
    case detail::ShapeDesc::Kind::Box:
        primitive = PrimitiveType::Cube;
        size = d.size;
        return true;
    case detail::ShapeDesc::Kind::Sphere:
        primitive = PrimitiveType::Sphere;
        size = Vec3(1, 1, 1) * (2 * d.radius);
        return true;
    case detail::ShapeDesc::Kind::Capsule: {
        // A height below the diameter is raised to it, since a capsule cannot be shorter than its
        // two round ends. Radius 0.3 and height 1.8 give 0.6 by 1.8 by 0.6 when upright.
        const float dia = 2 * d.radius, h = std::max(d.height, dia);
        if (d.direction == 1) {
            primitive = PrimitiveType::Capsule;
            size = {dia, h, dia};
        } else {
            // A capsule lying along x (direction 0) or z is drawn as a box with its long side on
            // that axis.
            primitive = PrimitiveType::Cube;
            size = d.direction == 0 ? Vec3(h, dia, dia) : Vec3(dia, dia, h);
        }
        return true;
    }
    case detail::ShapeDesc::Kind::Mesh:
        // `size` stays unset for a mesh and must not be read; the caller takes the vertices and
        // triangles from the shape itself. Missing or empty triangles count as nothing to show.
        primitive = PrimitiveType::Mesh;
        center = {};
        return d.vertices && d.triangles && !d.triangles->empty();
    }
    return false;
}

void dressObject(GameObject& o) {
    if (auto* own = o.getComponent<MeshRenderer>()) {
        // This check also lets a tree be dressed twice, as when a scene's builder uses templates
        // that are already wrapped.
        if (own->primitive != PrimitiveType::None) return;
        // An unlisted name, such as "dummy", falls through to the steps below, which give this
        // same renderer its shape.
        if (const ModelShape* s = modelShape(own->mesh)) {
            own->primitive = s->primitive;
            own->size = s->size;
            own->center = s->center;
            // Named models take the gun metal look whatever their tags say, unless a material was
            // set beforehand.
            if (!own->sharedMaterial()) own->setSharedMaterial(materialOf(kWeapon));
            return;
        }
    } else if (o.getComponent<Renderer>()) {
        return; // drawn its own way (skinned models, lines)
    }
    // Wheels are settled before the general collider loop, so they get the tyre look and not that
    // of the vehicle they belong to.
    if (auto* wheel = o.getComponent<WheelCollider>()) {
        auto* r = o.getComponent<MeshRenderer>() ? o.getComponent<MeshRenderer>() : o.addComponent<MeshRenderer>();
        r->primitive = PrimitiveType::Sphere;
        const float d = 2 * wheel->radius();
        // A ball flattened along x: a radius of 0.4 gives 0.3 by 0.8 by 0.8.
        r->size = {0.3f, d, d};
        r->center = wheel->center();
        r->setSharedMaterial(materialOf(kWheel));
        return;
    }
    for (Collider* c : o.getComponents<Collider>()) {
        const Look& look = lookOf(o);
        // A trigger volume is drawn only when it is the thing itself (a crate, a round in flight),
        // not a pick or detection volume around it.
        if (c->isTrigger() && !(look.triggersToo && isThingItself(o))) continue;
        PrimitiveType primitive;
        Vec3 size, center;
        // A collider with nothing to show does not end the search; the next one is tried.
        if (!shapeFromCollider(*c, primitive, size, center)) continue;
        // The object may already have a renderer with a mesh name but no shape. It is reused, so
        // no second one is added.
        MeshRenderer* r = o.getComponent<MeshRenderer>();
        if (!r) r = o.addComponent<MeshRenderer>();
        if (primitive == PrimitiveType::Mesh) {
            const detail::ShapeDesc d = c->shapeDesc();
            r->setMesh(*d.vertices, *d.triangles);
        } else {
            r->primitive = primitive;
            r->size = size;
            r->center = center;
        }
        if (!r->sharedMaterial()) r->setSharedMaterial(materialOf(look));
        return; // one shape per object: the first collider that gives one
    }
}

void dressBelow(GameObject& o) {
    dressObject(o);
    // dressObject() adds components but no children, so the list being walked does not change.
    for (Transform* c : o.transform().children()) dressBelow(c->gameObject());
}

} // namespace

void dressTree(GameObject& root) { dressBelow(root); }

void dressScene(Scene& s) {
    for (GameObject* root : s.rootObjects()) dressBelow(*root);
}

// Wraps only what is registered at the time of the call, so call it after the content is
// registered. A second call wraps the wrappers, and the extra pass skips renderers that already
// have a primitive.
void dressRegisteredContent() {
    for (const std::string& name : Templates::names()) {
        const Template* t = Templates::find(name);
        if (!t || !t->build) continue;
        // The old builder is copied into the new one, because the wrapper is registered under the
        // same name.
        Templates::add(name, [build = t->build](GameObject& root) {
            build(root);
            dressTree(root);
        });
    }
    for (int i : BuildList::indices()) {
        const SceneEntry* e = BuildList::at(i);
        if (!e || !e->build) continue;
        // The scene is dressed after its whole builder has run, so objects it made directly are
        // covered as well as those from templates. Index and name stay the same.
        BuildList::set(i, e->name, [build = e->build](Scene& s) {
            build(s);
            dressScene(s);
        });
    }
}

} // namespace kv::content
