// The enemy vehicle the battle managers spawn one at a time: its health raises the kill counter
// and calls the next one when it is destroyed; its gunner waits for the match start.
#include "content/BattleContent.h"

#include "ai/Ai_Weapon.h"
#include "battle/names.h"
#include "combat/AiCarHealth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"

namespace kv::content {

void registerEnemyTemplates() {
    templateNamed(kEnemyTemplate, [](GameObject& root) {
        Scene& s = root.scene();
        root.addComponent<BoxCollider>(Vec3{2.0f, 1.6f, 4.6f}, Vec3{0, 0.8f, 0});
        GameObject& smoke = s.createObject("Smoke", &root.transform());
        smoke.transform().setLocalPosition({0, 1.4f, 1.8f});
        auto* health = root.addComponent<AiCarHealth>();
        health->smoke = &smoke;
        GameObject& left = s.createObject("Left Marker", &root.transform());
        left.setTag(names::tag::EnemyCarL);
        left.transform().setLocalPosition({-1.2f, 0.5f, 0});
        GameObject& right = s.createObject("Right Marker", &root.transform());
        right.setTag(names::tag::EnemyCarR);
        right.transform().setLocalPosition({1.2f, 0.5f, 0});
        GameObject& gun = s.createObject("Gun", &root.transform());
        gun.transform().setLocalPosition({0, 2.0f, -1.0f});
        gun.addComponent<Ai_Weapon>();
    });
}

} // namespace kv::content
