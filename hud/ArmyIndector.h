#pragma once
// The camp marker: a picture on the screen edge-clamped over the camp (this object), with the
// camp's distance from the camera and its label in the stored language. A camp behind the
// camera pins the marker to the edge opposite to where its projection fell; nearer than 200
// along the view the marker is faint.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class Image;
class Text;
class Transform;

class ArmyIndector : public Component {
public:
    Ref<Transform> target;
    Ref<Image> img;
    Ref<Text> meter;
    Ref<Text> army;
    Vec3 offset;
    std::string PlayerTag = "Player";

    static constexpr float kFaintWithin = 200;
    static constexpr float kFaintAlpha = 0.1f;
    static constexpr const char* kLabelKey = "camp";

    void start() override;
    void update() override;
};

} // namespace kv
