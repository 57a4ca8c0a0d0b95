#pragma once
// A light source (headlights, lamps); state only.

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace kv {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Point;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    Color color = Color::white();
};

} // namespace kv
