/*
 * Steps the caller's index through a list of cameras and sets the state of all entries again, not
 * just the two that change.
 */
#include "vehicles/CameraCycle.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kv::vehicle_cameras {

void next(std::vector<Ref<GameObject>>& objects, int& current, const Component& owner) {
    const int n = static_cast<int>(objects.size());
    if (n == 0 || current < 0 || current >= n) {
        Log::oncePerScene(LogLevel::Warning, "camera-cycle-" + owner.name(),
                          "'" + owner.name() + "' has no camera " + std::to_string(current) + " of " +
                              std::to_string(n) + " to switch from; the cameras stay as they are");
        return;
    }
    // With three cameras, index 2 gives (2 + 1) % 3 = 0. An empty reference still takes its turn,
    // and no camera of the list is switched on for it.
    current = (current + 1) % n;
    for (int i = 0; i < n; ++i)
        if (GameObject* o = objects[static_cast<std::size_t>(i)].get()) o->setActive(i == current);
}

} // namespace kv::vehicle_cameras
