#pragma once
// A joint with each of its six axes (in this object's local frame) locked, limited or free. All
// axes start free, so a new joint only keeps the two bodies from colliding until axes are set.

#include "engine/physics/Joint.h"

namespace kv {

enum class ConfigurableJointMotion { Locked, Limited, Free };

class ConfigurableJoint : public Joint {
public:
    ConfigurableJointMotion xMotion() const { return motion_[0]; }
    ConfigurableJointMotion yMotion() const { return motion_[1]; }
    ConfigurableJointMotion zMotion() const { return motion_[2]; }
    ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
    ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
    ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
    void setXMotion(ConfigurableJointMotion m) { setMotion(0, m); }
    void setYMotion(ConfigurableJointMotion m) { setMotion(1, m); }
    void setZMotion(ConfigurableJointMotion m) { setMotion(2, m); }
    void setAngularXMotion(ConfigurableJointMotion m) { setMotion(3, m); }
    void setAngularYMotion(ConfigurableJointMotion m) { setMotion(4, m); }
    void setAngularZMotion(ConfigurableJointMotion m) { setMotion(5, m); }
    // Every axis at once.
    void lockAll();

    // Limited linear axes move within +-linearLimit metres; limited angular axes within
    // +-angularLimit degrees.
    float linearLimit() const { return linearLimit_; }
    void setLinearLimit(float m);
    float angularLimit() const { return angularLimit_; }
    void setAngularLimit(float deg);

    // 0..2 linear x y z, 3..5 angular x y z.
    ConfigurableJointMotion motion(int axis) const { return axis >= 0 && axis < 6 ? motion_[axis] : ConfigurableJointMotion::Free; }
    void setMotion(int axis, ConfigurableJointMotion m);

private:
    ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    float linearLimit_ = 0.0f;
    float angularLimit_ = 0.0f;
};

// Every axis locked.
class FixedJoint : public ConfigurableJoint {
public:
    FixedJoint() { lockAll(); }
};

} // namespace kv
