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

    // The RectTransform beside it; null if the object has none.
    RectTransform* rectTransform() const;
    // Whether a pointer inside the rectangle hits this graphic (its own shape test).
    virtual bool hitTest(Vec2 /*screenPoint*/) const { return true; }
};

} // namespace kv
