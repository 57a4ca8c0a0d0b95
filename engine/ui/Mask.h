#pragma once
// Clips everything below its object to its rectangle, in drawing and in pointer hits. With
// showMaskGraphic off the object's own graphic is not drawn (it still defines the rectangle).

#include "engine/core/Component.h"

namespace kv {

class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

} // namespace kv
