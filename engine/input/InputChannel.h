#pragma once
// One source of input: the on-screen controls or the device. Each has its own named axes and
// buttons (the same name in two channels is two inputs; names are case-sensitive); the device
// channel also has keys, mouse buttons and a pointer position.
//
// Writes are requests: they take effect at the next sample (frame step 1), so a bot or a test
// can drive a channel between frames or from inside a frame without changing what other code
// reads mid-frame. A press and a release between two samples still count as one press: down at
// the next sample, up at the one after.
//
// Reads: held, pressed-this-frame and released-this-frame. In update code "down" and "up" are
// true only in the frame they were sampled. Inside a fixed step they read a latch that holds
// until the first fixed step of a frame has run, so a press sampled in a frame without a fixed
// step is still seen by the next fixed step, and only by the first one of its frame.

#include <array>
#include <unordered_map>

#include "engine/core/Name.h"
#include "engine/core/Time.h"
#include "engine/core/Vec3.h"
#include "engine/input/KeyCode.h"

namespace kv {

class InputChannel {
public:
    explicit InputChannel(const TimeState& time) : time_(&time) {}

    // Requests, applied at the next sample. Non-finite axis values are ignored.
    void setAxis(Name axis, float value);
    // The value for one sample, then 0 again (a scroll wheel notch, a look flick).
    void pulseAxis(Name axis, float value);
    void press(Name button);
    void release(Name button);
    // Pressed at the next sample and released at the one after.
    void tap(Name button);
    // Counted holds, for several holders of one button (two on-screen controls feeding it, a
    // control and a key): the button reads held while any hold or a press is on. A hold and a
    // let-go between two samples still count as one press. letGo without a hold does nothing.
    void hold(Name button);
    void letGo(Name button);
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void tapKey(KeyCode key);
    void setPointer(Vec2 screenPosition);
    // Releases every button and key (holds included) and zeroes every axis at the next sample.
    void releaseAll();

    // Reads. Unknown names read as 0 and false.
    float axis(Name axis) const;
    bool button(Name button) const;
    bool buttonDown(Name button) const;
    bool buttonUp(Name button) const;
    bool key(KeyCode key) const;
    bool keyDown(KeyCode key) const;
    bool keyUp(KeyCode key) const;
    Vec2 pointer() const { return pointer_; }

    // Frame loop (InputSystem).
    void sample();
    void releaseLatches();

private:
    struct Button {
        bool held = false, down = false, up = false;
        bool fixedDown = false, fixedUp = false; // latched for the next first fixed step
        bool wantHeld = false;                   // requested state for the next sample
        bool pressedSinceSample = false;         // a press request arrived since the last sample
        int holds = 0;                           // counted holds (hold / letGo)
    };
    struct Axis {
        float value = 0, want = 0;
        bool pulse = false;
    };

    static void sampleButton(Button& b);
    bool downOf(const Button& b) const { return time_->inFixedStep ? b.fixedDown : b.down; }
    bool upOf(const Button& b) const { return time_->inFixedStep ? b.fixedUp : b.up; }
    static Button* keySlot(std::array<Button, keyCodeCount>& keys, KeyCode k);
    const Button* keySlot(KeyCode k) const;

    const TimeState* time_;
    std::unordered_map<Name, Button> buttons_;
    std::unordered_map<Name, Axis> axes_;
    std::array<Button, keyCodeCount> keys_{};
    Vec2 pointer_{}, wantPointer_{};
};

} // namespace kv
