#pragma once
// Base of everything drawn on the interface: a colour and whether it catches pointer hits.

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"
#include "engine/render/Color.h"

namespace kv {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Hit by fingers only: the mouse passes through to what lies under it (a touch-look pad
    // over the open screen, where the mouse fires and looks in its own ways).
    bool touchOnly = false;

    // The RectTransform beside it; null if the object has none.
    RectTransform* rectTransform() const;
    // Whether a pointer inside the rectangle hits this graphic (its own shape test).
    virtual bool hitTest(Vec2 /*screenPoint*/) const { return true; }
};

} // namespace kv
