/*
 * Static front for the current world's device channel: each call looks the channel up afresh, so
 * the answer follows whichever world is current, and mouse buttons are read as keys.
 */
#include "engine/input/DeviceInput.h"

#include "engine/input/InputSystem.h"

namespace kv {
namespace {

InputChannel& device() { return InputSystem::current().device(); }

// Relies on the seven mouse codes being consecutive from Mouse0, so button 2 is Mouse0 + 2. The
// range check keeps other numbers from landing on unrelated keys.
KeyCode mouseKey(int button) {
    if (button < 0 || button > 6) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

} // namespace

float DeviceInput::getAxis(Name axis) { return device().axis(axis); }
bool DeviceInput::getButton(Name button) { return device().button(button); }
bool DeviceInput::getButtonDown(Name button) { return device().buttonDown(button); }
bool DeviceInput::getButtonUp(Name button) { return device().buttonUp(button); }
bool DeviceInput::getKey(KeyCode key) { return device().key(key); }
bool DeviceInput::getKeyDown(KeyCode key) { return device().keyDown(key); }
bool DeviceInput::getKeyUp(KeyCode key) { return device().keyUp(key); }
bool DeviceInput::getMouseButton(int button) { return device().key(mouseKey(button)); }
bool DeviceInput::getMouseButtonDown(int button) { return device().keyDown(mouseKey(button)); }
bool DeviceInput::getMouseButtonUp(int button) { return device().keyUp(mouseKey(button)); }
Vec2 DeviceInput::mousePosition() { return device().pointer(); }

} // namespace kv
