// Stand-ins for templates other parts of the content register: the soldiers "player 1" to
// "player 4" and the eight battle vehicles named by the "CarModel" values. Each is registered
// only when its name is still free, and a later registration replaces it in place.
#include "content/BattleContent.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/BoxCollider.h"

namespace kv::content {

void registerPlaceholderSoldiersAndVehicles() {
    for (const char* skin : names::skin::all)
        templateNamed(skin, [](GameObject& root) {
            root.setTag(names::tag::Player);
            root.addComponent<NetworkView>();
        });
    for (const char* car : names::car::all)
        templateNamed(car, [](GameObject& root) {
            root.setTag(names::tag::Car);
            root.addComponent<BoxCollider>(Vec3{2.0f, 1.6f, 4.6f}, Vec3{0, 0.8f, 0});
        });
}

} // namespace kv::content
