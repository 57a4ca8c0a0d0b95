#pragma once
// Base of the joints: ties the Rigidbody of this object to `connectedBody` (or to the world when
// that is empty). The joint takes hold at the first physics step after it is added; remove the
// component to release it. The two bodies do not collide with each other unless enableCollision.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class Rigidbody;

namespace detail {
struct WorldImpl;
struct JointState;
} // namespace detail

class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    // Local to this object; the connected anchor is taken from the pose at the first step.
    const Vec3& anchor() const { return anchor_; }
    void setAnchor(const Vec3& a);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Held by the physics world now.
    bool active() const;

    void onEnable() override;
    void onDisable() override;

protected:
    void settingsChanged();

private:
    friend struct detail::WorldImpl;
    Ref<Rigidbody> connectedBody_;
    bool connectedSet_ = false; // a body was named: the joint waits for it (and lets go when it goes)
    Vec3 anchor_{};
    bool enableCollision_ = false;
    detail::JointState* state_ = nullptr;
};

} // namespace kv
