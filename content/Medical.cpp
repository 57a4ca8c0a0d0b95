// First-aid desks: a table and, in front of it, the volume that heals the soldier standing in it.
#include "content/MedicalContent.h"

#include "battle/names.h"
#include "combat/desk_health_helal.h"
#include "content/BattleContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quat.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"

namespace kv::content::medical {

namespace {

void buildDesk(GameObject& root) {
    Scene& s = root.scene();
    GameObject& desk = s.createObject("Desk", &root.transform());
    desk.transform().setLocalPosition({0, 0.45f, 0});
    desk.addComponent<BoxCollider>(Vec3{1.6f, 0.9f, 0.8f});
    // The volume the soldier stands in, in front of the table; rounds pass through it.
    GameObject& volume = s.createObject("Healing Volume", &root.transform());
    volume.transform().setLocalPosition({0, 1.0f, 1.3f});
    volume.setLayer(Layers::IgnoreRaycast);
    volume.addComponent<BoxCollider>(Vec3{1.8f, 2.0f, 1.6f})->setTrigger(true);
    volume.addComponent<desk_health_helal>();
}

} // namespace

void registerMedicalTemplates() { Templates::add(kFirstAidDesk, buildDesk); }

void placeMedicalPoints(Scene& s, const std::function<Vec3(Vec3)>& at) {
    auto place = [&](Vec3 p) { return at ? at(p) : p; };
    if (const Template* desk = Templates::find(kFirstAidDesk))
        for (const Vec3& d : kDesksAt) {
            // The volume lies on the side of the soldiers' spawn.
            const Vec3 p = place(d);
            const Vec3 front = place(d + Vec3{0, 0, -1}) - p;
            s.instantiate(*desk, p, Quat::lookRotation(front, Vec3::up()));
        }
}

} // namespace kv::content::medical
