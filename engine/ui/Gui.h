#pragma once
// Immediate-mode drawing for the GUI pass (onGUI) of the current world: buttons, labels,
// boxes and textures at pixel rectangles, with the origin at the top-left corner of the screen
// and y growing downwards.
//
// Headless there is no pointer over these buttons: tests and bots press them with press(),
// which applies in the next GUI pass (the current frame's, when asked before its GUI pass)
// and then expires. What a pass drew stays readable through drawn() until the next frame
// begins.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace kv {

struct GuiDraw {
    enum class Kind { Button, Label, Box, Texture };
    Kind kind;
    Rect rect;
    std::string text; // label, or texture name
};

class Gui {
public:
    // True when this button was pressed (by label, by rectangle or by a point inside it).
    static bool button(const Rect& r, std::string_view label);
    static void label(const Rect& r, std::string_view text);
    static void box(const Rect& r, std::string_view text);
    static void drawTexture(const Rect& r, std::string_view textureName);
    static void drawTexture(const Rect& r, const Texture2D& texture) { drawTexture(r, texture.name); }

    // Presses for the next GUI pass. A press that no button took is reported at the end of that
    // frame.
    static void press(std::string label);
    static void press(const Rect& exactRect);
    static void pressAt(Vec2 topLeftPixels);

    // What the current or last GUI pass drew, in order.
    static const std::vector<GuiDraw>& drawn();
    static std::vector<GuiDraw> drawn(GuiDraw::Kind kind);
};

} // namespace kv
