/*
 * Records the draw calls of a frame and answers buttons from queued presses, with both lists kept
 * per world in GuiState. button searches the queue and marks what it matches as taken; beginFrame
 * empties the draw list, while endFrame warns about presses left untaken and then drops them all.
 * A press must therefore be queued before the button call it is meant for.
 */
#include "engine/ui/Gui.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"

namespace kv {
namespace {

struct GuiPress {
    std::optional<std::string> label;
    std::optional<Rect> rect;
    std::optional<Vec2> point;
    bool taken = false;

    // A press carries one of label, rectangle or point, tested in that order; a rectangle must be
    // equal, not merely overlap.
    bool matches(const Rect& r, std::string_view l) const {
        if (label) return *label == l;
        if (rect) return *rect == r;
        return point && r.contains(*point);
    }
    std::string describe() const {
        if (label) return "'" + *label + "'";
        if (rect) return "at a rectangle";
        return "at a point";
    }
};

struct GuiState : Subsystem {
    explicit GuiState(World&) {}
    std::vector<GuiDraw> drawn;
    std::vector<GuiPress> presses;

    void beginFrame() override { drawn.clear(); }
    void endFrame() override {
        for (const GuiPress& p : presses)
            if (!p.taken) Log::warning("GUI press " + p.describe() + " found no button");
        presses.clear();
    }
};

GuiState& state() { return World::current()->system<GuiState>(); }

} // namespace

bool Gui::button(const Rect& r, std::string_view label) {
    GuiState& s = state();
    s.drawn.push_back({GuiDraw::Kind::Button, r, std::string(label)});
    bool pressed = false;
    // A press is not used up by its first match: two buttons labelled 'OK' in one frame both
    // return true.
    for (GuiPress& p : s.presses)
        if (p.matches(r, label)) {
            p.taken = true;
            pressed = true;
        }
    return pressed;
}

void Gui::label(const Rect& r, std::string_view text) { state().drawn.push_back({GuiDraw::Kind::Label, r, std::string(text)}); }
void Gui::box(const Rect& r, std::string_view text) { state().drawn.push_back({GuiDraw::Kind::Box, r, std::string(text)}); }
void Gui::drawTexture(const Rect& r, std::string_view name) {
    state().drawn.push_back({GuiDraw::Kind::Texture, r, std::string(name)});
}

void Gui::press(std::string label) {
    GuiPress p;
    p.label = std::move(label);
    state().presses.push_back(std::move(p));
}

void Gui::press(const Rect& exactRect) {
    GuiPress p;
    p.rect = exactRect;
    state().presses.push_back(std::move(p));
}

void Gui::pressAt(Vec2 point) {
    GuiPress p;
    p.point = point;
    state().presses.push_back(std::move(p));
}

// Refers to the live list, so later draw calls and the next beginFrame change it.
const std::vector<GuiDraw>& Gui::drawn() { return state().drawn; }

std::vector<GuiDraw> Gui::drawn(GuiDraw::Kind kind) {
    std::vector<GuiDraw> out;
    for (const GuiDraw& d : state().drawn)
        if (d.kind == kind) out.push_back(d);
    return out;
}

} // namespace kv
