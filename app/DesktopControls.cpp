#include "app/DesktopControls.h"

#include "battle/names.h"

namespace kv::app {

namespace {

using K = KeyCode;
using P = PadButton;
using Look = InputBindings::Look;
constexpr InputSource kScreen = InputSource::OnScreen;
constexpr InputSource kDevice = InputSource::Device;

} // namespace

InputBindings desktopControls() {
    namespace in = names::input;
    InputBindings b;
    auto button = [&](InputSource s, const char* name, std::vector<KeyCode> keys, std::vector<PadButton> pads = {},
                      bool pointer = false) { b.buttons.push_back({{s, name}, std::move(keys), std::move(pads), pointer}); };
    // Walking, driving and steering: W A S D or the arrows, or the left stick.
    for (const char* axis : {in::Horizontal, in::Horizantal, in::horizontal})
        b.axes.push_back({{kScreen, axis}, {K::A, K::LeftArrow}, {K::D, K::RightArrow}, PadAxis::LeftX});
    b.axes.push_back({{kScreen, in::Vertical}, {K::S, K::DownArrow}, {K::W, K::UpArrow}, PadAxis::LeftY});
    b.axes.push_back({{kDevice, in::Horizontal}, {K::A, K::LeftArrow}, {K::D, K::RightArrow}, PadAxis::LeftX});
    b.axes.push_back({{kDevice, in::Vertical}, {K::S, K::DownArrow}, {K::W, K::UpArrow}, PadAxis::LeftY});
    // The guided missile steers with the same keys.
    b.axes.push_back({{kScreen, in::HorizontalKornet}, {K::A, K::LeftArrow}, {K::D, K::RightArrow}, PadAxis::RightX});
    b.axes.push_back({{kScreen, in::VerticalKornet}, {K::S, K::DownArrow}, {K::W, K::UpArrow}, PadAxis::RightY});
    // Looking: the mouse with the right button held, or the right stick.
    for (const char* axis : {in::MouseXLower, in::MouseXLook})
        b.looks.push_back({{kScreen, axis}, Look::Mouse::X, 0.15f, PadAxis::RightX, 2.5f});
    for (const char* axis : {in::MouseYLower, in::MouseYLook})
        b.looks.push_back({{kScreen, axis}, Look::Mouse::Y, 0.15f, PadAxis::RightY, 2.5f});
    for (const char* axis : {in::MouseX, in::MouseXLower, in::MouseL})
        b.looks.push_back({{kDevice, axis}, Look::Mouse::X, 0.15f, PadAxis::RightX, 2.5f});
    for (const char* axis : {in::MouseY, in::MouseYLower, in::MouseU})
        b.looks.push_back({{kDevice, axis}, Look::Mouse::Y, 0.15f, PadAxis::RightY, 2.5f});
    b.looks.push_back({{kDevice, in::MouseScrollWheel}, Look::Mouse::Wheel, 0.1f, PadAxis::None, 0});
    b.lookButton = 1;
    // Fire: the left mouse button where no on-screen control is, the right trigger.
    button(kScreen, in::Fire1, {K::LeftControl}, {P::RightTrigger, P::RightShoulder}, true);
    button(kDevice, in::Fire1, {K::LeftControl}, {P::RightTrigger, P::RightShoulder}, true);
    button(kScreen, in::Reload, {K::R}, {P::X});
    button(kScreen, in::Cancel, {K::X}, {});
    button(kScreen, in::Jump, {K::Space}, {P::A});
    button(kScreen, in::crouchh, {K::C}, {P::B});
    button(kScreen, in::shift, {K::LeftShift, K::RightShift}, {P::LeftShoulder, P::LeftStick});
    button(kScreen, in::Pick, {K::E}, {P::Y});
    button(kScreen, in::EnterCar, {K::F}, {P::DpadUp});
    button(kScreen, in::Drive, {K::F}, {P::DpadUp});
    button(kScreen, in::CarWeapon, {K::G}, {P::DpadDown});
    button(kScreen, in::HelalSet, {K::B}, {});
    button(kScreen, in::Scop, {K::Q}, {P::RightStick});
    button(kScreen, in::SwitchCam, {K::V}, {P::Back});
    button(kScreen, in::horn, {K::H}, {P::DpadLeft});
    button(kScreen, in::frontLighton, {K::L}, {P::DpadRight});
    button(kScreen, in::GlassUp, {K::T}, {});
    button(kScreen, in::MiniMapC, {K::M}, {});
    button(kScreen, in::weapon1, {K::Alpha1}, {});
    button(kScreen, in::Weapon1, {K::Alpha1}, {});
    button(kScreen, in::weapon2, {K::Alpha2}, {});
    button(kScreen, in::Weapon2, {K::Alpha2}, {});
    for (int n = 1; n <= 9; ++n) {
        std::string name = in::weaponNumber(n);
        b.buttons.push_back({{kDevice, name}, {static_cast<KeyCode>(static_cast<int>(K::Alpha1) + n - 1)}, {}, false});
    }
    return b;
}

const char* desktopControlsHelp() {
    return "         keys: W A S D or arrows walk and drive, right mouse button + mouse look, left\n"
           "               mouse or Ctrl fire, R reload, Space jump, C crouch, Shift sprint, E pick up,\n"
           "               F enter or leave a vehicle, G man its gun, Q scope, V vehicle camera,\n"
           "               H horn, L lights, 1 2 weapons; a game controller works as well\n";
}

} // namespace kv::app
