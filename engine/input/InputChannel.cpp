/*
 * Turns input requests into state that stays steady between samples. Writers such as press,
 * setAxis and setPointer record what is wanted; sample() copies that into the values the readers
 * return and works out the down and up edges. Edges are also latched for fixed steps until
 * releaseLatches clears them, since a frame may run no fixed step.
 */
#include "engine/input/InputChannel.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace kv {

// The value stays until changed, and a pulse not yet sampled is cancelled. A non-finite value
// leaves the axis as it was.
void InputChannel::setAxis(Name axis, float value) {
    if (!std::isfinite(value)) {
        Log::warning("input: ignored a non-finite value for axis '" + axis.str() + "'");
        return;
    }
    Axis& a = axes_[axis];
    a.want = value;
    a.pulse = false;
}

void InputChannel::pulseAxis(Name axis, float value) {
    if (!std::isfinite(value)) {
        Log::warning("input: ignored a non-finite value for axis '" + axis.str() + "'");
        return;
    }
    Axis& a = axes_[axis];
    a.want = value;
    // Marks the value to last one sample: sample() publishes it and sets the wanted value back to
    // 0.
    a.pulse = true;
}

void InputChannel::press(Name button) {
    Button& b = buttons_[button];
    b.wantHeld = true;
    // Remembers the press even if release comes before the next sample; without it a tap would
    // vanish.
    b.pressedSinceSample = true;
}

void InputChannel::release(Name button) { buttons_[button].wantHeld = false; }

void InputChannel::tap(Name button) {
    press(button);
    release(button);
}

void InputChannel::hold(Name button) {
    Button& b = buttons_[button];
    // Counts holders apart from wantHeld: with two holds, one letGo leaves the button held.
    ++b.holds;
    b.pressedSinceSample = true;
}

void InputChannel::letGo(Name button) {
    auto it = buttons_.find(button);
    // Using find avoids creating an entry for an unknown button, and the test stops an extra letGo
    // from driving the count below zero.
    if (it != buttons_.end() && it->second.holds > 0) --it->second.holds;
}

InputChannel::Button* InputChannel::keySlot(std::array<Button, keyCodeCount>& keys, KeyCode k) {
    int i = static_cast<int>(k);
    // Code 0 and codes outside the table have no slot; the writers ignore them and the readers
    // return false.
    if (i <= 0 || i >= keyCodeCount) return nullptr;
    return &keys[static_cast<std::size_t>(i)];
}

const InputChannel::Button* InputChannel::keySlot(KeyCode k) const {
    int i = static_cast<int>(k);
    if (i <= 0 || i >= keyCodeCount) return nullptr;
    return &keys_[static_cast<std::size_t>(i)];
}

void InputChannel::pressKey(KeyCode key) {
    if (Button* b = keySlot(keys_, key)) {
        b->wantHeld = true;
        b->pressedSinceSample = true;
    }
}

void InputChannel::releaseKey(KeyCode key) {
    if (Button* b = keySlot(keys_, key)) b->wantHeld = false;
}

void InputChannel::tapKey(KeyCode key) {
    pressKey(key);
    releaseKey(key);
}

void InputChannel::setPointer(Vec2 p) {
    // One bad coordinate rejects the whole point, so x and y always come from the same call.
    if (std::isfinite(p.x) && std::isfinite(p.y)) wantPointer_ = p;
}

// Changes only what is wanted: held buttons report their release at the next sample, and a press
// not yet sampled still shows as a tap.
void InputChannel::releaseAll() {
    for (auto& [n, b] : buttons_) {
        b.wantHeld = false;
        b.holds = 0;
    }
    for (Button& b : keys_) b.wantHeld = false;
    for (auto& [n, a] : axes_) {
        a.want = 0;
        a.pulse = false;
    }
}

float InputChannel::axis(Name axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second.value;
}

bool InputChannel::button(Name button) const {
    auto it = buttons_.find(button);
    return it != buttons_.end() && it->second.held;
}

bool InputChannel::buttonDown(Name button) const {
    auto it = buttons_.find(button);
    return it != buttons_.end() && downOf(it->second);
}

bool InputChannel::buttonUp(Name button) const {
    auto it = buttons_.find(button);
    return it != buttons_.end() && upOf(it->second);
}

bool InputChannel::key(KeyCode key) const {
    const Button* b = keySlot(key);
    return b && b->held;
}

bool InputChannel::keyDown(KeyCode key) const {
    const Button* b = keySlot(key);
    return b && downOf(*b);
}

bool InputChannel::keyUp(KeyCode key) const {
    const Button* b = keySlot(key);
    return b && upOf(*b);
}

// A tap gives held and down on the first sample, then up on the second. Releasing and pressing
// again between two samples leaves the button held with no new edge, and one sample never sets
// both down and up.
void InputChannel::sampleButton(Button& b) {
    b.down = b.up = false;
    const bool pressed = b.pressedSinceSample;
    const bool want = b.wantHeld || b.holds > 0;
    b.pressedSinceSample = false;
    if (b.held) {
        // A tap is held for exactly the sample that pressed it and released here.
        if (!want) {
            b.held = false;
            b.up = true;
        }
    } else if (want || pressed) {
        b.held = true;
        b.down = true;
    }
    // Added to, not overwritten, so a press sampled in a frame without a fixed step is still there
    // for a later one.
    b.fixedDown = b.fixedDown || b.down;
    b.fixedUp = b.fixedUp || b.up;
}

void InputChannel::sample() {
    for (auto& [n, b] : buttons_) sampleButton(b);
    for (Button& b : keys_) sampleButton(b);
    for (auto& [n, a] : axes_) {
        a.value = a.want;
        if (a.pulse) {
            a.want = 0;
            a.pulse = false;
        }
    }
    pointer_ = wantPointer_;
}

// Clears only the latches; held, down and up keep their values until the next sample.
void InputChannel::releaseLatches() {
    for (auto& [n, b] : buttons_) b.fixedDown = b.fixedUp = false;
    for (Button& b : keys_) b.fixedDown = b.fixedUp = false;
}

} // namespace kv
