/*
 * Draws the current world with OpenGL: the scene is gathered once per frame into instance lists,
 * then drawn by every active camera, and the interface goes on top. Cameras with a target texture
 * run first, because interface pictures sample what they drew. Each camera draws opaque shapes,
 * then see-through ones, then ribbons and particle puffs built to face it. Interface quads and
 * glyphs collect in one vertex list split into batches by texture and clip rectangle. GPU objects
 * live in Impl, so construction, drawing and destruction need the GL context current.
 */
#include "engine/window/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/window/gl/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kv::gl {
namespace {

// Column-major 4 x 4 matrix.
struct Mat4 {
    // Element (row, column) is m[column * 4 + row], the order OpenGL expects without transposing.
    // A default matrix is all zeros, not the identity.
    std::array<float, 16> m{};
    static Mat4 identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    // The right operand acts first: (a * b) applied to a point is a applied to b's result. That is
    // why drawCamera() writes projection * view.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
};

// World-to-camera: the camera looks along its +z with +y up (left-handed, as the scene).
Mat4 viewOf(const Transform& t) {
    // The inverse of a rotation followed by a move is the inverse rotation, then the position
    // turned by it and negated. An unrotated camera at (0, 0, -10) therefore sees the world origin
    // at z = +10, in front of it.
    const Quat inv = Quat::inverse(t.rotation());
    const Vec3 p = t.position();
    Mat4 v = Mat4::identity();
    const Vec3 cols[3] = {inv * Vec3(1, 0, 0), inv * Vec3(0, 1, 0), inv * Vec3(0, 0, 1)};
    for (int c = 0; c < 3; ++c) {
        v.m[c * 4 + 0] = cols[c].x;
        v.m[c * 4 + 1] = cols[c].y;
        v.m[c * 4 + 2] = cols[c].z;
    }
    const Vec3 tr = inv * (p * -1.0f);
    v.m[12] = tr.x;
    v.m[13] = tr.y;
    v.m[14] = tr.z;
    return v;
}

// Maps visible depth to -1 at the near plane and +1 at the far plane, with z growing away from the
// camera. Unusable settings are replaced so that no division gives infinity or NaN: near falls
// back to 0.3, far to near + 1000, the field of view to 60 degrees. The caller must pass a
// positive, finite aspect.
Mat4 projectionOf(const Camera& cam, float aspect) {
    float n = std::isfinite(cam.nearClipPlane) && cam.nearClipPlane > 1e-4f ? cam.nearClipPlane : 0.3f;
    float f = std::isfinite(cam.farClipPlane) && cam.farClipPlane > n + 1e-3f ? cam.farClipPlane : n + 1000;
    Mat4 p;
    if (cam.orthographic) {
        // orthographicSize is half the visible height: a size of 5 shows y from -5 to 5, and x
        // from -5 * aspect to 5 * aspect.
        float size = std::isfinite(cam.orthographicSize) && std::fabs(cam.orthographicSize) > 1e-6f ? cam.orthographicSize : 1;
        p.m[0] = 1 / (size * aspect);
        p.m[5] = 1 / size;
        p.m[10] = 2 / (f - n);
        p.m[14] = -(f + n) / (f - n);
        p.m[15] = 1;
    } else {
        float fov = std::isfinite(cam.fieldOfView) ? std::clamp(cam.fieldOfView, 1e-3f, 179.0f) : 60.0f;
        // The field of view is vertical. At 60 degrees this is 1 / tan(30°), about 1.73, and the
        // horizontal scale is that divided by the aspect.
        float t = 1 / std::tan(fov * 0.5f * 3.14159265f / 180.0f);
        p.m[0] = t / aspect;
        p.m[5] = t;
        p.m[10] = (f + n) / (f - n);
        // Copies view z into w, so the GPU's divide by w makes distant things smaller. The sign is
        // positive because the camera looks along +z.
        p.m[11] = 1;
        p.m[14] = -2 * f * n / (f - n);
    }
    return p;
}

// Places a unit primitive of `size` around `center` (object space) on the object.
void instanceMatrix(const Transform& t, const Vec3& size, const Vec3& center, float* out) {
    const Quat r = t.rotation();
    const Vec3 s = t.lossyScale();
    // The first three columns are the object's axes stretched by scale times size, the fourth is
    // the centre. A scale of 2 with a size of 3 gives a 6-unit edge, and the centre offset is
    // scaled and rotated too, so it follows the object.
    const Vec3 x = r * Vec3(s.x * size.x, 0, 0), y = r * Vec3(0, s.y * size.y, 0), z = r * Vec3(0, 0, s.z * size.z);
    const Vec3 o = t.position() + r * Vec3(s.x * center.x, s.y * center.y, s.z * center.z);
    const float m[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, o.x, o.y, o.z, 1};
    std::copy(m, m + 16, out);
}

// Attributes 0 and 1 advance per vertex and come from the shape's own buffer. Attributes 2 to 6
// advance per instance and must match the order of Instance: four matrix columns, then the colour.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(m) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Fog keeps exp(-d * d) of the lit colour, where d is distance times density: at density 0.01 and
// distance 100, d is 1 and about 37% remains. Density 0 gives exp(0) = 1, which is how
// setSceneUniforms() switches fog off. The normal is normalised again because the instance matrix
// scales it.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    // Wrapped light: faces turned from the sun fall off gently instead of going flat.
    float lit = clamp(dot(n, -uLightDir) * 0.65 + 0.35, 0.0, 1.0);
    vec3 c = vColor.rgb * (uAmbient + uLightColor * lit);
    float d = length(vWorld - uCameraPos) * uFogDensity;
    c = mix(uFogColor, c, exp(-d * d));
    fragColor = vec4(c, vColor.a);
}
)";

// Positions arrive in world space, since buildRibbons() has already placed them, so there is no
// object matrix here.
const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Unlit, but fogged by the same formula as the mesh shader, so ribbons fade with distance at the
// rate of the shapes around them.
const char* kFlatFs = R"(#version 330 core
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    float d = length(vWorld - uCameraPos) * uFogDensity;
    fragColor = vec4(mix(uFogColor, vColor.rgb, exp(-d * d)), vColor.a);
}
)";

// Interface positions are pixels from the lower-left corner: on a 1280-pixel screen x = 640
// becomes 640 / 1280 * 2 - 1 = 0, the middle. The mode travels as a float and is rounded back to
// an integer, and flat keeps it from being interpolated.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = int(aMode + 0.5);
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 2 tints a picture. The other modes take the atlas red channel as coverage, so a solid quad
// with its uv at (0, 0) hits the white texel and shows its plain colour. Sharing one program lets
// panels and text stay in the same batch.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vMode;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    if (vMode == 2) fragColor = vColor * texture(uImage, vUv);
    else fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Six packed floats; upload() hard-codes the offsets, with the normal starting after three floats.
struct MeshVertex {
    float px, py, pz, nx, ny, nz;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Indexes both the shapes and items arrays, so kShapeCount has to stay last.
enum Shape { kCube, kSphere, kCylinder, kPlane, kShapeCount };

// Adds the parallelogram spanned by a and b from corner o, as two triangles sharing the diagonal
// from o to o + a + b. The four vertices are new each time, so faces never share normals and edges
// stay sharp.
void pushQuad(std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, Vec3 o, Vec3 a, Vec3 b, Vec3 n) {
    auto base = static_cast<std::uint32_t>(v.size());
    Vec3 ps[4] = {o, o + a, o + a + b, o + b};
    for (const Vec3& p : ps) v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Every solid fits a box from -0.5 to 0.5, so the size given to instanceMatrix() is its full
// extent. Winding is not consistent: the two cube faces of an axis use the same u and w although
// their normals are opposite. Face culling must therefore stay off, as drawCamera() sets it.
void buildShape(Shape s, std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx) {
    constexpr float kPi = 3.14159265f;
    switch (s) {
    case kCube: {
        const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int a = 0; a < 3; ++a)
            for (float sign : {-1.0f, 1.0f}) {
                Vec3 n = axes[a] * sign, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
                pushQuad(v, idx, n * 0.5f - u * 0.5f - w * 0.5f, u, w, n);
            }
        break;
    }
    case kSphere: {
        const int rings = 12, segs = 18;
        // Both loops include their end value, giving 13 rows of 19 vertices, 247 in all. The last
        // column repeats the first position, so the index pattern below needs no wrap-around.
        for (int r = 0; r <= rings; ++r)
            for (int sg = 0; sg <= segs; ++sg) {
                float th = kPi * static_cast<float>(r) / rings, ph = 2 * kPi * static_cast<float>(sg) / segs;
                Vec3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
                v.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z});
            }
        for (int r = 0; r < rings; ++r)
            for (int sg = 0; sg < segs; ++sg) {
                // b is the vertex one ring further down from a, 19 places later, and each grid
                // cell becomes two triangles.
                auto a = static_cast<std::uint32_t>(r * (segs + 1) + sg), b = a + static_cast<std::uint32_t>(segs + 1);
                idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        break;
    }
    case kCylinder: {
        const int segs = 18;
        // The side keeps a bottom and a top vertex per step, at even and odd indices. The caps
        // below repeat the rim positions, because they need normals along y instead of outwards.
        for (int sg = 0; sg <= segs; ++sg) {
            float ph = 2 * kPi * static_cast<float>(sg) / segs;
            float c = std::cos(ph), sn = std::sin(ph);
            v.push_back({c * 0.5f, -0.5f, sn * 0.5f, c, 0, sn});
            v.push_back({c * 0.5f, 0.5f, sn * 0.5f, c, 0, sn});
        }
        for (int sg = 0; sg < segs; ++sg) {
            auto a = static_cast<std::uint32_t>(sg * 2);
            idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
        for (float y : {-0.5f, 0.5f}) {
            auto centre = static_cast<std::uint32_t>(v.size());
            // y is -0.5 or 0.5, so y * 2 is the cap's unit normal, pointing down or up.
            v.push_back({0, y, 0, 0, y * 2, 0});
            for (int sg = 0; sg <= segs; ++sg) {
                float ph = 2 * kPi * static_cast<float>(sg) / segs;
                v.push_back({std::cos(ph) * 0.5f, y, std::sin(ph) * 0.5f, 0, y * 2, 0});
            }
            for (int sg = 0; sg < segs; ++sg)
                idx.insert(idx.end(), {centre, centre + 1 + static_cast<std::uint32_t>(sg), centre + 2 + static_cast<std::uint32_t>(sg)});
        }
        break;
    }
    case kPlane:
        // One unit square in the xz plane facing +y, used both for plane primitives and for
        // terrains.
        pushQuad(v, idx, {-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
        break;
    default:
        break;
    }
}

// The vertex array must be bound before the buffers: it records the attribute layout and the index
// buffer binding. It is unbound at the end so that later buffer calls cannot change it. Attributes
// 2 to 6 are left for drawCamera() to add.
GpuMesh upload(const std::vector<MeshVertex>& v, const std::vector<std::uint32_t>& idx) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(idx.size());
    glBindVertexArray(0);
    return g;
}

// Zeroing the handles makes a second release harmless, and lets gather() see from a zero vao that
// a mesh needs uploading.
void release(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = {};
}

// Copied to the GPU as it stands: 16 matrix floats and 4 colour floats, read back by drawCamera()
// as five vec4 attributes at 16-byte steps.
struct Instance {
    float m[16];
    float c[4];
};

struct FlatVertex {
    float x, y, z, r, g, b, a;
};

// Nine packed floats matching attributes 0 to 3 of the interface shader: position, uv, colour and
// mode at float offsets 0, 2, 4 and 8.
struct UiVertex {
    float x, y, u, v, r, g, b, a, mode;
};

// A run of consecutive vertices in ui that one draw call can cover. Batches are drawn in the order
// they were opened, which keeps later interface elements on top.
struct UiBatch {
    int first = 0, count = 0;
    bool clipped = false;
    Rect clip;
    GLuint texture = 0; // 0: the atlas only
};

// A picture a camera draws into and the interface samples. The size is kept to notice when a
// different one has been asked for.
struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 512, height = 512;
};

// Returns the shader object even when compilation fails; the failure is reported through error.
// Line ends in the driver's log become spaces so the message stays on one line.
GLuint compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        std::replace(error.begin(), error.end(), '\n', ' ');
    }
    return s;
}

GLuint program(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error), f = compile(GL_FRAGMENT_SHADER, fs, error);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // A compile message already in error says more than a link failure, so it is kept.
    if (!ok && error.empty()) error = "shader program does not link";
    return p;
}

Color materialColor(const Renderer& r) {
    const auto& m = r.sharedMaterial();
    return m ? m->color() : Color(0.7f, 0.7f, 0.7f, 1);
}

// out is filled in even when nothing overlaps, with zero width or height, which walkUi() relies on
// for nested masks. Touching edges do not count: spans 0 to 10 and 10 to 20 give x0 = x1 = 10 and
// the result is false.
bool intersect(const Rect& a, const Rect& b, Rect& out) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y), x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    out = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    return x1 > x0 && y1 > y0;
}

} // namespace

// Holds the GL objects for the renderer's whole life and the per-frame lists, which are cleared
// rather than recreated so their memory is reused. Map entries do not move when others are added,
// and the pointers kept in customItems and returned by target() depend on that.
struct GlRenderer::Impl {
    std::string error;
    GLuint meshProgram = 0, flatProgram = 0, uiProgram = 0;
    GpuMesh shapes[kShapeCount];
    GLuint instanceVbo = 0;
    GLuint flatVao = 0, flatVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint atlasTexture = 0;
    FontLibrary fonts;
    RenderStats stats;
    // Existing pictures by name, next to the sizes requested for them. A request is only stored;
    // target() compares the two and rebuilds the picture when they differ.
    std::map<std::string, RenderTarget, std::less<>> targets;
    std::map<std::string, std::pair<int, int>, std::less<>> targetSizes;
    // The GPU copy of one renderer's own geometry, reused while its mesh version is unchanged. The
    // owner reference tells apart two renderers that had the same address at different times.
    struct CustomMesh {
        Ref<Component> owner;
        std::uint32_t version = 0;
        GpuMesh mesh;
        bool used = false;
    };
    std::map<const MeshRenderer*, CustomMesh> customMeshes;

    // This frame's scene, gathered once and drawn by every camera.
    struct Item {
        int layer;
        Instance inst;
    };
    std::vector<Item> items[kShapeCount];
    struct CustomItem {
        int layer;
        const GpuMesh* mesh;
        Instance inst;
    };
    std::vector<CustomItem> customItems;
    std::vector<Instance> scratch;
    std::vector<FlatVertex> flat;
    std::vector<UiVertex> ui;
    std::vector<UiBatch> batches;
    std::vector<GlyphQuad> glyphs;
    Vec3 lightDir{0.35f, -0.85f, 0.4f};
    Vec3 lightColor{0.85f, 0.85f, 0.8f};

    Impl();
    ~Impl();
    void gather(Scene& s);
    void add(Shape shape, int layer, const Transform& t, Vec3 size, Vec3 center, const Color& c);
    RenderTarget* target(const std::string& name, bool create);
    void drawCamera(Camera& cam, int fbW, int fbH, bool toTexture);
    void buildRibbons(Scene& s, const Camera& cam);
    void setSceneUniforms(GLuint prog, const Mat4& viewProj, const Vec3& camPos);
    void drawUi(int width, int height);
    void uiQuad(const Rect& r, const Rect& uv, const Color& c, float mode, GLuint texture, const Rect* clip);
    void uiText(const std::string& text, const std::string& font, int size, TextAnchor anchor, const Rect& r, const Color& c,
                const Rect* clip);
    void walkUi(GameObject& o, float alpha, const Rect* clip);
};

// Shader failures do not stop the setup: they leave a message in error, and render() then only
// clears the screen.
GlRenderer::Impl::Impl() {
    meshProgram = program(kMeshVs, kMeshFs, error);
    flatProgram = program(kFlatVs, kFlatFs, error);
    uiProgram = program(kUiVs, kUiFs, error);
    for (int s = 0; s < kShapeCount; ++s) {
        std::vector<MeshVertex> v;
        std::vector<std::uint32_t> idx;
        buildShape(static_cast<Shape>(s), v, idx);
        shapes[s] = upload(v, idx);
    }
    // Shared by all shapes and custom meshes, and refilled before each of their draw calls.
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &flatVao);
    glBindVertexArray(flatVao);
    glGenBuffers(1, &flatVbo);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only storage is reserved here. The font library starts out dirty, so the first drawUi() with
    // something to show uploads the pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // Glyphs are rasterised at the size they are shown and drawn one texel per pixel, so nearest
    // sampling keeps them sharp and does not blend in neighbouring glyphs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlRenderer::Impl::~Impl() {
    for (auto& s : shapes) release(s);
    for (auto& [k, c] : customMeshes) release(c.mesh);
    for (auto& [k, t] : targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &flatVbo);
    glDeleteBuffers(1, &uiVbo);
    glDeleteVertexArrays(1, &flatVao);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteTextures(1, &atlasTexture);
    glDeleteProgram(meshProgram);
    glDeleteProgram(flatProgram);
    glDeleteProgram(uiProgram);
}

// Records one instance of a unit shape with its final matrix and colour. The layer is kept beside
// it because each camera filters by its own mask later.
void GlRenderer::Impl::add(Shape shape, int layer, const Transform& t, Vec3 size, Vec3 center, const Color& c) {
    Item it;
    it.layer = layer;
    instanceMatrix(t, size, center, it.inst.m);
    it.inst.c[0] = c.r;
    it.inst.c[1] = c.g;
    it.inst.c[2] = c.b;
    it.inst.c[3] = c.a;
    items[shape].push_back(it);
}

// Rebuilds the frame's draw lists and lighting from the scene, without regard to any camera. It
// has to run before drawCamera(), and the custom meshes it lists stay valid until the next call.
void GlRenderer::Impl::gather(Scene& s) {
    for (auto& v : items) v.clear();
    customItems.clear();
    // Marks every cached mesh unused; those met in the loop below are marked again, and the rest
    // are freed after it.
    for (auto& [k, c] : customMeshes) c.used = false;
    for (MeshRenderer* r : s.findObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || r->primitive == PrimitiveType::None) continue;
        const Transform& t = r->transform();
        const int layer = r->gameObject().layer();
        const Color c = materialColor(*r);
        if (c.a <= 0) continue;
        switch (r->primitive) {
        case PrimitiveType::Cube: add(kCube, layer, t, r->size, r->center, c); break;
        case PrimitiveType::Sphere: add(kSphere, layer, t, r->size, r->center, c); break;
        case PrimitiveType::Cylinder: add(kCylinder, layer, t, r->size, r->center, c); break;
        case PrimitiveType::Plane: add(kPlane, layer, t, r->size, r->center, c); break;
        case PrimitiveType::Capsule: {
            // A cylinder between two half-spheres: each piece keeps its round shape whatever
            // the proportions.
            const float d = r->size.x, h = std::max(r->size.y, d);
            add(kCylinder, layer, t, {d, h - d, r->size.z}, r->center, c);
            for (float sgn : {-1.0f, 1.0f})
                add(kSphere, layer, t, {d, d, r->size.z}, r->center + Vec3(0, sgn * (h - d) / 2, 0), c);
            break;
        }
        case PrimitiveType::Mesh: {
            if (r->triangles().empty()) break;
            CustomMesh& cm = customMeshes[r];
            // The map key is a raw address, so the owner is compared as well: a new renderer at a
            // reused address must not get the old geometry. A changed version or a mesh not yet
            // uploaded also leads to a rebuild.
            if (cm.owner.get() != r || cm.version != r->meshVersion() || !cm.mesh.vao) {
                release(cm.mesh);
                std::vector<MeshVertex> v(r->vertices().size());
                std::vector<Vec3> normals(v.size());
                const auto& tri = r->triangles();
                for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
                    const Vec3 &a = r->vertices()[static_cast<std::size_t>(tri[i])], &b = r->vertices()[static_cast<std::size_t>(tri[i + 1])],
                               &c3 = r->vertices()[static_cast<std::size_t>(tri[i + 2])];
                    // The cross product's length is twice the triangle's area, so adding it
                    // without normalising lets large triangles weigh more in the smoothed vertex
                    // normals.
                    Vec3 n = Vec3::cross(b - a, c3 - a);
                    for (int k = 0; k < 3; ++k) normals[static_cast<std::size_t>(tri[i + static_cast<std::size_t>(k)])] += n;
                }
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const Vec3& p = r->vertices()[i];
                    // A vertex in no triangle, or whose normals cancel out, gets an upward normal,
                    // as a zero vector cannot be normalised.
                    Vec3 n = normals[i].magnitude() > 0 ? normals[i].normalized() : Vec3(0, 1, 0);
                    v[i] = {p.x, p.y, p.z, n.x, n.y, n.z};
                }
                std::vector<std::uint32_t> idx(tri.begin(), tri.end());
                cm.mesh = upload(v, idx);
                cm.owner = r;
                cm.version = r->meshVersion();
            }
            cm.used = true;
            CustomItem ci;
            ci.layer = layer;
            ci.mesh = &cm.mesh;
            // Custom vertices are already in object space, so size and centre stay neutral and
            // only the transform applies.
            instanceMatrix(t, {1, 1, 1}, {0, 0, 0}, ci.inst.m);
            ci.inst.c[0] = c.r, ci.inst.c[1] = c.g, ci.inst.c[2] = c.b, ci.inst.c[3] = c.a;
            customItems.push_back(ci);
            break;
        }
        default: break;
        }
    }
    // Meshes not met this frame, because their renderer is gone, disabled or fully transparent,
    // lose their GPU buffers and are uploaded again if they return. erase() hands back the next
    // iterator, so the loop must not advance a second time.
    for (auto it = customMeshes.begin(); it != customMeshes.end();) {
        if (!it->second.used) {
            release(it->second.mesh);
            it = customMeshes.erase(it);
        } else {
            ++it;
        }
    }
    for (Terrain* terrain : s.findObjectsOfType<Terrain>()) {
        if (!terrain->enabled() || !terrain->terrainData) continue;
        // A terrain is one flat plane. The unit plane is centred, so a 200 x 100 terrain is
        // shifted by (100, 0, 50) to cover 0 to 200 and 0 to 100 from its own position.
        const Vec3 size = terrain->terrainData->size;
        // Terrains grow from their corner along +x and +z.
        add(kPlane, terrain->gameObject().layer(), terrain->transform(), {size.x, 1, size.z}, {size.x / 2, 0, size.z / 2},
            Color(0.36f, 0.45f, 0.26f, 1));
    }
    // These defaults light a scene that has no enabled directional light. The direction is the one
    // the light travels in; the shader negates it.
    lightDir = Vec3(0.35f, -0.85f, 0.4f).normalized();
    lightColor = Vec3(0.85f, 0.85f, 0.8f);
    for (Light* l : s.findObjectsOfType<Light>())
        if (l->enabled() && l->type == LightType::Directional) {
            // Only the first enabled directional light found is used. Its intensity is limited to
            // 0 to 8, a value that is not finite counts as 1, and intensity 1 scales the light's
            // colour by 0.85.
            lightDir = l->transform().forward().normalized();
            float k = std::isfinite(l->intensity) ? std::clamp(l->intensity, 0.0f, 8.0f) : 1.0f;
            lightColor = Vec3(l->color.r, l->color.g, l->color.b) * (0.85f * k);
            break;
        }
}

// Finds the named picture, making it when create is set. Cameras pass true and the interface
// passes false, so a name no camera has drawn gives null there. Creating one leaves framebuffer 0
// bound, so the caller binds the returned fbo itself.
RenderTarget* GlRenderer::Impl::target(const std::string& name, bool create) {
    auto it = targets.find(name);
    auto want = targetSizes.find(name);
    int w = want != targetSizes.end() ? want->second.first : 512, h = want != targetSizes.end() ? want->second.second : 512;
    // A different requested size drops the old picture first. With create false the result is then
    // null until a camera draws the picture again.
    if (it != targets.end() && (it->second.width != w || it->second.height != h)) {
        glDeleteFramebuffers(1, &it->second.fbo);
        glDeleteTextures(1, &it->second.color);
        glDeleteRenderbuffers(1, &it->second.depth);
        targets.erase(it);
        it = targets.end();
    }
    if (it != targets.end()) return &it->second;
    if (!create) return nullptr;
    RenderTarget t;
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return &targets.emplace(name, t).first->second;
}

// Leaves prog in use, and the draws that follow depend on that. The light and ambient uniforms
// exist only in the mesh program, hence the test below.
void GlRenderer::Impl::setSceneUniforms(GLuint prog, const Mat4& viewProj, const Vec3& camPos) {
    glUseProgram(prog);
    glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glUniform3f(glGetUniformLocation(prog, "uCameraPos"), camPos.x, camPos.y, camPos.z);
    const bool fog = RenderSettings::fog();
    const Color fc = RenderSettings::fogColor();
    glUniform3f(glGetUniformLocation(prog, "uFogColor"), fc.r, fc.g, fc.b);
    glUniform1f(glGetUniformLocation(prog, "uFogDensity"), fog ? RenderSettings::fogDensity() : 0.0f);
    if (prog == meshProgram) {
        const Color amb = RenderSettings::ambientLight();
        // A little sky light on top of the scene's ambient keeps faces turned from the sun readable.
        glUniform3f(glGetUniformLocation(prog, "uAmbient"), amb.r + 0.12f, amb.g + 0.12f, amb.b + 0.14f);
        glUniform3f(glGetUniformLocation(prog, "uLightDir"), lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(glGetUniformLocation(prog, "uLightColor"), lightColor.x, lightColor.y, lightColor.z);
    }
}

// Refills flat with world-space triangles for line segments and particle puffs. Both are turned
// towards this camera, so the list cannot be shared between cameras and is rebuilt for each one.
void GlRenderer::Impl::buildRibbons(Scene& s, const Camera& cam) {
    flat.clear();
    const Vec3 eye = cam.transform().position();
    // Corners go round the quad; a and d take the first colour, b and c the second, so a line's
    // colour blends along its length. The ribbon count rises by one per segment or puff, for each
    // camera.
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Color& ca, const Color& cb) {
        FlatVertex v[6] = {{a.x, a.y, a.z, ca.r, ca.g, ca.b, ca.a}, {b.x, b.y, b.z, cb.r, cb.g, cb.b, cb.a},
                           {c.x, c.y, c.z, cb.r, cb.g, cb.b, cb.a}, {a.x, a.y, a.z, ca.r, ca.g, ca.b, ca.a},
                           {c.x, c.y, c.z, cb.r, cb.g, cb.b, cb.a}, {d.x, d.y, d.z, ca.r, ca.g, ca.b, ca.a}};
        flat.insert(flat.end(), v, v + 6);
        ++stats.ribbons;
    };
    for (LineRenderer* line : s.findObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || !((cam.cullingMask >> (line->gameObject().layer() & 31)) & 1)) continue;
        std::vector<Vec3> pts = line->positions();
        if (pts.size() < 2) continue;
        if (!line->useWorldSpace)
            for (Vec3& p : pts) p = line->transform().transformPoint(p);
        // Repeating the first point adds the closing segment, whose length then counts in the
        // total as well.
        if (line->loop) pts.push_back(pts.front());
        float total = 0;
        // The total length comes first so that width and colour follow distance rather than point
        // number: with segments of 3 and 1, t runs 0 to 0.75 and then 0.75 to 1.
        for (std::size_t i = 1; i < pts.size(); ++i) total += (pts[i] - pts[i - 1]).magnitude();
        float along = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            Vec3 a = pts[i - 1], b = pts[i];
            float len = (b - a).magnitude();
            // Written as a negated comparison so that NaN is skipped too.
            if (!(len > 1e-6f) || !std::isfinite(len)) continue;
            float t0 = total > 0 ? along / total : 0, t1 = total > 0 ? (along + len) / total : 1;
            // Advanced before the next test, so a segment skipped there still moves the later ones
            // to their right place along the line.
            along += len;
            // Perpendicular to both the segment and the direction to the eye, which turns the
            // ribbon's flat side to the camera. It vanishes when the eye is in line with the
            // segment, and there is then nothing to show.
            Vec3 side = Vec3::cross(b - a, eye - a);
            if (!(side.magnitude() > 1e-6f)) continue;
            side = side.normalized();
            Vec3 sa = side * (line->widthAt(t0) / 2), sb = side * (line->widthAt(t1) / 2);
            Color ca = Color::lerp(line->startColor, line->endColor, t0) * materialColor(*line);
            Color cb = Color::lerp(line->startColor, line->endColor, t1) * materialColor(*line);
            quad(a - sa, b - sb, b + sb, a + sa, ca, cb);
        }
    }
    const Vec3 right = cam.transform().right(), up = cam.transform().up();
    for (ParticleSystem* ps : s.findObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || !ps->isPlaying() || !ps->emission.enabled) continue;
        if (!((cam.cullingMask >> (ps->gameObject().layer() & 31)) & 1)) continue;
        Color c(0.85f, 0.82f, 0.78f, 0.55f);
        if (auto* r = ps->gameObject().getComponent<Renderer>(); r && r->sharedMaterial()) c = r->sharedMaterial()->color();
        const float rate = std::isfinite(ps->emission.rateOverTime) ? ps->emission.rateOverTime : 0;
        // Half the emission rate, kept between 3 and 24: a rate of 20 gives 10 puffs, a rate of 0
        // still gives 3.
        const int n = std::clamp(static_cast<int>(rate / 2), 3, 24);
        const Vec3 origin = ps->transform().position();
        for (int i = 0; i < n; ++i) {
            // A puff rises and grows over its life; the phases are spread so the effect keeps going.
            float phase = std::fmod(ps->time() * 0.6f + static_cast<float>(i) / static_cast<float>(n), 1.0f);
            float ang = static_cast<float>(i) * 2.399963f;
            Vec3 p = origin + Vec3(std::cos(ang) * 0.4f * phase, phase * 1.6f, std::sin(ang) * 0.4f * phase);
            // Half the side of the puff, growing from 0.15 to 0.5 while its alpha falls to zero,
            // so the jump back to phase 0 happens when it cannot be seen.
            float h = 0.15f + 0.35f * phase;
            Color pc = c.withAlpha(c.a * (1 - phase));
            quad(p - right * h - up * h, p + right * h - up * h, p + right * h + up * h, p - right * h + up * h, pc, pc);
        }
    }
}

// Draws the gathered scene into the framebuffer that is already bound, so gather() and the binding
// come first. A camera drawing to a texture fills all of it and ignores its screen rectangle.
void GlRenderer::Impl::drawCamera(Camera& cam, int fbW, int fbH, bool toTexture) {
    ++stats.cameras;
    int vx = 0, vy = 0, vw = fbW, vh = fbH;
    if (!toTexture) {
        const Rect r = cam.rect;
        float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
        float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
        // The rectangle is a fraction of the screen: x = 0.5 and width = 0.5 on 1280 pixels give
        // vx = 640 and vw = 640. The size is at least 1 pixel, which keeps the aspect division
        // below from dividing by zero.
        vx = static_cast<int>(std::lround(x0 * static_cast<float>(fbW)));
        vy = static_cast<int>(std::lround(y0 * static_cast<float>(fbH)));
        vw = std::max(1, static_cast<int>(std::lround((x1 - x0) * static_cast<float>(fbW))));
        vh = std::max(1, static_cast<int>(std::lround((y1 - y0) * static_cast<float>(fbH))));
    }
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor, so without this a small camera would
    // wipe the whole screen.
    glScissor(vx, vy, vw, vh);
    const Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const Mat4 viewProj = projectionOf(cam, static_cast<float>(vw) / static_cast<float>(vh)) * viewOf(cam.transform());
    const Vec3 eye = cam.transform().position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    setSceneUniforms(meshProgram, viewProj, eye);

    auto visible = [&](int layer) { return ((cam.cullingMask >> (layer & 31)) & 1) != 0; };
    // Opaque shapes first with depth writes, then the see-through ones blended over them.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (int s = 0; s < kShapeCount; ++s) {
            scratch.clear();
            for (const Item& it : items[s])
                if (visible(it.layer) && ((it.inst.c[3] < 0.999f) == (pass == 1))) scratch.push_back(it.inst);
            if (scratch.empty()) continue;
            glBindVertexArray(shapes[s].vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // Replacing the whole buffer gives each draw fresh storage, so the shared buffer can
            // be refilled while earlier draws are still waiting.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(Instance)), scratch.data(), GL_STREAM_DRAW);
            // Locations 2 to 5 are the matrix columns and 6 is the colour, at byte offsets 0 to
            // 64. The pointers are part of the shape's vertex array, which upload() left without
            // them, and divisor 1 advances them once per instance.
            for (int k = 0; k < 5; ++k) {
                glEnableVertexAttribArray(static_cast<GLuint>(2 + k));
                glVertexAttribPointer(static_cast<GLuint>(2 + k), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(k * 4 * sizeof(float))));
                glVertexAttribDivisor(static_cast<GLuint>(2 + k), 1);
            }
            glDrawElementsInstanced(GL_TRIANGLES, shapes[s].count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(scratch.size()));
            ++stats.drawCalls;
            stats.instances += static_cast<int>(scratch.size());
        }
        // Each custom mesh has its own geometry, so it is drawn as a single instance; that lets it
        // use the same shader and attribute layout as the shapes.
        for (const CustomItem& ci : customItems) {
            if (!visible(ci.layer) || ((ci.inst.c[3] < 0.999f) != (pass == 1))) continue;
            glBindVertexArray(ci.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &ci.inst, GL_STREAM_DRAW);
            for (int k = 0; k < 5; ++k) {
                glEnableVertexAttribArray(static_cast<GLuint>(2 + k));
                glVertexAttribPointer(static_cast<GLuint>(2 + k), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(k * 4 * sizeof(float))));
                glVertexAttribDivisor(static_cast<GLuint>(2 + k), 1);
            }
            glDrawElementsInstanced(GL_TRIANGLES, ci.mesh->count, GL_UNSIGNED_INT, nullptr, 1);
            ++stats.drawCalls;
            ++stats.instances;
        }
        if (pass == 1) {
            // Ribbons come last in the blended pass: shapes in front hide them through the depth
            // test, while they write no depth themselves. This also switches programs, so further
            // mesh draws after it would need meshProgram again.
            buildRibbons(World::current()->scene(), cam);
            if (!flat.empty()) {
                setSceneUniforms(flatProgram, viewProj, eye);
                glBindVertexArray(flatVao);
                glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data(), GL_STREAM_DRAW);
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flat.size()));
                ++stats.drawCalls;
            }
        }
    }
    // The mask has to be on again before the next camera, because glClear leaves the depth buffer
    // alone while depth writes are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Appends one rectangle as two triangles, opening a new batch when the texture or clip differs
// from the last one. Text and solid panels both pass texture 0 and so can share a batch.
void GlRenderer::Impl::uiQuad(const Rect& r, const Rect& uv, const Color& c, float mode, GLuint texture, const Rect* clip) {
    Rect shown = r;
    // Only the yes or no matters here. A partly hidden quad keeps its full size and uv, and the
    // scissor in drawUi() cuts it.
    if (clip && !intersect(r, *clip, shown)) return;
    if (batches.empty() || batches.back().texture != texture || batches.back().clipped != (clip != nullptr) ||
        (clip && !(batches.back().clip == *clip))) {
        UiBatch b;
        b.first = static_cast<int>(ui.size());
        b.texture = texture;
        b.clipped = clip != nullptr;
        if (clip) b.clip = *clip;
        batches.push_back(b);
    }
    const float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    // Atlas rows run downwards from v = uv.y; picture textures have v up.
    float u0 = uv.x, u1 = uv.xMax(), vb, vt;
    // Glyph bitmaps are stored top row first, so the quad's lower edge takes the larger v. Camera
    // pictures have their bottom row first and are not flipped.
    if (mode == 1) {
        vb = uv.yMax();
        vt = uv.y;
    } else {
        vb = uv.y;
        vt = uv.yMax();
    }
    UiVertex v[6] = {{x0, y0, u0, vb, c.r, c.g, c.b, c.a, mode}, {x1, y0, u1, vb, c.r, c.g, c.b, c.a, mode},
                     {x1, y1, u1, vt, c.r, c.g, c.b, c.a, mode}, {x0, y0, u0, vb, c.r, c.g, c.b, c.a, mode},
                     {x1, y1, u1, vt, c.r, c.g, c.b, c.a, mode}, {x0, y1, u0, vt, c.r, c.g, c.b, c.a, mode}};
    ui.insert(ui.end(), v, v + 6);
    batches.back().count += 6;
    ++stats.uiQuads;
}

// Lays the text out with word wrap and emits one atlas quad per visible glyph. The glyph count
// includes those the clip then removes.
void GlRenderer::Impl::uiText(const std::string& text, const std::string& font, int size, TextAnchor anchor, const Rect& r,
                               const Color& c, const Rect* clip) {
    if (text.empty() || c.a <= 0) return;
    glyphs.clear();
    fonts.layout(text, font, size, anchor, r, true, glyphs);
    for (const GlyphQuad& g : glyphs) uiQuad(g.screen, g.uv, c, 1, 0, clip);
    stats.glyphs += static_cast<int>(glyphs.size());
}

// Draws an object and then its children, so children cover their parent and later siblings cover
// earlier ones. Group alpha multiplies on the way down unless a group ignores its parents. The
// clip pointer refers to a local of a calling level, which outlives the recursion; batches store a
// copy of it.
void GlRenderer::Impl::walkUi(GameObject& o, float alpha, const Rect* clip) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    for (CanvasGroup* g : o.getComponents<CanvasGroup>())
        if (g->enabled()) alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
    if (alpha <= 0) return;
    RectTransform* rt = o.getComponent<RectTransform>();
    RectMask* mask = o.getComponent<RectMask>();
    if (mask && !mask->enabled()) mask = nullptr;
    Rect own;
    if (rt) own = rt->worldRect();
    const float scale = std::fabs(o.transform().lossyScale().y);
    // A mask that hides its own graphic skips only this drawing; its children are still visited
    // and clipped.
    if (rt && (!mask || mask->showMaskGraphic)) {
        for (Graphic* g : o.getComponents<Graphic>()) {
            if (!g->enabled()) continue;
            Color c = g->color;
            c.a *= alpha;
            if (c.a <= 0) continue;
            if (auto* t = dynamic_cast<Text*>(g)) {
                // Text is rasterised at its final size rather than stretched: font size 20 at
                // scale 1.5 is laid out at 30 pixels. A zero scale is treated as 1.
                int px = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * (scale > 0 ? scale : 1)));
                uiText(t->text, t->font, px, t->alignment, own, c, clip);
            } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
                // Only an already drawn picture is looked up; without one the element appears as a
                // plain panel in its colour.
                RenderTarget* rtex = raw->texture.empty() ? nullptr : target(raw->texture, false);
                if (rtex) uiQuad(own, raw->uvRect, c, 2, rtex->color, clip);
                else uiQuad(own, Rect(0, 0, 0, 0), c, 0, 0, clip);
            } else if (auto* img = dynamic_cast<Image*>(g)) {
                Rect shown = own;
                // The fill runs from the left edge: a 200-pixel bar at 0.25 is drawn 50 pixels
                // wide.
                if (img->type == Image::Type::Filled) shown.width *= img->fillAmount();
                // Sprites have no pixels: a picture shows as a muted panel of its tint.
                if (!img->sprite.empty()) c = Color(c.r * 0.32f, c.g * 0.36f, c.b * 0.40f, c.a * 0.7f);
                uiQuad(shown, Rect(0, 0, 0, 0), c, 0, 0, clip);
            } else {
                uiQuad(own, Rect(0, 0, 0, 0), c, 0, 0, clip);
            }
        }
    }
    Rect inner;
    const Rect* childClip = clip;
    if (mask && rt) {
        // Nested masks narrow each other. If they do not overlap, inner has no area and uiQuad()
        // drops everything below this object.
        if (clip) intersect(own, *clip, inner);
        else inner = own;
        childClip = &inner;
    }
    if (auto* field = o.getComponent<InputField>(); rt && field && field->enabled() && !field->text().empty()) {
        // The field's text is half the box height, at least 8 pixels, so a 40-pixel box uses 20.
        // It is inset by 8 pixels on both sides.
        const int px = std::max(8, static_cast<int>(std::lround(own.height * 0.5f)));
        Rect inset(own.x + 8, own.y, std::max(0.0f, own.width - 16), own.height);
        uiText(field->text(), "", px, TextAnchor::MiddleLeft, inset, Color(0.1f, 0.1f, 0.12f, alpha), clip);
    }
    for (Transform* ch : o.transform().children()) walkUi(ch->gameObject(), alpha, childClip);
}

// Fills the vertex and batch lists from the canvases and the immediate-mode GUI, uploads the atlas
// if it changed, and draws it all in list order. The GUI is added last, so it lies over every
// canvas.
void GlRenderer::Impl::drawUi(int width, int height) {
    ui.clear();
    batches.clear();
    Scene& s = World::current()->scene();
    std::vector<Canvas*> roots;
    for (Canvas* c : s.findObjectsOfType<Canvas>()) {
        if (!c->enabled() || c->renderMode == Canvas::RenderMode::WorldSpace) continue;
        Transform* p = c->transform().parent();
        // A canvas inside another is reached through its ancestor in walkUi(); listing it as a
        // root would draw it twice.
        if (p && p->gameObject().getComponentInParent<Canvas>()) continue;
        roots.push_back(c);
    }
    // Lower sorting orders are drawn first and end up underneath. The stable sort keeps canvases
    // of equal order as they were found, so they do not swap from frame to frame.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) walkUi(c->gameObject(), 1, nullptr);

    // The immediate-mode GUI: rectangles from the top-left corner.
    const float h = static_cast<float>(height);
    for (const GuiDraw& d : Gui::drawn()) {
        // Flips y, since the interface counts from the bottom: on a 720-pixel screen a box at y =
        // 10 with height 30 gets 720 - 10 - 30 = 680.
        Rect r(d.rect.x, h - d.rect.y - d.rect.height, d.rect.width, d.rect.height);
        switch (d.kind) {
        case GuiDraw::Kind::Button:
            uiQuad(r, Rect(0, 0, 0, 0), Color(0.18f, 0.2f, 0.24f, 0.9f), 0, 0, nullptr);
            uiText(d.text, "", 14, TextAnchor::MiddleCenter, r, Color::white(), nullptr);
            break;
        case GuiDraw::Kind::Box:
            uiQuad(r, Rect(0, 0, 0, 0), Color(0.1f, 0.1f, 0.12f, 0.6f), 0, 0, nullptr);
            uiText(d.text, "", 14, TextAnchor::UpperCenter, r, Color::white(), nullptr);
            break;
        case GuiDraw::Kind::Label: uiText(d.text, "", 14, TextAnchor::UpperLeft, r, Color::white(), nullptr); break;
        case GuiDraw::Kind::Texture: {
            RenderTarget* rtex = target(d.text, false);
            if (rtex) uiQuad(r, Rect(0, 0, 1, 1), Color::white(), 2, rtex->color, nullptr);
            break;
        }
        }
    }
    // Leaving here does not take the dirty flag, so a pending atlas change is still uploaded by a
    // later frame.
    if (ui.empty()) return;

    // The layout above may have added glyphs, so the upload has to come after it and before the
    // draw.
    if (fonts.takeDirty()) {
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                        fonts.atlas().data());
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Colour blends as usual, while alpha adds up as source + destination * (1 - source), so a
    // half-transparent panel over an opaque pixel leaves alpha at 1 rather than 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(glGetUniformLocation(uiProgram, "uAtlas"), 0);
    glUniform1i(glGetUniformLocation(uiProgram, "uImage"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertex)), ui.data(), GL_STREAM_DRAW);
    for (const UiBatch& b : batches) {
        if (b.count == 0) continue;
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Clip rectangles have the same lower-left origin as the scissor box, so y needs no
            // flip.
            glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                      static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE1);
        // Batches without a picture never sample uImage, but the unit still gets a valid texture.
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : atlasTexture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Building Impl compiles the shaders, so ok() and error() are meaningful as soon as this returns.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::ok() const { return impl_->error.empty(); }
const std::string& GlRenderer::error() const { return impl_->error; }
const RenderStats& GlRenderer::stats() const { return impl_->stats; }
// Blocks until the GPU has carried out all commands given so far.
void GlRenderer::finish() const { glFinish(); }
FontLibrary& GlRenderer::fonts() { return impl_->fonts; }

void GlRenderer::setRenderTextureSize(const std::string& name, int width, int height) {
    // Takes effect the next time target() looks the name up. Sizes are limited to 1 to 4096, so a
    // zero becomes 1.
    impl_->targetSizes[name] = {std::clamp(width, 1, 4096), std::clamp(height, 1, 4096)};
}

// Draws one frame into the back buffer without showing it. Statistics restart here, so stats()
// describes the latest call.
void GlRenderer::render(int width, int height) {
    Impl& d = *impl_;
    d.stats = {};
    int stale = 0;
    d.fonts.takeGlyphCounts(stale, stale); // what was laid out outside a frame
    width = std::max(1, width);
    height = std::max(1, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With broken shaders the frame stays black, and the scene is not touched.
    if (!ok()) return;
    Scene& s = World::current()->scene();
    d.gather(s);
    std::vector<Camera*> cams = Camera::allCameras();
    // Cameras that feed a picture (the minimap) draw first, so the canvases can show them.
    for (Camera* c : cams) {
        if (c->targetTexture.empty() || !c->gameObject().activeInHierarchy()) continue;
        RenderTarget* t = d.target(c->targetTexture, true);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        d.drawCamera(*c, t->width, t->height, true);
    }
    // The loop above may leave a picture's framebuffer bound, and the screen cameras draw into
    // whatever is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Each camera clears its own rectangle, so where two overlap the later one in the list
    // replaces the earlier.
    for (Camera* c : cams)
        if (c->targetTexture.empty() && c->gameObject().activeInHierarchy()) d.drawCamera(*c, width, height, false);
    d.drawUi(width, height);
    // Taken after the interface is laid out, so the counts cover this frame's texts only.
    d.fonts.takeGlyphCounts(d.stats.missingGlyphs, d.stats.fallbackGlyphs);
}

// Returns RGBA bytes with the top row first. In a double-buffered window this reads the back
// buffer, so it belongs after render() and before the buffers are swapped.
std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows start at the bottom; pictures start at the top.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Swaps rows from the outside in. For 5 rows it exchanges 0 with 4 and 1 with 3, and the
    // middle row stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride));
    // Alpha left over from blending would make parts of the saved picture see-through, so it is
    // forced to opaque.
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return rows;
}

} // namespace kv::gl
