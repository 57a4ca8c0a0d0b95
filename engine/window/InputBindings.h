#pragma once
// How the desktop's keys, mouse and game controllers drive named inputs. The game gives the
// table (its input names are its own); the window applies it. Every key also reaches the
// device channel as itself (DeviceInput::getKey), and every mouse button as Mouse0 to Mouse6.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"

namespace kv {

enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    LeftTrigger, RightTrigger, // pulled more than half way
    None
};

enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, None }; // y positive up

struct InputTarget {
    InputSource source = InputSource::OnScreen;
    std::string name;
};

struct InputBindings {
    // A named button held while any of its keys or controller buttons is held, or (with
    // `pointer`) while the primary mouse button is held after a press that no interface
    // widget took.
    struct Button {
        InputTarget target;
        std::vector<KeyCode> keys;
        std::vector<PadButton> pads;
        bool pointer = false;
    };
    // A named axis from -1 to 1: the negative and positive keys, plus a controller stick.
    struct Axis {
        InputTarget target;
        std::vector<KeyCode> negative, positive;
        PadAxis pad = PadAxis::None;
    };
    // A look axis: mouse movement (pixels times `mouseScale`, while the look button is held
    // unless `always`), the wheel (notches times `mouseScale`), or a controller stick (times
    // `padScale` per frame).
    struct Look {
        enum class Mouse : std::uint8_t { X, Y, Wheel, None };
        InputTarget target;
        Mouse mouse = Mouse::None;
        float mouseScale = 0.1f;
        PadAxis pad = PadAxis::None;
        float padScale = 2.0f;
        bool always = false;
    };

    std::vector<Button> buttons;
    std::vector<Axis> axes;
    std::vector<Look> looks;
    // The mouse button (0 primary, 1 secondary, 2 middle) that turns mouse movement into look.
    int lookButton = 1;
};

} // namespace kv
