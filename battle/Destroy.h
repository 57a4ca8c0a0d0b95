#pragma once
// A button or event that removes one object at once.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class Destroy : public Component {
    KV_OPERATIONS(Destroy)
public:
    Ref<GameObject> objectToDestroy;
    void DestroyObject();
};

} // namespace kv
