#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/World.h"

namespace kv {
namespace {

struct ScreenState {
    int width = 1920;
    int height = 1080;
};

// Plain per-world state: a class-wide slot, not a subsystem, as it has no frame hooks.
ClassWide<ScreenState> screenState;

ScreenState& state() { return screenState.get(); }

} // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }

void Screen::setSize(int width, int height) {
    ScreenState& s = state();
    s.width = std::max(1, width);
    s.height = std::max(1, height);
}

} // namespace kv
