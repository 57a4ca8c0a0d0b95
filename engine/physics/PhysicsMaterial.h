#pragma once
// Surface properties of a collider. Weapons pick their impact effect by the material's name.

#include <memory>
#include <string>

namespace kv {

enum class PhysicsMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    PhysicsMaterial() = default;
    explicit PhysicsMaterial(std::string n, float friction = 0.6f, float bounce = 0.0f)
        : name(std::move(n)), dynamicFriction(friction), staticFriction(friction), bounciness(bounce) {}

    // A shared material, as several colliders usually use one.
    static std::shared_ptr<PhysicsMaterial> make(std::string name, float friction = 0.6f, float bounce = 0.0f) {
        return std::make_shared<PhysicsMaterial>(std::move(name), friction, bounce);
    }
};

} // namespace kv
