#pragma once
// The root of an interface tree. A root canvas on the screen covers the whole screen: it sits
// at the screen's centre, scaled by scaleFactor, so its children's units are screen pixels
// divided by the scale factor. It stays there whatever its parents do: a canvas carried by a
// soldier that walks and turns is laid over the screen again after the frame's movement, before
// anything is drawn or hit.

#include "engine/core/Component.h"

namespace kv {

class RectTransform;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0; // canvases with a higher order are drawn (and hit) on top

    float scaleFactor() const { return scaleFactor_; }
    // Values that are not positive and finite are ignored.
    void setScaleFactor(float s);
    // Lays the root canvas over the screen again (the screen size, the scale or its parents'
    // placement changed).
    void refresh();

    void awake() override;
    void lateUpdate() override;

private:
    float scaleFactor_ = 1;
    int laidOutWidth_ = 0, laidOutHeight_ = 0;
    float laidOutScale_ = 0;
    bool laidOut() const; // still where refresh put it
};

} // namespace kv
