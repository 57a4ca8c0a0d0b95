#pragma once
// A camera: projection settings and the mapping between world, viewport and screen points.
// Screen points are pixels from the lower-left corner; their z is the distance in front of
// the camera along its forward axis (negative behind it). The projection is perspective with
// a vertical field of view, or orthographic.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace kv {

class Camera : public Component {
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;             // cameras draw in rising depth
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    std::string targetTexture;   // empty: draws to the screen
    int cullingMask = -1;        // every layer
    Rect rect{0, 0, 1, 1};       // viewport on the screen, normalised
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};

    // The first enabled camera on an active object tagged "MainCamera" in the current scene.
    static Camera* main();
    // Enabled cameras on active objects of the current scene, by depth (creation order on ties).
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // `screen.z` is the distance in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewport) const;
};

} // namespace kv
