#pragma once
// The desktop's keys, mouse and game controller for the game's named inputs: what a phone's
// on-screen joystick, look pad and buttons give, and the device axes some components read.

#include "engine/window/InputBindings.h"

namespace kv::app {

InputBindings desktopControls();

// One line per binding for `korvane help`.
const char* desktopControlsHelp();

} // namespace kv::app
