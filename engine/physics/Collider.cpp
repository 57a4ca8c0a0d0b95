/*
 * Keeps colliders in step with the physics world and answers geometric questions about them
 * without asking Bullet. Each concrete collider describes itself through shapeDesc(); from that
 * description appendTriangles() builds world-space triangles, which in turn serve bounds(), the
 * default closestPoint() and the gathering of static geometry. Setters store their value and call
 * shapeChanged(), which reaches the world only while the collider has a proxy there, so they can
 * be used before it is enabled.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StaticGeometry.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv {

namespace {

// Appends a triangle so that cross(b - a, c - a) points away from `inside`.
void addOutward(std::vector<Vec3>& v, std::vector<int>& t, const Vec3& a, const Vec3& b, const Vec3& c,
                const Vec3& inside) {
    // The three corners are added anew for each triangle and never shared, so `base` is where this
    // triangle's own corners start.
    int base = static_cast<int>(v.size());
    Vec3 n = Vec3::cross(b - a, c - a);
    Vec3 mid = (a + b + c) / 3.0f;
    v.push_back(a);
    // The normal is compared with the direction from `inside` to the triangle's middle; if they
    // oppose, swapping b and c turns it round.
    if (Vec3::dot(n, mid - inside) >= 0) {
        v.push_back(b);
        v.push_back(c);
    } else {
        v.push_back(c);
        v.push_back(b);
    }
    t.push_back(base);
    t.push_back(base + 1);
    t.push_back(base + 2);
}

// A coarse latitude-longitude sphere of radius r whose upper half is raised `half` along `axis`
// and lower half lowered (a capsule; half 0 gives a sphere), in local space, then mapped by `map`.
template <class Map>
void roundShape(std::vector<Vec3>& v, std::vector<int>& t, Vec3 center, float r, float half, int axis, Map map) {
    // Gives 80 triangles: 8 in each end ring and 16 in each of the four rings between.
    constexpr int rings = 6, segs = 8;
    auto point = [&](int i, int j) {
        float lat = Mathf::PI * (static_cast<float>(i) / rings - 0.5f); // -90..90 degrees
        float lon = 2.0f * Mathf::PI * static_cast<float>(j) / segs;
        float y = std::sin(lat), c = std::cos(lat);
        float a = c * std::cos(lon), b = c * std::sin(lon);
        // The equator has y = 0 and goes up with the upper half, so the band just below it spans
        // the straight part of a capsule.
        float along = y * r + (y >= 0 ? half : -half);
        Vec3 p = axis == 0 ? Vec3{along, a * r, b * r} : (axis == 1 ? Vec3{a * r, along, b * r} : Vec3{a * r, b * r, along});
        return map(center + p);
    };
    // The centre is mapped as well, so the outward test is made in the same space as the corners
    // and still holds when the mapping mirrors the shape.
    Vec3 inside = map(center);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            Vec3 p00 = point(i, j), p01 = point(i, j + 1), p10 = point(i + 1, j), p11 = point(i + 1, j + 1);
            // In the first ring p00 and p01 are both the lower pole, and in the last p10 and p11
            // are both the upper one; the triangle that would have no area is left out there.
            if (i > 0) addOutward(v, t, p00, p01, p11, inside);
            if (i < rings - 1) addOutward(v, t, p00, p11, p10, inside);
        }
}

Vec3 closestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    Vec3 ab = b - a;
    float d = ab.sqrMagnitude();
    // A segment of almost no length is treated as its first end, which avoids dividing by zero.
    float t = d > 1e-12f ? Mathf::clamp01(Vec3::dot(p - a, ab) / d) : 0.0f;
    return a + ab * t;
}

Vec3 closestOnSphere(const Vec3& c, float r, const Vec3& p) {
    Vec3 d = p - c;
    float m = d.magnitude();
    // A point inside is its own nearest point. Beyond that m is greater than r, so with r not
    // negative the division is sound: r = 2 and a distance of 5 scale the offset by 0.4.
    return m <= r ? p : c + d * (r / m);
}

float maxAbs(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

} // namespace

// Points exactly on a face count as inside.
bool Bounds::contains(const Vec3& p) const {
    Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

// ---- Collider ----

Collider::~Collider() {
    // The subclass part is already gone here, so the removal cannot count on its shapeDesc() or
    // closestPoint().
    if (proxy_)
        if (auto* w = detail::implOf(scene())) w->removeCollider(*this);
}

void Collider::onEnable() { detail::ensureImpl(scene()).addCollider(*this); }

void Collider::onDisable() {
    if (auto* w = detail::implOf(scene())) w->removeCollider(*this);
}

// Does nothing without a proxy; the new values are simply there when the shape is next described.
void Collider::shapeChanged() {
    if (proxy_)
        if (auto* w = detail::implOf(scene())) w->colliderChanged(*this);
}

// Setting the same value again returns early and spares the world a shape update.
void Collider::setTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setIgnoresScenery(bool on) {
    if (ignoresScenery_ == on) return;
    ignoresScenery_ = on;
    shapeChanged();
}

// Surface values are written straight to the collider's own physics object, since the shape itself
// stays the same. With no such object the material is just stored.
void Collider::setMaterial(std::shared_ptr<PhysicsMaterial> m) {
    material_ = std::move(m);
    if (proxy_ && proxy_->object) {
        proxy_->object->setFriction(detail::combinedFriction(this, nullptr));
        proxy_->object->setRestitution(detail::combinedBounce(this, nullptr));
    }
}

const std::string& Collider::materialName() const {
    // A lasting empty string, because the function returns a reference and there may be no
    // material to take one from.
    static const std::string none;
    return material_ ? material_->name : none;
}

// A proxy already knows its owner, and a null owner means no body. Without a proxy the hierarchy
// is searched, except for a character controller, which has no attached body.
Rigidbody* Collider::attachedRigidbody() const {
    if (proxy_) return proxy_->owner ? proxy_->owner->body : nullptr;
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    return gameObject().getComponentInParent<Rigidbody>();
}

// 0 means the collider has no proxy at present.
std::uint32_t Collider::id() const { return proxy_ ? proxy_->id : 0; }

// Builds the full triangle list on each call, so the cost grows with the mesh. Corners from 1 to 3
// along an axis give a centre of 2 and a half size of 1.
Bounds Collider::bounds() const {
    std::vector<Vec3> v;
    std::vector<int> t;
    appendTriangles(v, t);
    // A shape with no vertices, such as an unset mesh, gives a box of zero size at the object's
    // position.
    if (v.empty()) return {transform().position(), {}};
    Vec3 mn = v[0], mx = v[0];
    for (const Vec3& p : v) {
        mn = Vec3::min(mn, p);
        mx = Vec3::max(mx, p);
    }
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

// Clamps to the world-aligned box, so for a shape that does not fill that box the result may lie
// off its surface. A point inside the box comes back unchanged.
Vec3 Collider::closestPoint(const Vec3& p) const {
    Bounds b = bounds();
    return Vec3::max(b.min(), Vec3::min(b.max(), p));
}

// Adds to whatever the lists already hold, which lets many colliders share one pair of lists.
void Collider::appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& triangles) const {
    detail::ShapeDesc d = shapeDesc();
    const Transform& t = transform();
    bool controller = dynamic_cast<const CharacterController*>(this) != nullptr;
    Vec3 pos = t.position();
    // A character controller stands upright whatever its object's rotation and scale, so only the
    // position is applied to it.
    auto map = [&](const Vec3& local) { return controller ? pos + local : t.transformPoint(local); };
    switch (d.kind) {
    case detail::ShapeDesc::Kind::Box: {
        Vec3 h = d.size * 0.5f;
        Vec3 c = d.center;
        const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
        // Face normal n with axes u, v where cross(u, v) = n.
        const int faces[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
        const float signs[6] = {1, -1, 1, -1, 1, -1};
        // Each face gets four corners of its own, 24 for the box. For the second face n is -x, u
        // is z and v is y, and cross(z, y) is -x, so the corner order 0, 1, 2 faces outward.
        for (int f = 0; f < 6; ++f) {
            int ni = faces[f][0], ui = faces[f][1], vi = faces[f][2];
            Vec3 n = axes[ni] * (signs[f] * h[ni]);
            Vec3 u = axes[ui] * h[ui], v = axes[vi] * h[vi];
            Vec3 fc = c + n;
            int base = static_cast<int>(vertices.size());
            vertices.push_back(map(fc - u - v));
            vertices.push_back(map(fc + u - v));
            vertices.push_back(map(fc + u + v));
            vertices.push_back(map(fc - u + v));
            for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + k);
        }
        break;
    }
    case detail::ShapeDesc::Kind::Sphere: roundShape(vertices, triangles, d.center, d.radius, 0.0f, 1, map); break;
    case detail::ShapeDesc::Kind::Capsule: {
        // Half the straight part: height 2 and radius 0.5 give 0.5. A height below twice the
        // radius gives 0, which is a sphere.
        float half = std::max(0.0f, d.height * 0.5f - d.radius);
        roundShape(vertices, triangles, d.center, d.radius, half, std::clamp(d.direction, 0, 2), map);
        break;
    }
    case detail::ShapeDesc::Kind::Mesh: {
        if (!d.vertices || !d.triangles) break;
        // Mesh indices count from the mesh's own first vertex and must be shifted: after a box's
        // 24 vertices, index 2 becomes 26. The convex flag is not consulted, so the triangles are
        // added as given and not as a hull.
        int base = static_cast<int>(vertices.size());
        for (const Vec3& v : *d.vertices) vertices.push_back(map(v));
        for (int i : *d.triangles) triangles.push_back(base + i);
        break;
    }
    }
}

// ---- BoxCollider ----

void BoxCollider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}
void BoxCollider::setSize(const Vec3& s) {
    size_ = s;
    shapeChanged();
}

detail::ShapeDesc BoxCollider::shapeDesc() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

// Works in local space, where the box is aligned with the axes and clamping each coordinate is
// enough. With size 2 on each axis, local (3, 0.5, 0) becomes (1, 0.5, 0).
Vec3 BoxCollider::closestPoint(const Vec3& p) const {
    const Transform& t = transform();
    Vec3 local = t.inverseTransformPoint(p) - center_;
    // A negative size would put the lower clamp limit above the upper one, hence the absolute
    // values.
    Vec3 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f};
    Vec3 c{Mathf::clamp(local.x, -h.x, h.x), Mathf::clamp(local.y, -h.y, h.y), Mathf::clamp(local.z, -h.z, h.z)};
    // Returning p itself for an inside point avoids the rounding of a trip to local space and
    // back.
    if (c == local) return p;
    return t.transformPoint(c + center_);
}

// ---- SphereCollider ----

void SphereCollider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}
void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r)) return;
    radius_ = r;
    shapeChanged();
}

detail::ShapeDesc SphereCollider::shapeDesc() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

// The sphere stays round under uneven scale by taking the largest axis: radius 0.5 with scale (1,
// 2, 1) acts as radius 1.
Vec3 SphereCollider::closestPoint(const Vec3& p) const {
    const Transform& t = transform();
    return closestOnSphere(t.transformPoint(center_), std::fabs(radius_) * maxAbs(t.lossyScale()), p);
}

// ---- CapsuleCollider ----

void CapsuleCollider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}
void CapsuleCollider::setRadius(float r) {
    if (!std::isfinite(r)) return;
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h)) return;
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) return;
    direction_ = axis;
    shapeChanged();
}

detail::ShapeDesc CapsuleCollider::shapeDesc() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

// Scale along the capsule's axis acts through the two transformed segment ends, while the radius
// takes the larger scale of the other two axes. An upright capsule of radius 0.5 under scale (2,
// 1, 1) keeps its segment and gets a radius of 1.
Vec3 CapsuleCollider::closestPoint(const Vec3& p) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Vec3 axis = direction_ == 0 ? Vec3::right() : (direction_ == 1 ? Vec3::up() : Vec3::forward());
    float half = std::max(0.0f, std::fabs(height_) * 0.5f - std::fabs(radius_));
    Vec3 a = t.transformPoint(center_ + axis * half), b = t.transformPoint(center_ - axis * half);
    float other = direction_ == 0 ? std::max(std::fabs(s.y), std::fabs(s.z))
                                  : (direction_ == 1 ? std::max(std::fabs(s.x), std::fabs(s.z))
                                                     : std::max(std::fabs(s.x), std::fabs(s.y)));
    return closestOnSphere(closestOnSegment(a, b, p), std::fabs(radius_) * other, p);
}

// ---- MeshCollider ----

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    // Taken before the vertices are moved away; valid indices run from 0 to n - 1.
    int n = static_cast<int>(vertices.size());
    std::vector<int> kept;
    kept.reserve(triangles.size());
    bool dropped = triangles.size() % 3 != 0;
    // Written as i + 2 < size because size - 2 would wrap round for a short list. Of 7 indices two
    // triangles are read, and the odd one left is reported as dropped.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            dropped = true;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    if (dropped) Log::warning("MeshCollider '" + gameObject().name() + "': triangles with bad vertex indices were dropped");
    // Vertices are kept even when no triangle uses them any more, so the kept indices need no
    // renumbering.
    vertices_ = std::move(vertices);
    triangles_ = std::move(kept);
    shapeChanged();
}

void MeshCollider::setHeightGrid(int columns, int rows, const std::vector<float>& heights, const Vec3& size) {
    // Two columns and two rows are the least that form a cell, and fewer would divide by zero
    // below. On refusal the earlier mesh stays; surplus heights are ignored.
    if (columns < 2 || rows < 2 || heights.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
        Log::warning("MeshCollider '" + gameObject().name() + "': the height grid is too small");
        return;
    }
    std::vector<Vec3> v;
    // The grid starts at the local origin, with columns along x and rows along z, and heights are
    // read row by row as multiples of size.y.
    std::vector<int> t;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            v.push_back({size.x * static_cast<float>(c) / static_cast<float>(columns - 1),
                         heights[static_cast<std::size_t>(r * columns + c)] * size.y,
                         size.z * static_cast<float>(r) / static_cast<float>(rows - 1)});
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // With 3 columns the first cell has corners 0, 1, 3 and 4 and gives the triangles 0,
            // 3, 4 and 0, 4, 1.
            int i00 = r * columns + c, i01 = i00 + 1, i10 = i00 + columns, i11 = i10 + 1;
            // Seen from above, clockwise in our frame: the normal points up.
            t.insert(t.end(), {i00, i10, i11, i00, i11, i01});
        }
    setMesh(std::move(v), std::move(t));
}

void MeshCollider::setConvex(bool on) {
    convex_ = on;
    shapeChanged();
}

detail::ShapeDesc MeshCollider::shapeDesc() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Mesh;
    // These point at the collider's own lists, so the description must not outlive the collider,
    // and setMesh() changes what it shows.
    d.vertices = &vertices_;
    d.triangles = &triangles_;
    d.convex = convex_;
    return d;
}

// ---- static geometry ----

void collectStaticGeometry(Scene& scene, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
    // The lists are added to, not cleared first.
    for (GameObject* o : scene.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyed()) continue;
        for (Collider* c : o->getComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger() || dynamic_cast<CharacterController*>(c)) continue;
            Rigidbody* rb = c->attachedRigidbody();
            // Bodies moved by the simulation are not static, but kinematic ones are included at
            // the place they have now.
            if (rb && !rb->isKinematic()) continue;
            c->appendTriangles(vertices, triangles);
        }
    }
}

} // namespace kv
