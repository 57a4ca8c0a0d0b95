#pragma once
// The buildings variant of a battle map, stored under "Bulidings": "true" keeps the buildings
// and shows the map picture with them; "False" removes the buildings and shows the picture
// without them; any other value (absent included) leaves all three objects as the scene has them.

#include "engine/core/Handle.h"

namespace kv {

class GameObject;

void applyBuildingsVariant(const Ref<GameObject>& buildings, const Ref<GameObject>& pictureWith,
                           const Ref<GameObject>& pictureWithout);

} // namespace kv
