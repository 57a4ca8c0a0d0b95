#include "content/Content.h"

#include "battle/GameSettings.h"

#include "content/Looks.h"
#include "content/Registration.h"
#include "localisation/Fonts.h"

namespace kv::content {

void registerAll() {
    static bool done = false;
    if (done) return;
    done = true;
    texts::registerInterfaceFonts();
    // Templates first: scenes instantiate them by name.
    registerCombatContent();
    registerPickupContent();
    registerVehicleContent();
    registerSoldierContent();
    registerLobbyContent();
    registerBattleContent();
    registerGarageContent();
    // The game's settings asset.
    GameSettings::loadDefault();
    // Last: what every template and scene builds gets its look.
    dressRegisteredContent();
}

} // namespace kv::content
