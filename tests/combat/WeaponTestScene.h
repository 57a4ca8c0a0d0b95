#pragma once
// Small scenes for the weapon tests: a weapon whose ray point looks down +Z, walls and
// targets that record the damage messages they get, and a frame length of 1/64 s so timers
// add up exactly.

#include <memory>
#include <string>
#include <vector>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/settings/Settings.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/TestWorld.h"

namespace kv::test {

inline constexpr float kFrame = 1.0f / 64.0f;

inline std::vector<std::string> damageNames() {
    return {names::msg::ChangeHealth, names::msg::ChangeHealthCarEnemy, names::msg::Damage};
}

// A weapon at `pos` looking down +Z, with its ray, muzzle and launch points on a child.
inline Weapon& addWeapon(Scene& s, const std::string& name = "gun", Vec3 pos = Vec3::zero()) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(pos);
    GameObject& spot = s.createObject(name + " spot", &o.transform());
    spot.transform().setLocalPosition(Vec3(0, 0, 0.5f));
    Weapon* w = o.addComponent<Weapon>();
    w->raycastStartSpot = &spot.transform();
    w->muzzleEffectsPosition = &spot.transform();
    w->projectileSpawnSpot = &spot.transform();
    w->type = WeaponType::Raycast;
    w->recoil = false;
    return *w;
}

// A static box (a wall) centred at `pos`, recording the damage messages that reach it.
inline GameObject& addWall(Scene& s, const std::string& name, Vec3 pos, Vec3 size = Vec3(20, 20, 1),
                           std::shared_ptr<PhysicsMaterial> material = nullptr, bool trigger = false) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(pos);
    auto* box = o.addComponent<BoxCollider>(size);
    if (material) box->setMaterial(std::move(material));
    box->setTrigger(trigger);
    o.addComponent<MessageSpy>(damageNames());
    return o;
}

inline MessageSpy& spyOf(GameObject& o) { return *o.getComponent<MessageSpy>(); }
inline MessageSpy& spyOf(Scene& s, const std::string& name) { return spyOf(*s.find(name)); }

// Counts the active objects of that name.
inline int countNamed(Scene& s, const std::string& name) {
    int n = 0;
    for (GameObject* o : s.objects())
        if (o->name() == name && !o->isDestroyed()) ++n;
    return n;
}

inline std::vector<GameObject*> objectsNamed(Scene& s, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : s.objects())
        if (o->name() == name && !o->isDestroyed()) out.push_back(o);
    return out;
}

// An empty marker template (impact and hit effects in tests).
inline const Template* markerTemplate(const std::string& name) {
    return Templates::add(name, [](GameObject&) {});
}

// A test world with an empty settings store.
class WeaponWorld : public TestWorld {
public:
    WeaponWorld() : TestWorld(kFrame) { Settings::openInMemory(); }
};

} // namespace kv::test
