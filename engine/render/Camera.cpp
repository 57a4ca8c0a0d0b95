/*
 * Maps points between world, viewport and screen, and finds the cameras of the current scene. The
 * viewport is the middle stage: both world-screen conversions chain through it, and the two
 * directions undo each other unless the depth is close to zero. Nothing is cached, so each call
 * reads the transform, settings and Screen size afresh.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace kv {
namespace {

// Guards the projection against degenerate settings so every result stays finite.
float safeFov(float fov) { return std::isfinite(fov) ? Mathf::clamp(fov, 1e-3f, 179.0f) : 60.0f; }
// A negative size is kept and mirrors the picture; only sizes within 1e-6 of zero, or not finite,
// are replaced.
float safeOrtho(float size) { return std::isfinite(size) && std::fabs(size) > 1e-6f ? size : 1e-6f; }
// A point on the camera plane projects to "infinitely" far; keep it large but finite, on the
// side of its sign.
float safeDepth(float z) {
    if (!std::isfinite(z)) return 1e-5f;
    if (std::fabs(z) < 1e-5f) return z < 0 ? -1e-5f : 1e-5f;
    return z;
}

} // namespace

Camera* Camera::main() {
    for (GameObject* o : World::current()->scene().findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled() && !c->isDestroyed()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : World::current()->scene().findObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::pixelWidth() const {
    float w = Mathf::clamp01(rect.width) * static_cast<float>(Screen::width());
    // At least one pixel, even for an empty rect, because aspect() and screenToViewportPoint()
    // divide by it.
    return std::max(1, static_cast<int>(std::lround(w)));
}

int Camera::pixelHeight() const {
    float h = Mathf::clamp01(rect.height) * static_cast<float>(Screen::height());
    return std::max(1, static_cast<int>(std::lround(h)));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Transform& t = transform();
    // Only position and rotation are undone, so the object's scale does not affect the projection.
    Vec3 local = Quat::inverse(t.rotation()) * (world - t.position());
    float nx, ny;
    if (orthographic) {
        float size = safeOrtho(orthographicSize);
        nx = local.x / (size * aspect());
        ny = local.y / size;
    } else {
        float tanHalf = std::tan(safeFov(fieldOfView) * 0.5f * Mathf::Deg2Rad);
        float z = safeDepth(local.z);
        nx = local.x / (z * tanHalf * aspect());
        ny = local.y / (z * tanHalf);
    }
    // The z returned is the true distance, not the guarded one, so its sign still tells front from
    // back.
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, local.z};
}

Vec3 Camera::viewportToScreenPoint(const Vec3& v) const {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // With rect.x and rect.width both 0.5 on an 800-pixel screen, viewport x 0.5 lands at 400 +
    // 200 = 600.
    return {rect.x * sw + v.x * static_cast<float>(pixelWidth()), rect.y * sh + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    return {(s.x - rect.x * sw) / static_cast<float>(pixelWidth()), (s.y - rect.y * sh) / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    Vec3 local;
    if (orthographic) {
        float size = safeOrtho(orthographicSize);
        local = {nx * size * aspect(), ny * size, v.z};
    } else {
        float tanHalf = std::tan(safeFov(fieldOfView) * 0.5f * Mathf::Deg2Rad);
        // The spread grows with distance: at 90 degrees and z 10, the top edge is 10 units up.
        // With z 0 every point collapses onto the camera's position.
        local = {nx * v.z * tanHalf * aspect(), ny * v.z * tanHalf, v.z};
    }
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

} // namespace kv
