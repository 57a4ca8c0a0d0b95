#pragma once
// The camera cycle the vehicle's camera switches share: the next entry of `objects` (wrapping
// to the first after the last) becomes the only active one. An empty list or an index outside
// it changes nothing (one log line, naming `owner`).

#include <vector>

#include "engine/core/Handle.h"

namespace kv {

class Component;
class GameObject;

namespace vehicle_cameras {
void next(std::vector<Ref<GameObject>>& objects, int& current, const Component& owner);
} // namespace vehicle_cameras

} // namespace kv
