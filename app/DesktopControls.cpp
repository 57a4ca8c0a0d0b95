/*
 * Builds the table that ties the desktop's keys, mouse and controller to the game's named inputs.
 * Three helpers for buttons, axes and looks each fill one record and append it to its list in a
 * single InputBindings, so the lists keep the order of the calls. An input is told apart by its
 * source as well as its name, which is why some names are bound twice, once as an on-screen
 * control and once as a device input. The help text is written by hand and has to change together
 * with the table.
 */
#include "app/DesktopControls.h"

#include <string>
#include <utility>
#include <vector>

#include "battle/names.h"

namespace kv::app {

namespace {

using K = KeyCode;
using P = PadButton;
using Look = InputBindings::Look;
constexpr InputSource kScreen = InputSource::OnScreen;
constexpr InputSource kDevice = InputSource::Device;

InputTarget target(InputSource source, std::string name) {
    InputTarget t;
    t.source = source;
    t.name = std::move(name);
    return t;
}

// Pads and pointer may be left out, which gives a button worked by keys alone.
void button(InputBindings& b, InputSource s, std::string name, std::vector<KeyCode> keys, std::vector<PadButton> pads = {},
            bool pointer = false) {
    InputBindings::Button x;
    x.target = target(s, std::move(name));
    x.keys = std::move(keys);
    x.pads = std::move(pads);
    x.pointer = pointer;
    b.buttons.push_back(std::move(x));
}

// The negative keys come before the positive ones; swapping the two lists reverses the axis.
void axis(InputBindings& b, InputSource s, std::string name, std::vector<KeyCode> negative, std::vector<KeyCode> positive,
          PadAxis pad) {
    InputBindings::Axis x;
    x.target = target(s, std::move(name));
    x.negative = std::move(negative);
    x.positive = std::move(positive);
    x.pad = pad;
    b.axes.push_back(std::move(x));
}

// Mouse and stick carry separate scales because one record serves both.
void look(InputBindings& b, InputSource s, std::string name, Look::Mouse mouse, float mouseScale, PadAxis pad, float padScale) {
    Look x;
    x.target = target(s, std::move(name));
    x.mouse = mouse;
    x.mouseScale = mouseScale;
    x.pad = pad;
    x.padScale = padScale;
    b.looks.push_back(std::move(x));
}

} // namespace

InputBindings desktopControls() {
    namespace in = names::input;
    InputBindings b;
    // Left and back are the negative ends, right and ahead the positive ones. The helpers take the
    // lists by value, so these four can be reused for every axis below.
    const std::vector<KeyCode> left{K::A, K::LeftArrow}, right{K::D, K::RightArrow}, back{K::S, K::DownArrow}, ahead{K::W, K::UpArrow};
    // Walking, driving and steering: W A S D or the arrows, or the left stick.
    for (const char* name : {in::Horizontal, in::Horizantal, in::horizontal}) axis(b, kScreen, name, left, right, PadAxis::LeftX);
    axis(b, kScreen, in::Vertical, back, ahead, PadAxis::LeftY);
    // The same two names again for the device source, since the entries above cover only the
    // on-screen one.
    axis(b, kDevice, in::Horizontal, left, right, PadAxis::LeftX);
    axis(b, kDevice, in::Vertical, back, ahead, PadAxis::LeftY);
    // The guided missile steers with the same keys.
    axis(b, kScreen, in::HorizontalKornet, left, right, PadAxis::RightX);
    // Only the keys are shared with walking: on a controller the missile is on the right stick,
    // not the left.
    axis(b, kScreen, in::VerticalKornet, back, ahead, PadAxis::RightY);
    // Looking: the mouse with the right button held, or the right stick.
    for (const char* name : {in::MouseXLower, in::MouseXLook}) look(b, kScreen, name, Look::Mouse::X, 0.15f, PadAxis::RightX, 2.5f);
    // X and Y use equal scales, so a change to one needs the same change in the other to keep
    // turning even.
    for (const char* name : {in::MouseYLower, in::MouseYLook}) look(b, kScreen, name, Look::Mouse::Y, 0.15f, PadAxis::RightY, 2.5f);
    for (const char* name : {in::MouseX, in::MouseXLower, in::MouseL}) look(b, kDevice, name, Look::Mouse::X, 0.15f, PadAxis::RightX, 2.5f);
    for (const char* name : {in::MouseY, in::MouseYLower, in::MouseU}) look(b, kDevice, name, Look::Mouse::Y, 0.15f, PadAxis::RightY, 2.5f);
    // The wheel has no stick counterpart, hence no pad axis and a zero scale.
    look(b, kDevice, in::MouseScrollWheel, Look::Mouse::Wheel, 0.1f, PadAxis::None, 0);
    b.lookButton = 1;
    // Fire: the left mouse button where no on-screen control is, Ctrl, the right trigger.
    button(b, kScreen, in::Fire1, {K::LeftControl}, {P::RightTrigger, P::RightShoulder}, true);
    button(b, kDevice, in::Fire1, {K::LeftControl}, {P::RightTrigger, P::RightShoulder}, true);
    button(b, kScreen, in::Reload, {K::R}, {P::X});
    // The keyboard's X cancels, while the controller's X reloads.
    button(b, kScreen, in::Cancel, {K::X});
    button(b, kScreen, in::Jump, {K::Space}, {P::A});
    button(b, kScreen, in::crouchh, {K::C}, {P::B});
    button(b, kScreen, in::shift, {K::LeftShift, K::RightShift}, {P::LeftShoulder, P::LeftStick});
    button(b, kScreen, in::Pick, {K::E}, {P::Y});
    button(b, kScreen, in::EnterCar, {K::F}, {P::DpadUp});
    // Entering and driving are two names on the same key and pad button, so one press serves both.
    button(b, kScreen, in::Drive, {K::F}, {P::DpadUp});
    button(b, kScreen, in::CarWeapon, {K::G}, {P::DpadDown});
    button(b, kScreen, in::HelalSet, {K::B});
    // Q held is the second map's slow motion, a device key of its own: the scope takes Z.
    button(b, kScreen, in::Scop, {K::Z}, {P::RightStick});
    button(b, kScreen, in::SwitchCam, {K::V}, {P::Back});
    button(b, kScreen, in::horn, {K::H}, {P::DpadLeft});
    button(b, kScreen, in::frontLighton, {K::L}, {P::DpadRight});
    button(b, kScreen, in::GlassUp, {K::T});
    button(b, kScreen, in::MiniMapC, {K::M});
    button(b, kScreen, in::MiniMapCC, {K::Escape});
    button(b, kScreen, in::weapon1, {K::Alpha1});
    // These names differ from their neighbours only in the case of the first letter and are bound
    // separately to the same digit.
    button(b, kScreen, in::Weapon1, {K::Alpha1});
    button(b, kScreen, in::weapon2, {K::Alpha2});
    button(b, kScreen, in::Weapon2, {K::Alpha2});
    // Counts up from Alpha1, so it needs the digit key codes to be consecutive: n = 9 gives Alpha1
    // + 8.
    for (int n = 1; n <= 9; ++n) button(b, kDevice, in::weaponNumber(n), {static_cast<KeyCode>(static_cast<int>(K::Alpha1) + n - 1)});
    return b;
}

const char* desktopControlsHelp() {
    return "         keys: W A S D or arrows walk and drive, right mouse button + mouse look, left\n"
           "               mouse or Ctrl fire, R reload, Space jump, C crouch, Shift sprint, E pick up,\n"
           "               F enter or leave a vehicle, G man its gun, Z scope, V vehicle camera,\n"
           "               H horn, L lights, 1 2 weapons, M map camera (Escape closes it); on the\n"
           "               first map N pauses and R resumes, on the second Q held slows the battle;\n"
           "               a game controller works as well\n";
}

} // namespace kv::app
