// The Bullet shape of each collider, built from its description at its current scale.

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv::detail {

namespace {
// Half extent (m) above which a static box is built from triangles.
constexpr float kLargeStaticBoxHalf = 25.0f;
} // namespace

// Builds the new shape in locals and installs it at the end. Boxes, spheres and capsules have a
// floor of 1e-4 on their half extents or radius, so a zero size or scale still gives a usable
// shape.
void WorldImpl::buildShape(ColliderProxy& p) {
    ShapeDesc d = p.collider->shapeDesc();
    Transform& t = p.collider->transform();
    Vec3 scale = p.isController ? Vec3::one() : t.lossyScale();
    // Sizes take the absolute scale, while centre offsets and mesh vertices keep its sign: scale
    // (-2, 1, 1) moves a centre at x = 1 to x = -2.
    Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    p.builtScale = scale;
    p.centerOffset = btTransform(btQuaternion::getIdentity(), toBt(Vec3::scale(scale, d.center)));
    // The old shape goes before the triangles it points into.
    std::unique_ptr<MeshCopy> mesh;
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        btVector3 half(std::max(1e-4f, std::fabs(d.size.x) * s.x * 0.5f), std::max(1e-4f, std::fabs(d.size.y) * s.y * 0.5f),
                       std::max(1e-4f, std::fabs(d.size.z) * s.z * 0.5f));
        // Bullet's convex ray and contact tests lose precision on very large boxes (a 400 m
        // ground answers rays centimetres off, a 2 km one misses them, and wheels bounce on
        // it). A large box without a body is static, so it can be its twelve triangles, which
        // rays and contacts meet exactly.
        if (!findOwner(*p.collider) && !p.isController &&
            std::max({half.x(), half.y(), half.z()}) > kLargeStaticBoxHalf) {
            mesh = std::make_unique<MeshCopy>();
            // The bits of i pick the signs, so corner 5 (binary 101) is (+x, -y, +z). The faces
            // below rely on this numbering.
            for (int i = 0; i < 8; ++i)
                mesh->vertices.emplace_back((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(),
                                            (i & 4) ? half.z() : -half.z());
            static const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                             {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
            for (const auto& f : faces) mesh->indices.insert(mesh->indices.end(), f, f + 3);
            p.volume = 8.0f * half.x() * half.y() * half.z();
            // Bullet keeps pointers into these vectors instead of copying them, so they must not
            // grow after this and have to live as long as the shape.
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                12, mesh->indices.data(), 3 * static_cast<int>(sizeof(int)), 8, const_cast<btScalar*>(&mesh->vertices[0].x()),
                static_cast<int>(sizeof(btVector3)));
            shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
            break;
        }
        auto box = std::make_unique<btBoxShape>(half);
        float minHalf = std::min({half.x(), half.y(), half.z()});
        // A margin as thick as the box would leave no core inside it: a smallest half extent of
        // 0.02 gets a margin of 0.01 instead of 0.04.
        box->setMargin(std::min(0.04f, minHalf * 0.5f));
        p.volume = 8.0f * half.x() * half.y() * half.z();
        shape = std::move(box);
        break;
    }
    case ShapeDesc::Kind::Sphere: {
        // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 1)
        // becomes 1.
        float r = std::max(1e-4f, std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
        shape = std::make_unique<btSphereShape>(r);
        p.volume = 4.18879f * r * r * r;
        break;
    }
    case ShapeDesc::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        // The radius follows the larger of the two axes across the capsule.
        float other = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        float r = std::max(1e-4f, std::fabs(d.radius) * other);
        float h = std::fabs(d.height) * s[axis];
        // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives 1. A height
        // below the diameter gives 0, which is a plain sphere.
        float cyl = std::max(0.0f, h - 2.0f * r);
        if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
        else shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        p.volume = 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        mesh = std::make_unique<MeshCopy>();
        if (d.vertices)
            for (const Vec3& v : *d.vertices) mesh->vertices.push_back(toBt(Vec3::scale(scale, v)));
        if (d.triangles) mesh->indices = *d.triangles;
        bool dynamicBody = false;
        if (BodyProxy* o = findOwner(*p.collider)) dynamicBody = !o->body->isKinematic();
        btVector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
        for (const btVector3& v : mesh->vertices) {
            mn.setMin(v);
            mx.setMax(v);
        }
        // This is the volume of the bounding box, not of the mesh itself.
        p.volume = mesh->vertices.empty() ? 0.0f : (mx - mn).x() * (mx - mn).y() * (mx - mn).z();
        if (mesh->vertices.empty() || mesh->indices.size() < 3) {
            // A mesh without one full triangle still needs a shape, so it becomes a 2 mm cube.
            shape = std::make_unique<btBoxShape>(btVector3(1e-3f, 1e-3f, 1e-3f));
        } else if (d.convex || dynamicBody) {
            // Bullet's triangle mesh shape is not meant for dynamic bodies, so they get the hull
            // of the vertices. The bounds are computed once, after the last point, instead of for
            // each one.
            auto hull = std::make_unique<btConvexHullShape>();
            for (const btVector3& v : mesh->vertices) hull->addPoint(v, false);
            hull->recalcLocalAabb();
            shape = std::move(hull);
        } else {
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(mesh->vertices.size()), const_cast<btScalar*>(&mesh->vertices[0].x()),
                static_cast<int>(sizeof(btVector3)));
            shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        }
        break;
    }
    }
    // Moving the pointers leaves the vertices where they are in memory, so the addresses Bullet
    // holds stay valid.
    p.shape = std::move(shape);
    p.mesh = std::move(mesh);
}

} // namespace kv::detail
