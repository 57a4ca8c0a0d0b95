#pragma once
// Clips everything below its object to its rectangle, in drawing and in pointer hits. With
// showMaskGraphic off the object's own graphic is not drawn (it still defines the rectangle).
// (The game's own Mask component orders a mesh's drawing; this one is the interface's clip.)

#include "engine/core/Component.h"

namespace kv {

class RectMask : public Component {
public:
    bool showMaskGraphic = true;
};

} // namespace kv
