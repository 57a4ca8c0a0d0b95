#pragma once
// Draws the current world through OpenGL 3.3 core: every enabled camera in depth order, into
// its render texture or its viewport of the window, then the screen canvases by sorting order
// and the immediate-mode GUI on top.
//
// Scene: mesh renderers with a primitive shape, in their material's colour, lit by the first
// directional light (or a default sun) with the scene's ambient light and fog; terrains; line
// renderers as camera-facing ribbons; playing particle systems as puffs. Instances of one shape
// are drawn together, so a frame costs a few draw calls per camera however many objects it has.
//
// Canvases: images, raw images (a camera's render texture by name), texts through FreeType,
// transparency groups multiplying alpha, masks clipping what lies below them. Solid quads and
// glyphs share one atlas, so a canvas is one draw call unless masks or render textures split it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv::gl {

class FontLibrary;

struct RenderStats {
    int drawCalls = 0;
    int cameras = 0;
    int instances = 0;   // primitive shapes drawn (summed over cameras)
    int ribbons = 0;     // line segments and particle puffs
    int glyphs = 0;
    int uiQuads = 0;
    int missingGlyphs = 0;  // characters of texts that no font has
    int fallbackGlyphs = 0; // characters a text's own font lacks, drawn by a default face
};

class GlRenderer {
public:
    // Needs a current OpenGL 3.3 core context. When it cannot build its programs ok() is false
    // and error() says why in one line; render() then only clears.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const;
    const std::string& error() const;

    // Draws the current world into the default framebuffer of this size (pixels).
    void render(int width, int height);
    const RenderStats& stats() const;
    // Waits until the GPU (or the software rasteriser) has finished what was asked of it.
    void finish() const;
    // The pixels just drawn as RGBA rows, top row first.
    std::vector<std::uint8_t> readPixels(int width, int height) const;

    FontLibrary& fonts();
    // Pixel size of a named render texture (512 x 512 unless set); applies from the next frame.
    void setRenderTextureSize(const std::string& name, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kv::gl
