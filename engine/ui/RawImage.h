#pragma once
// A texture drawn as it is, through a texture-coordinate rectangle (a scrolling compass strip,
// the map camera's picture).

#include <string>

#include "engine/render/Rect.h"
#include "engine/ui/Graphic.h"

namespace kv {

class RawImage : public Graphic {
public:
    std::string texture;
    Rect uvRect{0, 0, 1, 1};
};

} // namespace kv
