#pragma once
// The desktop window: an SDL window with an OpenGL 3.3 core context, its events turned into
// the current world's input, and the world drawn into it by the GL backend.
//
// Events (pollEvents): keys, mouse buttons and movement, the wheel and game controllers go to
// engine/input through the bindings (and every key to the device channel as itself); the
// primary mouse button and every finger are pointers of their own in engine/ui's event system
// (press, drag, drop, release and click), so on-screen buttons, sliders and drags work by mouse
// and by finger, several fingers at once (the stick, the fire button and the look pad); a
// window losing focus cancels its fingers and held buttons; the window's pixel size becomes the
// world's Screen size.

#include <memory>
#include <string>

#include "engine/window/InputBindings.h"

namespace kv {

namespace gl {
class GlRenderer;
}

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Korvane";
    // Accept SDL's off-screen driver (benchmarks): no desktop is needed then.
    bool offscreen = false;
};

class Window {
public:
    // Null, with one line in `error`, when no desktop display can be opened.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    // Whether the environment names a desktop display to open a window on.
    static bool displayNamed();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setBindings(InputBindings bindings);
    // Takes the events since the last call into the current world. False once the window was
    // asked to close.
    bool pollEvents();
    // Draws the current world into the back buffer; present() shows it.
    void render();
    // Writes what render() drew, before present(), as a PNG file.
    bool saveScreenshot(const std::string& path, std::string& error);
    void present();

    void setTitle(const std::string& title);
    void setSize(int width, int height);
    // Drawable size in pixels.
    int width() const;
    int height() const;
    gl::GlRenderer& renderer();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace kv
