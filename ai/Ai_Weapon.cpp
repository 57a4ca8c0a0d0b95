#include "ai/Ai_Weapon.h"

#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "engine/core/Scene.h"

namespace kv {

void Ai_Weapon::awake() {
    Instance_Ai_Weapon = this;
    names::readOffline(Offline);
}

void Ai_Weapon::start() {
    // Enemies hold their fire until the match start has released the battle.
    if (auto* match = scene().findObjectOfType<StartGameManager>()) canFire = match->carFireAi;
}

} // namespace kv
