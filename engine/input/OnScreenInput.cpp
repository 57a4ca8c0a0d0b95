/*
 * Forwards each read to the on-screen channel of whichever world is current at the time of the
 * call, so no state is kept here.
 */
#include "engine/input/OnScreenInput.h"

#include "engine/input/InputSystem.h"

namespace kv {
namespace {
InputChannel& screen() { return InputSystem::current().onScreen(); }
} // namespace

float OnScreenInput::getAxis(Name axis) { return screen().axis(axis); }
bool OnScreenInput::getButton(Name button) { return screen().button(button); }
bool OnScreenInput::getButtonDown(Name button) { return screen().buttonDown(button); }
bool OnScreenInput::getButtonUp(Name button) { return screen().buttonUp(button); }

} // namespace kv
