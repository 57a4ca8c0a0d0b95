#pragma once
// Hides one object when it starts.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class activate : public Component {
public:
    Ref<GameObject> sr;

    void start() override;
};

} // namespace kv
