/*
 * Opens an SDL window with an OpenGL context and turns its events into the game's named inputs,
 * device keys and interface presses. pollEvents() drains the event queue into Impl, whose held
 * sets, counts and last written values decide when a named button or axis changes; look movement
 * is summed over the queue and sent once at the end. Mouse and finger presses go to the event
 * system first, then to immediate-mode buttons, and from the mouse alone on to the game. Input
 * handling reaches the current World, so one must exist while events are polled. SDL itself is
 * shared by the windows of the process through sdlUsers.
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/window/gl/GlRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/InputField.h"
#include "engine/window/Png.h"

namespace kv {
namespace {

// Maps a physical key position, whatever the keyboard layout, to a KeyCode. The three ranges rely
// on both enums running in the same order: the scancode for C is two past A, so it gives
// KeyCode::A plus 2. Keys not listed give None, which key() ignores.
KeyCode keyOf(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9, so this run starts at 1 and 0 has its own case in the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
    }
}

// The triggers are not here because SDL reports them as axes; pollEvents() makes button presses of
// them. Unlisted buttons give None, which pad() ignores.
PadButton padButtonOf(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::None;
    }
}

// A variable that is set but empty counts as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

int sdlUsers = 0; // SDL is started once per process however many windows come and go

} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<gl::GlRenderer> renderer;
    InputBindings bindings;
    std::set<KeyCode> keysHeld;
    std::set<PadButton> padsHeld;
    // Stick positions indexed by PadAxis (LeftX, LeftY, RightX, RightY), with the dead zone
    // already applied and y positive up.
    float padAxes[4] = {0, 0, 0, 0};
    // How many keys, controller buttons or mouse presses now hold each named button, by input
    // source and name.
    std::map<std::pair<int, std::string>, int> holds;
    // The value last written to each named axis, by input source and name; see updateAxes().
    std::map<std::pair<int, std::string>, float> applied;
    std::vector<SDL_GameController*> pads;
    // Whether the left and right trigger last counted as pulled, so that a press or release is
    // passed on once.
    bool triggers[2] = {false, false};
    // Movement gathered during one pollEvents() and cleared at its end; mouseDy is positive up.
    float mouseDx = 0, mouseDy = 0, wheel = 0;
    Vec2 mouseAt{}; // the mouse's last screen point
    bool lookHeld = false;
    // Fingers down, by touch device and SDL finger id, each with its pointer number in the event
    // system (the lowest free one, from 0); the mouse is a pointer of its own.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
    bool mouseDown = false;
    bool mouseFire = false; // the mouse press went to the game, not to a widget
    // Looked up anew on each call, so input follows whichever world is current.
    InputChannel& channel(InputSource s) { return World::current()->system<InputSystem>().channel(s); }
    void hold(const InputTarget& t, bool on);
    void updateAxes();
    void key(KeyCode k, bool down);
    void pad(PadButton b, bool down);
    // A press of the mouse or a finger: on a widget, an immediate-mode button or (the mouse
    // only) the game. True when a widget or a button took it.
    bool pointerDown(int pointer, Vec2 p, bool finger);
    void mouseButton(Vec2 p, bool down);
    void finger(const SDL_TouchFingerEvent& f, Uint32 type);
    // Lets every finger and the held mouse go without a click (the window lost focus).
    void cancelPointers();
    Vec2 toScreen(int x, int y) const;
    // Backspace and Return edit a focused text field instead of playing; true when one took it.
    bool editing(SDL_Scancode sc) {
        // Without a focused field this returns false and the key plays the game as usual.
        if (sc != SDL_SCANCODE_BACKSPACE && sc != SDL_SCANCODE_RETURN) return false;
        bool took = false;
        for (InputField* f : World::current()->scene().findObjectsOfType<InputField>())
            if (f->isFocused()) {
                if (sc == SDL_SCANCODE_BACKSPACE) f->backspace();
                else f->submit();
                took = true;
            }
        return took;
    }
    // The drawable is measured in pixels, which can outnumber window units on a high-density
    // display. At least 1 is returned, so a size of zero never reaches the callers.
    int drawableW() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return std::max(1, w);
    }
    int drawableH() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return std::max(1, h);
    }
};

// Counts the holders of a named button and reports only the first press and the last release. With
// two keys bound to one button, pressing both takes the count 0, 1, 2 with one press() at the
// first step; letting both go takes it 2, 1, 0 with one release() at the last.
void Window::Impl::hold(const InputTarget& t, bool on) {
    int& n = holds[{static_cast<int>(t.source), t.name}];
    const int before = n;
    // Stopping at 0 keeps an unmatched release from making the count negative, which would swallow
    // the next press.
    n = std::max(0, n + (on ? 1 : -1));
    if (before == 0 && n > 0) channel(t.source).press(t.name);
    if (before > 0 && n == 0) channel(t.source).release(t.name);
}

// Works out each bound axis from the held keys and the stick. The keys are limited to -1..1 before
// the stick is added, so two positive keys count as 1, not 2. One negative key with the stick at
// 0.4 gives -0.6; one positive key with the stick at 0.5 gives 1.5, cut to 1.
void Window::Impl::updateAxes() {
    auto padValue = [&](PadAxis a) { return a == PadAxis::None ? 0.0f : padAxes[static_cast<int>(a)]; };
    for (const auto& a : bindings.axes) {
        float v = 0;
        for (KeyCode k : a.positive) v += keysHeld.count(k) ? 1.0f : 0.0f;
        for (KeyCode k : a.negative) v -= keysHeld.count(k) ? 1.0f : 0.0f;
        v = std::clamp(std::clamp(v, -1.0f, 1.0f) + padValue(a.pad), -1.0f, 1.0f);
        auto slot = std::make_pair(static_cast<int>(a.target.source), a.target.name);
        // An axis not written yet counts as 0: it gets its first write when its value leaves 0,
        // and its return to 0 is written once.
        auto it = applied.find(slot);
        // Written only on a change, so other writers of the same axis (an on-screen joystick)
        // are not overwritten every frame.
        if (it == applied.end() ? v != 0 : it->second != v) {
            channel(a.target.source).setAxis(a.target.name, v);
            applied[slot] = v;
        }
    }
}

// Passes on real changes only. A repeated down or an up without a down returns early, which keeps
// the counts in hold() balanced. keysHeld is changed before updateAxes(), which reads it.
void Window::Impl::key(KeyCode k, bool down) {
    if (k == KeyCode::None) return;
    if (down == (keysHeld.count(k) > 0)) return;
    if (down) keysHeld.insert(k);
    else keysHeld.erase(k);
    InputChannel& dev = channel(InputSource::Device);
    if (down) dev.pressKey(k);
    else dev.releaseKey(k);
    for (const auto& b : bindings.buttons)
        if (std::find(b.keys.begin(), b.keys.end(), k) != b.keys.end()) hold(b.target, down);
    updateAxes();
}

// Same rule as key(): only a change reaches hold(). Controller buttons have no part in the axes,
// so updateAxes() is not needed here.
void Window::Impl::pad(PadButton p, bool down) {
    if (p == PadButton::None || down == (padsHeld.count(p) > 0)) return;
    if (down) padsHeld.insert(p);
    else padsHeld.erase(p);
    for (const auto& b : bindings.buttons)
        if (std::find(b.pads.begin(), b.pads.end(), p) != b.pads.end()) hold(b.target, down);
}

// Turns a point in window units into drawable pixels, aiming at the middle of the unit. In an 800
// by 600 window with a 1600 by 1200 drawable the scale is 2, so the upper-left unit (0, 0) becomes
// (1, 1199).
Vec2 Window::Impl::toScreen(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(drawableW()) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(drawableH()) / static_cast<float>(std::max(1, wh));
    // Screen points count from the lower-left corner, window points from the upper-left.
    return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawableH()) - (static_cast<float>(y) + 0.5f) * sy};
}

bool Window::Impl::pointerDown(int pointer, Vec2 p, bool finger) {
    EventSystem& es = EventSystem::current();
    // What lies under the press is found first, so that a press on a focused field or on one of
    // its children leaves the edit running. Other focused fields are closed before the press is
    // delivered.
    GameObject* hit = es.raycastTop(p, finger);
    // A press anywhere but on a field being edited ends its edit.
    for (InputField* f : World::current()->scene().findObjectsOfType<InputField>())
        if (f->isFocused() && (!hit || (&f->gameObject() != hit && !hit->transform().isChildOf(f->transform())))) f->deactivateInputField();
    if (es.press(pointer, p, finger)) return true;
    // Immediate-mode buttons take what the canvases do not.
    const Vec2 topLeft{p.x, static_cast<float>(drawableH()) - p.y};
    // Immediate-mode rectangles count down from the upper-left corner, hence the flipped point:
    // height 100 in a drawable 600 pixels high is tested at 500. The first button containing it
    // ends the search.
    for (const GuiDraw& d : Gui::drawn())
        if (d.kind == GuiDraw::Kind::Button && d.rect.contains(topLeft)) {
            Gui::pressAt(topLeft);
            return true;
        }
    return false;
}

void Window::Impl::mouseButton(Vec2 p, bool down) {
    EventSystem& es = EventSystem::current();
    // An up without a known down is dropped. This matters after cancelPointers(), which clears
    // mouseDown: the late button-up must not lower the hold counts a second time.
    if (down == mouseDown) return;
    mouseDown = down;
    if (down) {
        // The mouse on no widget plays the game, as a finger on empty screen does not.
        mouseFire = !pointerDown(kMousePointer, p, false);
        if (mouseFire)
            for (const auto& b : bindings.buttons)
                if (b.pointer) hold(b.target, true);
        return;
    }
    // Undoes the holds of the press even if the mouse is now over a widget; where the press began
    // decides, not where it ends.
    if (mouseFire)
        for (const auto& b : bindings.buttons)
            if (b.pointer) hold(b.target, false);
    mouseFire = false;
    // Sent for presses that went to the game too, since pointerDown() offered those to the event
    // system as well.
    es.release(kMousePointer, p);
}

// Follows one finger from down to up. In an 800 by 600 drawable a touch at (0.5, 0.25) becomes the
// screen point (400, 450).
void Window::Impl::finger(const SDL_TouchFingerEvent& f, Uint32 type) {
    // A touch without a usable position is dropped before it can change the finger table.
    if (!std::isfinite(f.x) || !std::isfinite(f.y)) return;
    // Finger coordinates are the window's width and height from 0 to 1, from the upper left.
    const Vec2 p{f.x * static_cast<float>(drawableW()), (1 - f.y) * static_cast<float>(drawableH())};
    EventSystem& es = EventSystem::current();
    const auto key = std::make_pair(f.touchId, f.fingerId);
    auto it = fingers.find(key);
    if (type == SDL_FINGERDOWN) {
        // A finger id down twice lost its lift: the old touch ends first.
        if (it != fingers.end()) {
            es.cancel(it->second);
            fingers.erase(it);
        }
        // Takes the lowest number no other finger has: with pointers 0 and 2 down, the new finger
        // becomes 1.
        int pointer = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& held) { return held.second == pointer; })) ++pointer;
        fingers[key] = pointer;
        // The result is not used, because a finger that hits nothing does not press the game's
        // pointer buttons.
        pointerDown(pointer, p, true);
        return;
    }
    if (it == fingers.end()) return; // a finger that went down before the window had it
    if (type == SDL_FINGERMOTION) {
        es.move(it->second, p);
        return;
    }
    // The number is copied out because erasing the entry makes the iterator invalid.
    const int pointer = it->second;
    fingers.erase(it);
    es.release(pointer, p);
}

// Gives back the holds taken by a mouse press on the game and forgets the press, so a button-up
// that arrives later is ignored by mouseButton(), and a later move or lift of a forgotten finger
// by finger().
void Window::Impl::cancelPointers() {
    EventSystem& es = EventSystem::current();
    for (const auto& [k, pointer] : fingers) es.cancel(pointer);
    fingers.clear();
    if (mouseFire)
        for (const auto& b : bindings.buttons)
            if (b.pointer) hold(b.target, false);
    mouseFire = mouseDown = false;
    es.cancel(kMousePointer);
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

bool Window::displayNamed() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

// Chooses a video driver, starts SDL if no window uses it yet, then makes the window, the context
// and the renderer in that order, each needing the one before. A failure returns null with the
// reason in `error`.
std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    const bool driverChosen = envSet("SDL_VIDEODRIVER");
    if (!o.offscreen && !driverChosen && !displayNamed()) {
        error = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    // A driver named in SDL_VIDEODRIVER wins. Otherwise "offscreen" is used when it was asked for
    // and no display is named; with a display, X11 is taken if DISPLAY is set, even when
    // WAYLAND_DISPLAY is set too, and Wayland if not.
    if (!driverChosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, o.offscreen && !displayNamed() ? "offscreen" : envSet("DISPLAY") ? "x11" : "wayland");
    // Fingers arrive as touches only: the interface handles them like the mouse itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction as well: a mouse click makes no touch events, so it is not handled
    // twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events; this leaves
    // both signals to the process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The count is raised only after SDL has started, so a failed start leaves it at 0 and the
    // next open() tries again.
    if (sdlUsers == 0 && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
        return nullptr;
    }
    ++sdlUsers;
    auto impl = std::make_unique<Impl>();
    // From here on sdlUsers includes this window, so failures must go through this function: it
    // removes the context and window made so far and lowers the count again, closing SDL if nobody
    // else uses it.
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        error = why;
        if (impl->context) SDL_GL_DeleteContext(impl->context);
        if (impl->window) SDL_DestroyWindow(impl->window);
        if (--sdlUsers == 0) SDL_Quit();
        return nullptr;
    };
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A driver that shows nothing is refused for a visible window, even when SDL_VIDEODRIVER named
    // it; otherwise the game would run unseen.
    if (!o.offscreen && (driver == "offscreen" || driver == "dummy"))
        return fail("no display to open a window on (only the " + driver + " video driver is available)");
    // These must be set before the window is created, since SDL picks its pixel format from them.
    // They ask for a 3.3 core context, double buffered, with a 24-bit depth buffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Sizes are held within 16 to 8192 window units, so a width of 0 opens as 16.
    const int w = std::clamp(o.width, 16, 8192), h = std::clamp(o.height, 16, 8192);
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) return fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
    // OpenGL calls act on the current context, so it is made current before the renderer is built.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(0); // the game paces its own frames
    impl->renderer = std::make_unique<gl::GlRenderer>();
    // Turns on the SDL_TEXTINPUT events from which pollEvents() fills focused text fields.
    SDL_StartTextInput();
    if (!impl->renderer->ok()) return fail("the renderer cannot start: " + impl->renderer->error());
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// The renderer goes before the context because OpenGL objects can be freed only while their
// context exists. The context then goes before its window, and SDL closes with the last user.
Window::~Window() {
    for (SDL_GameController* c : impl_->pads) SDL_GameControllerClose(c);
    impl_->renderer.reset();
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    if (--sdlUsers == 0) SDL_Quit();
}

void Window::setBindings(InputBindings bindings) { impl_->bindings = std::move(bindings); }

// Handles the waiting events and then sends the look axes. Returns false once a quit or close
// request was seen, though the remaining events are still handled in that call.
bool Window::pollEvents() {
    Impl& d = *impl_;
    bool open = true;
    Screen::setSize(d.drawableW(), d.drawableH());
    InputChannel& dev = d.channel(InputSource::Device);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                Screen::setSize(d.drawableW(), d.drawableH());
            // The loop runs over a copy of the held keys because key() erases from keysHeld as it
            // releases them.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys, buttons and fingers let go while the window is away would stay held for
                // good.
                for (KeyCode k : std::vector<KeyCode>(d.keysHeld.begin(), d.keysHeld.end())) d.key(k, false);
                d.cancelPointers();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Tested before the repeat check, so holding Backspace goes on deleting. A press taken
            // by a field never enters keysHeld, so its key-up does nothing in key().
            if (e.type == SDL_KEYDOWN && d.editing(e.key.keysym.scancode)) break;
            if (!e.key.repeat) d.key(keyOf(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        // Text arrives here as characters, with layout and Shift already applied, unlike the key
        // events, which name physical keys.
        case SDL_TEXTINPUT:
            for (InputField* f : World::current()->scene().findObjectsOfType<InputField>())
                if (f->isFocused()) f->type(e.text.text);
            break;
        case SDL_MOUSEMOTION: {
            // Skips mouse events that SDL made from a touch; the finger events already cover them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vec2 p = d.toScreen(e.motion.x, e.motion.y);
            dev.setPointer(p);
            d.mouseAt = p;
            // Several motions in one poll add up. SDL counts y downwards, so it is subtracted to
            // make upward movement positive.
            if (d.lookHeld) {
                d.mouseDx += static_cast<float>(e.motion.xrel);
                d.mouseDy -= static_cast<float>(e.motion.yrel);
            }
            // The event system hears of mouse movement only while the primary button is down, as
            // part of a press or drag.
            if (d.mouseDown) EventSystem::current().move(kMousePointer, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL numbers the buttons left 1, middle 2, right 3; here left is 0, right 1 and
            // middle 2, the numbering that lookButton uses.
            const int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                              : e.button.button == SDL_BUTTON_MIDDLE ? 2 : e.button.button + 0;
            // The key codes for mouse buttons end at Mouse6; a higher index would run into other
            // codes.
            if (index <= 6) {
                KeyCode k = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + index);
                if (down) dev.pressKey(k);
                else dev.releaseKey(k);
            }
            if (index == d.bindings.lookButton) d.lookHeld = down;
            const Vec2 p = d.toScreen(e.button.x, e.button.y);
            dev.setPointer(p);
            d.mouseAt = p;
            if (index == 0) d.mouseButton(p, down);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            {
                // A scroll view under the mouse takes the wheel; elsewhere it zooms the game.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                const Vec2 notches{flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)};
                if (!EventSystem::current().scroll(d.mouseAt, notches, false)) d.wheel += static_cast<float>(e.wheel.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: d.finger(e.tfinger, e.type); break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL also sends this event for controllers attached before it started, so no search
            // is needed at opening. Opened controllers are closed in the destructor. They share
            // one set of held buttons and stick values.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) d.pads.push_back(c);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: d.pad(padButtonOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN); break;
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is -32768 to 32767, so full negative comes out just below -1 and is
            // clamped. Below 0.2 the stick counts as centred: 6000 gives 0.18 and becomes 0, while
            // 8000 gives 0.24 and is kept unscaled.
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            v = std::fabs(v) < 0.2f ? 0 : std::clamp(v, -1.0f, 1.0f);
            switch (e.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX: d.padAxes[0] = v; break;
            // SDL reports a stick pushed up as negative; the sign is turned so that up is
            // positive, as PadAxis has it.
            case SDL_CONTROLLER_AXIS_LEFTY: d.padAxes[1] = -v; break;
            case SDL_CONTROLLER_AXIS_RIGHTX: d.padAxes[2] = v; break;
            case SDL_CONTROLLER_AXIS_RIGHTY: d.padAxes[3] = -v; break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                const int i = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
                // A trigger runs from 0 to 1 and acts as a button above one half: a raw 20000 is
                // 0.61 and counts as pulled. Only a change of that state reaches pad().
                const bool pulled = v > 0.5f;
                if (pulled != d.triggers[i]) {
                    d.triggers[i] = pulled;
                    d.pad(i == 0 ? PadButton::LeftTrigger : PadButton::RightTrigger, pulled);
                }
                break;
            }
            default: break;
            }
            d.updateAxes();
            break;
        }
        default: break;
        }
    }
    // Adds the mouse or wheel part and the stick part of each look axis. With the look button
    // held, 30 units to the right at scale 0.1 give 3; a stick at 0.5 with scale 2 adds 1, so 4 is
    // sent. The stick part is added on every call, so its effect grows with the polling rate.
    for (const auto& l : d.bindings.looks) {
        float v = 0;
        if (l.mouse == InputBindings::Look::Mouse::Wheel) v += d.wheel * l.mouseScale;
        else if (l.mouse != InputBindings::Look::Mouse::None && (d.lookHeld || l.always))
            v += (l.mouse == InputBindings::Look::Mouse::X ? d.mouseDx : d.mouseDy) * l.mouseScale;
        if (l.pad != PadAxis::None) v += d.padAxes[static_cast<int>(l.pad)] * l.padScale;
        if (v != 0 && std::isfinite(v)) d.channel(l.target.source).pulseAxis(l.target.name, v);
    }
    // Cleared even if no look axis used it, so movement counts for one poll only.
    d.mouseDx = d.mouseDy = d.wheel = 0;
    return open;
}

void Window::render() { impl_->renderer->render(width(), height()); }

// Shows the frame by swapping the buffers; it does not wait for the screen, as open() set the swap
// interval to 0.
void Window::present() { SDL_GL_SwapWindow(impl_->window); }

// The image has the drawable's size in pixels, which may be larger than the window's size in its
// own units.
bool Window::saveScreenshot(const std::string& path, std::string& error) {
    const int w = width(), h = height();
    return writePng(path, w, h, impl_->renderer->readPixels(w, h), error);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

// Takes window units, while width() and height() report pixels: at double density, 800 here reads
// back as 1600. Screen learns the new size in pollEvents().
void Window::setSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, std::clamp(width, 16, 8192), std::clamp(height, 16, 8192));
}

int Window::width() const { return impl_->drawableW(); }
int Window::height() const { return impl_->drawableH(); }
gl::GlRenderer& Window::renderer() { return *impl_->renderer; }

} // namespace kv
