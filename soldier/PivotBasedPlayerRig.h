#pragma once
// A rig that turns an object about a pivot. When it wakes it takes the object tagged "Player"
// as `m_Cam` and that object's parent as `m_Pivot`.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class Transform;

class PivotBasedPlayerRig : public Component {
public:
    Ref<Transform> m_Cam;
    Ref<Transform> m_Pivot;
    Vec3 m_LastTargetPosition{};

    void awake() override;
};

} // namespace kv
