#pragma once
// Base of the collider components. A collider on the object of a Rigidbody, or on any object
// below it (nearest body wins), is part of that body and moves with it. A collider without a
// body is static geometry, which still follows its transform when game code moves it. A
// disabled collider, or one on an inactive object, is out of the physics world.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/physics/PhysicsMaterial.h"

namespace kv {

class Rigidbody;
class PhysicsWorld;

namespace detail {
struct ColliderProxy;
struct WorldImpl;

// What a collider is, in its own transform's space (before scale).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center;
    Vec3 size{1, 1, 1};  // box
    float radius = 0.5f; // sphere, capsule
    float height = 2.0f; // capsule, caps included
    int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr; // mesh
    const std::vector<int>* triangles = nullptr;
    bool convex = false;
};
} // namespace detail

// Axis-aligned world box.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(const Vec3& p) const;
};

class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // A trigger that looks only for things that move (soldiers, vehicles, carried crates) can
    // leave the scenery out: it then meets no collider without a body, unless that collider's
    // object listens for trigger callbacks itself. A pickup's volume resting on the ground is
    // then not tested against the ground's triangles every step. Off by default.
    bool ignoresScenery() const { return ignoresScenery_; }
    void setIgnoresScenery(bool on);
    // Null when the collider has none (the default surface: friction 0.6, no bounce).
    const std::shared_ptr<PhysicsMaterial>& material() const { return material_; }
    void setMaterial(std::shared_ptr<PhysicsMaterial> m);
    // Empty without a material.
    const std::string& materialName() const;

    // The body this collider belongs to: on its own object or the nearest ancestor's.
    Rigidbody* attachedRigidbody() const;
    // World box around the collider.
    Bounds bounds() const;
    // The point of the collider's volume nearest to `p` (p itself when inside); for meshes, of
    // their bounds.
    virtual Vec3 closestPoint(const Vec3& p) const;
    // Stable within its scene's physics: assigned in registration order, 0 while out of it.
    std::uint32_t id() const;
    // In the physics world now (enabled, on an active object, awake).
    bool registered() const { return proxy_ != nullptr; }

    // World-space triangles of the collider (navigation export); see StaticGeometry.h.
    virtual void appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& triangles) const;
    virtual detail::ShapeDesc shapeDesc() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // Subclasses call this when a shape parameter changes.
    void shapeChanged();
    detail::ColliderProxy* physicsProxy() const { return proxy_; }

private:
    friend struct detail::WorldImpl;
    friend struct detail::ColliderProxy;
    bool isTrigger_ = false;
    bool ignoresScenery_ = false;
    std::shared_ptr<PhysicsMaterial> material_;
    detail::ColliderProxy* proxy_ = nullptr;
};

} // namespace kv
