#include "engine/render/Cursor.h"

#include "engine/core/World.h"

namespace kv {
namespace {

struct CursorState {
    CursorLockMode lock = CursorLockMode::None;
    bool visible = true;
};

// Plain per-world state: a class-wide slot, not a subsystem, as it has no frame hooks.
ClassWide<CursorState> cursorState;

CursorState& state() { return cursorState.get(); }

} // namespace

CursorLockMode Cursor::lockState() { return state().lock; }
void Cursor::setLockState(CursorLockMode mode) { state().lock = mode; }
bool Cursor::visible() { return state().visible; }
void Cursor::setVisible(bool visible) { state().visible = visible; }

} // namespace kv
