#pragma once
// A text label. Texts are UTF-8 and drawn as they are (Arabic arrives already shaped).

#include <string>

#include "engine/ui/Graphic.h"

namespace kv {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    std::string text;
    std::string font; // font asset name; empty: the default font
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

} // namespace kv
