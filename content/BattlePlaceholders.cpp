// Stand-ins for templates other parts of the content register: the soldiers "player 1" to
// "player 4". Each is registered only when its name is still free, and a later registration
// replaces it in place.
#include "content/BattleContent.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/net/client/NetworkView.h"

namespace kv::content {

void registerPlaceholderSoldiersAndVehicles() {
    for (const char* skin : names::skin::all)
        templateNamed(skin, [](GameObject& root) {
            root.setTag(names::tag::Player);
            root.addComponent<NetworkView>();
        });
}

} // namespace kv::content
