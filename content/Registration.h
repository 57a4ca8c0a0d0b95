#pragma once
// Each part of the content registers its templates (and the battle part its scenes).

namespace kv::content {

void registerBattleContent();  // scenes of the build list, the battle maps and their objects
void registerSoldierContent(); // the soldier templates
void registerCombatContent();  // weapons, projectiles, effects, wrecks
void registerPickupContent();  // weapons lying on the map, crates, the ammunition store
void registerLobbyContent();   // the lobby's list entries and the room chat object
void registerGarageContent();  // the garage scenes and their preview models
void registerVehicleContent(); // the battle vehicles

} // namespace kv::content
