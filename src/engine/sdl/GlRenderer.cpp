/*
 * Turns the frame's render queue into OpenGL calls: mesh batches first, then particles and trails,
 * then the flat interface, then an optional ImGui window. Create compiles the three shader
 * programs and sets up the vertex layouts; Draw refills the streaming buffers each frame and
 * uploads a mesh or texture when its library revision differs from the one last uploaded.
 * Blending, depth and culling state carries over from one stage of Draw to the next, so the stages
 * depend on their order. The attribute locations in the shader texts, the vertex structs and the
 * pointer setup describe the same layouts and must change together. These calls need the window's
 * context to be current.
 */
#include "engine/sdl/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/MergedMesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Trail.h"
#include "engine/sdl/GlFunctions.h"
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Engine {

using namespace Gl;

namespace {

// Locations 2 to 7 and 9 hold per-instance data in instanced draws and come from constants or
// vertices in merged ones, so one program serves both. The normal is divided by the squared column
// lengths and then multiplied by the matrix: with a scale of 2 on x, the x part is divided by 4
// and multiplied by 2, which leaves the factor 1/2 an inverse-transpose would give. The lower
// bound of 1e-8 avoids a division by zero when an axis is scaled to nothing. The fragment shader
// normalizes the result.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iColumn0;
layout(location = 3) in vec4 iColumn1;
layout(location = 4) in vec4 iColumn2;
layout(location = 5) in vec4 iColumn3;
layout(location = 6) in vec4 iTint;
layout(location = 7) in vec4 iFlash;
layout(location = 8) in vec2 aUv;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vTint;
out vec4 vFlash;
out vec2 vUv;
void main() {
    mat4 model = mat4(iColumn0, iColumn1, iColumn2, iColumn3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix without computing an inverse.
    vec3 s2 = vec3(dot(iColumn0.xyz, iColumn0.xyz), dot(iColumn1.xyz, iColumn1.xyz), dot(iColumn2.xyz, iColumn2.xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = iColor;
    vTint = iTint;
    vFlash = iFlash;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor; // the material's colour, per instance: tinted copies share a batch
in vec4 vTint;
in vec4 vFlash;
in vec2 vUv;
uniform vec3 uEmission;
uniform int uUnlit;
uniform sampler2D uMainTexture;
uniform int uShading;        // 0 standard, 1 square gradient (a camera's replacement)
uniform vec3 uGradientColor; // the square gradient's edge colour
uniform float uGooDepth;     // how deep goo looks under the volumetric keyword; 0 when off
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFog; // start, end, enabled
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 c;
    float alpha;
    if (uShading == 1) {
        // The colour at the centre of the UV square, the gradient colour along its edges.
        vec2 d = abs(vUv - 0.5) * 2.0;
        c = mix(vColor.rgb, uGradientColor, clamp(max(d.x, d.y), 0.0, 1.0)) * vTint.rgb;
        alpha = vColor.a * vTint.a;
    } else {
        // Pictures are stored top row first; v grows upwards on a face.
        vec4 base = vColor * vTint * texture(uMainTexture, vec2(vUv.x, 1.0 - vUv.y));
        if (uUnlit == 1) {
            c = base.rgb + uEmission;
        } else {
            vec3 n = normalize(vNormal);
            float diffuse = max(dot(n, -uLightDirection), 0.0);
            c = base.rgb * (uAmbient + uLightColor * diffuse) + uEmission;
        }
        if (uGooDepth > 0.0) {
            // Deeper, so darker, towards the middle of the pool.
            float r = clamp(length(vUv - 0.5) * 2.0, 0.0, 1.0);
            c *= mix(1.0 - uGooDepth, 1.0, r);
        }
        alpha = base.a;
    }
    c = mix(c, vFlash.rgb, vFlash.a);
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, alpha);
}
)";

// Takes no model matrix: Draw builds the particle and trail corners in world space on the CPU, so
// only the camera's matrix is applied.
const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Passes the colour through because Draw has already multiplied it by its alpha. Multiplying again
// here would darken the edges of fading effects.
const char* kEffectFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Positions arrive in window pixels with the origin at the bottom left. On a window 800 wide, x =
// 0, 400 and 800 become -1, 0 and 1 in clip space. The parameters and the size are flat because
// the six vertices of a quad carry equal values, and interpolation could disturb the codes that
// the fragment shader turns back into integers.
const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams; // shape, fill method, fill amount, origin + 4 * clockwise
layout(location = 5) in vec3 aSize;   // width and height in pixels, corner radius
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vParams;
flat out vec3 vSize;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vParams = aParams;
    vSize = aSize;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fill is applied first by discarding pixels, then the shape sets the coverage that scales alpha.
// A radial fill measures the angle from its origin: with origin 2, clockwise and amount 0.25, the
// quarter between local +y and local +x stays. In shape 3 the radius is a fraction of the shorter
// side, so 0.25 on a 200 by 80 quad rounds by 20 pixels, and the distance to the outline gives a
// one-pixel soft edge. Shape 5 reads the same field as its inner radius relative to the outer one.
// A shape code without a branch stays a solid rectangle.
const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vParams;
flat in vec3 vSize;
uniform sampler2D uAtlas;
uniform sampler2D uPicture;
out vec4 fragColor;
const float PI = 3.14159265;
float Disc(float d) {
    float w = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(1.0 - w, 1.0, d);
}
void main() {
    int shape = int(vParams.x + 0.5);
    int fill = int(vParams.y + 0.5);
    float amount = vParams.z;
    int origin = int(mod(vParams.w, 4.0) + 0.5);
    bool clockwise = vParams.w >= 3.5;
    if (fill == 1) {
        if (origin == 0 ? vLocal.x > amount : vLocal.x < 1.0 - amount) discard;
    } else if (fill == 2) {
        if (origin == 0 ? vLocal.y > amount : vLocal.y < 1.0 - amount) discard;
    } else if (fill == 3) {
        vec2 v = vLocal - 0.5;
        float start = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
        float rel = atan(v.y, v.x) - start;
        if (clockwise) rel = -rel;
        rel = mod(rel, 2.0 * PI);
        if (rel > amount * 2.0 * PI) discard;
    }
    float a = 1.0;
    vec2 p = (vLocal - 0.5) * 2.0;
    if (shape == 1) {
        a = texture(uAtlas, vUv).r;
    } else if (shape == 2) {
        a = Disc(length(p));
    } else if (shape == 3) {
        vec2 half_ = vSize.xy * 0.5;
        float r = clamp(vSize.z, 0.0, 0.5) * min(vSize.x, vSize.y);
        vec2 q = abs((vLocal - 0.5) * vSize.xy) - (half_ - vec2(r));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        a = clamp(0.5 - dist, 0.0, 1.0);
    } else if (shape == 4) {
        float edge = vLocal.y - (1.0 - abs(vLocal.x - 0.5) * 2.0);
        float w = max(fwidth(edge), 1e-4);
        a = 1.0 - smoothstep(-w, 0.0, edge);
    } else if (shape == 5) {
        float d = length(p);
        float inner = max(vSize.z, 0.01);
        a = Disc(d) * (1.0 - Disc(d / inner));
    } else if (shape == 6) {
        // Pictures are kept top row first.
        vec4 texel = texture(uPicture, vec2(vLocal.x, 1.0 - vLocal.y));
        fragColor = vec4(vColor.rgb * texel.rgb, vColor.a * texel.a);
        return;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Returns 0 on failure, a value OpenGL never gives to a real shader, so callers can test the name
// itself. The log is cut to fit the local array, and OpenGL terminates it with a null within the
// given size.
GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("shader does not compile: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages are compiled before either result is tested, so one run reports the errors of both.
// Returns 0 when compiling or linking fails.
GLuint Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: OpenGL keeps it until the program that holds it
    // is deleted, so nothing has to remember the two names after this point.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("shader program does not link: {}", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The GPU side of one mesh, kept in a vector indexed by the mesh id's value. Draw compares the
// revision with the library's and uploads again on a difference. A zero vao tells UploadMesh that
// the names still have to be generated.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint32_t revision = 0;
};

// The same scheme for pictures, indexed by the texture id's value. Mesh materials and interface
// pictures share these slots, so a picture used by both is uploaded once per revision.
struct GpuTexture {
    GLuint id = 0;
    uint32_t revision = 0;
};

// Read by the GPU as seven packed floats: position at byte 0, colour at byte 12, 28 bytes to the
// next vertex. A field added before the colour would also have to move the offset given in Create.
struct EffectVertex {
    float x, y, z;
    float r, g, b, a;
};

// Seventeen floats whose order must match the overlay shader's inputs, split as 2, 2, 2, 4, 4 and
// 3. Create adds up the offsets from those sizes, so moving a field here without changing them
// feeds the shader wrong values.
struct OverlayVertex {
    float x, y, u, v, lx, ly;
    float r, g, b, a;
    float shape, fill, amount, origin;
    float w, h, radius;
};

} // namespace

// The OpenGL names and per-frame scratch data. The capacities are sizes in bytes of the buffers
// they belong to, not element counts. The vectors are cleared and refilled by Draw instead of
// being rebuilt, which keeps their memory from frame to frame.
struct GlRenderer::Impl {
    std::string deviceName;
    GLuint meshProgram = 0, effectProgram = 0, overlayProgram = 0;
    struct {
        // The order of these fields must match the braced list in Create, which fills them by
        // position. All have the same type, so a swapped pair would compile and send values to the
        // wrong uniforms.
        GLint viewProjection, emission, unlit, lightDirection, lightColor, ambient, cameraPosition, fog,
            fogColor, mainTexture, shading, gradientColor, gooDepth;
    } mesh{};
    GLint effectViewProjection = -1;
    GLint overlayScreen = -1, overlayAtlas = -1, overlayPicture = -1;
    std::vector<GpuMesh> meshes;
    std::vector<GpuTexture> textures;
    // What an untextured material samples: one opaque white texel.
    GLuint whiteRgbaTexture = 0;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    GLuint effectVao = 0, effectVbo = 0;
    size_t effectCapacity = 0;
    // The frame's merged draws (small batches of one material), in world space, one after another.
    GLuint mergedVao = 0, mergedVbo = 0;
    size_t mergedCapacity = 0;
    std::vector<MergedVertex> mergedVertices;
    // Vertex offsets into mergedVertices, one for each draw of the queue plus a final end. Draw
    // number i covers the range from entry i to entry i + 1.
    std::vector<size_t> mergedStarts;
    std::vector<EffectVertex> effectVertices;
    GLuint overlayVao = 0, overlayVbo = 0;
    size_t overlayCapacity = 0;
    std::vector<OverlayVertex> overlayVertices;
    GLuint fontTexture = 0;
    // Borrowed, and compared by address only, to tell whether fontTexture already holds the atlas
    // a list asks for.
    const Font* uploadedFont = nullptr;
    GLuint whiteTexture = 0;
    // The world's target at a render scale below 1, then stretched onto the window.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    // The size the scene target was last completed at; both are 0 after a failed attempt, so the
    // next request tries again.
    int sceneWidth = 0, sceneHeight = 0;
    bool imgui = false;
    int width = 0, height = 0;
};

// Returns null when the entry points cannot be loaded or a program cannot be built. A debug
// overlay that fails to start only logs a warning, and the renderer is still returned.
std::unique_ptr<GlRenderer> GlRenderer::Create(SdlWindow& window, bool debugOverlay) {
    // Must come before LoadFunctions: on some platforms the addresses belong to the current
    // context, and the calls that follow need one in any case.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window.NativeWindow()),
                       static_cast<SDL_GLContext>(window.GlContext()));
    if (!LoadFunctions()) return nullptr;
    auto impl = std::make_unique<Impl>();
    const GLubyte* name = glGetString(GL_RENDERER);
    impl->deviceName = name ? reinterpret_cast<const char*>(name) : "unknown";
    impl->meshProgram = Link(kMeshVertex, kMeshFragment);
    impl->effectProgram = Link(kEffectVertex, kEffectFragment);
    impl->overlayProgram = Link(kOverlayVertex, kOverlayFragment);
    if (!impl->meshProgram || !impl->effectProgram || !impl->overlayProgram) return nullptr;
    GLuint p = impl->meshProgram;
    impl->mesh = {glGetUniformLocation(p, "uViewProjection"), glGetUniformLocation(p, "uEmission"),
                  glGetUniformLocation(p, "uUnlit"),          glGetUniformLocation(p, "uLightDirection"),
                  glGetUniformLocation(p, "uLightColor"),     glGetUniformLocation(p, "uAmbient"),
                  glGetUniformLocation(p, "uCameraPosition"), glGetUniformLocation(p, "uFog"),
                  glGetUniformLocation(p, "uFogColor"),       glGetUniformLocation(p, "uMainTexture"),
                  glGetUniformLocation(p, "uShading"),        glGetUniformLocation(p, "uGradientColor"),
                  glGetUniformLocation(p, "uGooDepth")};
    // A uniform the linker removed as unused yields -1, and OpenGL silently ignores values set at
    // that location, so these lookups are not checked.
    impl->effectViewProjection = glGetUniformLocation(impl->effectProgram, "uViewProjection");
    impl->overlayScreen = glGetUniformLocation(impl->overlayProgram, "uScreen");
    impl->overlayAtlas = glGetUniformLocation(impl->overlayProgram, "uAtlas");
    impl->overlayPicture = glGetUniformLocation(impl->overlayProgram, "uPicture");

    glGenBuffers(1, &impl->instanceBuffer);

    glGenVertexArrays(1, &impl->effectVao);
    glGenBuffers(1, &impl->effectVbo);
    glBindVertexArray(impl->effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->effectVbo);
    glEnableVertexAttribArray(0);
    // The pointer call stores the buffer bound at that moment in the bound vertex array. Both
    // therefore have to be bound first, and Draw later needs to bind only the vertex array.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    // Merged draws feed the mesh shader per vertex what instanced draws feed it per instance; the
    // instance matrix is the identity, set as constant attributes at each draw.
    glGenVertexArrays(1, &impl->mergedVao);
    glGenBuffers(1, &impl->mergedVbo);
    glBindVertexArray(impl->mergedVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->mergedVbo);
    // Locations 2 to 5 are left out on purpose. An attribute whose array is not enabled takes the
    // constant value set with glVertexAttrib4f, and that is how Draw supplies the matrix columns.
    const struct {
        GLuint location;
        GLint size;
        size_t offset;
    } mergedAttributes[] = {{0, 3, offsetof(MergedVertex, position)}, {1, 3, offsetof(MergedVertex, normal)},
                            {8, 2, offsetof(MergedVertex, uv)},       {9, 4, offsetof(MergedVertex, color)},
                            {6, 4, offsetof(MergedVertex, tint)},     {7, 4, offsetof(MergedVertex, flash)}};
    for (const auto& a : mergedAttributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(MergedVertex),
                              reinterpret_cast<void*>(a.offset));
    }

    glGenVertexArrays(1, &impl->overlayVao);
    glGenBuffers(1, &impl->overlayVbo);
    glBindVertexArray(impl->overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->overlayVbo);
    const size_t stride = sizeof(OverlayVertex);
    const int sizes[6] = {2, 2, 2, 4, 4, 3};
    size_t offset = 0;
    // The loop index is the shader location, and the offset grows by the size of each attribute:
    // 0, 8, 16, 24, 40 and 56 bytes.
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<void*>(offset));
        offset += size_t(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);

    const uint8_t white = 255;
    glGenTextures(1, &impl->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, impl->whiteTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps. With only level 0 present, the texture would
    // count as incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const uint8_t whiteRgba[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl->whiteRgbaTexture);
    glBindTexture(GL_TEXTURE_2D, impl->whiteRgbaTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whiteRgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (debugOverlay) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr; // no imgui.ini beside the game
        ImGui::StyleColorsDark();
        impl->imgui = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.NativeWindow()),
                                                   window.GlContext()) &&
                      ImGui_ImplOpenGL3_Init("#version 330");
        if (!impl->imgui) Log::Warning("debug overlay unavailable");
    }
    Log::Info("OpenGL renderer on {}", impl->deviceName);
    std::unique_ptr<GlRenderer> r(new GlRenderer(window, std::move(impl)));
    // Installed only after both ImGui backends have started, because the hook hands each event to
    // the SDL backend.
    if (r->impl->imgui) {
        window.eventHook = [](const SDL_Event& e) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            return false; // the game still sees everything; the overlay only reads
        };
    }
    return r;
}

GlRenderer::GlRenderer(SdlWindow& w, std::unique_ptr<Impl> i) : window(w), impl(std::move(i)) {}

GlRenderer::~GlRenderer() {
    // The hook goes first so that no later event reaches a backend that has been shut down. The
    // two backends then end before the context they keep their data in.
    if (impl->imgui) {
        window.eventHook = nullptr;
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    // Slots that were only created by a resize still hold zeros, and OpenGL ignores the name 0 in
    // these delete calls. The same covers a font texture that was never made.
    for (auto& m : impl->meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    glDeleteBuffers(1, &impl->instanceBuffer);
    glDeleteVertexArrays(1, &impl->effectVao);
    glDeleteBuffers(1, &impl->effectVbo);
    glDeleteVertexArrays(1, &impl->mergedVao);
    glDeleteBuffers(1, &impl->mergedVbo);
    glDeleteVertexArrays(1, &impl->overlayVao);
    glDeleteBuffers(1, &impl->overlayVbo);
    glDeleteTextures(1, &impl->fontTexture);
    glDeleteTextures(1, &impl->whiteTexture);
    glDeleteTextures(1, &impl->whiteRgbaTexture);
    for (auto& t : impl->textures)
        glDeleteTextures(1, &t.id);
    glDeleteProgram(impl->meshProgram);
    glDeleteProgram(impl->effectProgram);
    glDeleteProgram(impl->overlayProgram);
}

const std::string& GlRenderer::DeviceName() const {
    return impl->deviceName;
}

namespace {
// Fills the buffers of one mesh and records its layout in its vertex array. A later revision
// reuses the same names and replaces only the contents. The instance attributes are enabled here
// with a divisor of 1, which advances them once per instance, but get their addresses from
// PointInstances just before each draw.
void UploadMesh(GpuMesh& g, const MeshData& data, GLuint instanceBuffer) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(sizeof(Vector3)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // This binding is part of the vertex array, unlike the array buffer binding. It must be made
    // while the mesh's vertex array is bound, and that array is released at the end so that later
    // element bindings cannot replace it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint i : {2u, 3u, 4u, 5u, 6u, 7u, 9u}) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    g.indexCount = GLsizei(data.indices.size());
    glBindVertexArray(0);
}

// Points the instance attributes of the bound vertex array at `first` instances into the buffer.
void PointInstances(size_t first) {
    // OpenGL 3.3 has no draw call that starts at a given instance, so the start is put into the
    // attribute addresses instead. The instance buffer must be bound to GL_ARRAY_BUFFER, since
    // each pointer call captures that binding.
    size_t base = first * sizeof(InstanceData);
    // A matrix attribute is fed as four vec4 columns of 16 bytes each, so column 2 lies 32 bytes
    // into the instance. This relies on the matrix being the first member of InstanceData.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, flash)));
}

// Pixel pictures: crisp texels (no filtering between them) that repeat beyond the UV square.
void UploadTexture(GpuTexture& t, const TextureData& data) {
    // The name is made on the first upload and kept afterwards, so a new revision replaces the
    // image under the same id. The texture stays bound to the active unit on return.
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.width, data.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Replaces the contents of a streaming buffer and leaves it bound. Capacity never shrinks and at
// least doubles when exceeded: from 1000 bytes, a request for 1500 gives 2000 and a request for
// 5000 gives 5000. Slowly growing content thus changes the allocation size only now and then.
void Upload(GLuint buffer, size_t bytes, const void* data, size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // Fresh storage each time, so the driver need not wait for the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

// The world's target of this size: false when the driver cannot make one (the world is then drawn
// at full resolution).
template <typename Impl>
bool PrepareSceneTarget(Impl& g, int width, int height) {
    // The usual case of an unchanged size returns here without touching any binding. Otherwise the
    // function ends with the window's framebuffer bound, so the caller has to bind the target
    // itself.
    if (g.sceneFbo && g.sceneWidth == width && g.sceneHeight == height) return true;
    if (!g.sceneFbo) {
        glGenFramebuffers(1, &g.sceneFbo);
        glGenRenderbuffers(1, &g.sceneColor);
        glGenRenderbuffers(1, &g.sceneDepth);
    }
    // Renderbuffers suffice because the image is only copied to the window and never sampled by a
    // shader.
    glBindRenderbuffer(GL_RENDERBUFFER, g.sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, g.sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.sceneDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.sceneWidth = complete ? width : 0;
    g.sceneHeight = complete ? height : 0;
    return complete;
}

// Splits a quad into two triangles along the diagonal from corner 0 to corner 2. The corners must
// run around the outline; a crossed order would draw a bow tie. Colours are given per corner in
// the same order.
void Quad(std::vector<EffectVertex>& out, const Vector3 p[4], const Color c[4]) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        out.push_back({p[i].x, p[i].y, p[i].z, c[i].r, c[i].g, c[i].b, c[i].a});
}
} // namespace

// Draws one frame into the back buffer and returns the number of draw calls, with the debug window
// counted as one. Buffers are not swapped here.
int GlRenderer::Draw() {
    Impl& g = *impl;
    g.width = window.Width();
    g.height = window.Height();
    int draws = 0;
    // Below full scale the world goes to a smaller target, stretched onto the window afterwards.
    const float scale = std::clamp(queue.Quality().renderScale, 0.25f, 1.0f);
    // Truncates to whole pixels, so a 1281 by 721 window at scale 0.5 gives 640 by 360. The
    // minimum of 1 keeps the target valid when the window has no size.
    const int worldWidth = std::max(1, int(float(g.width) * scale)),
              worldHeight = std::max(1, int(float(g.height) * scale));
    const bool scaled = scale < 1 && PrepareSceneTarget(g, worldWidth, worldHeight);
    if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    glViewport(0, 0, scaled ? worldWidth : g.width, scaled ? worldHeight : g.height);
    const Color& sky = environment.skyColor;
    glClearColor(sky.r, sky.g, sky.b, 1);
    // glClear respects the depth mask. With depth writes off, the depth buffer would keep the
    // previous frame's values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera cam = camera;
    // Uses the window's size even when the world is drawn smaller, so the picture keeps the
    // window's proportions after stretching.
    cam.pixelWidth = g.width;
    cam.pixelHeight = g.height;
    Matrix4x4 viewProjection = cam.ViewProjection();

    // --- Meshes
    const auto& batches = queue.Batches();
    size_t totalInstances = 0;
    // The total is needed first, because the buffer is allocated once for all batches and filled
    // piece by piece afterwards.
    for (const RenderBatch* b : batches)
        totalInstances += b->instances.size();
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    size_t bytes = totalInstances * sizeof(InstanceData);
    if (bytes > g.instanceCapacity) g.instanceCapacity = std::max(bytes, g.instanceCapacity * 2);
    if (g.instanceCapacity)
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instanceCapacity), nullptr, GL_STREAM_DRAW);
    {
        // Packs the batches one after another in list order. The running count "first" in the draw
        // loop relies on exactly this order to find a batch's instances.
        size_t at = 0;
        for (const RenderBatch* b : batches) {
            size_t n = b->instances.size() * sizeof(InstanceData);
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(n), b->instances.data());
            at += n;
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed and the view mirrors it into OpenGL's right-handed space, which
    // turns outward faces clockwise on screen.
    glFrontFace(GL_CW);
    glUseProgram(g.meshProgram);
    glUniformMatrix4fv(g.mesh.viewProjection, 1, GL_FALSE, viewProjection.Data());
    Vector3 light = environment.lightDirection.Normalized();
    glUniform3f(g.mesh.lightDirection, light.x, light.y, light.z);
    glUniform3f(g.mesh.lightColor, environment.lightColor.r, environment.lightColor.g,
                environment.lightColor.b);
    glUniform3f(g.mesh.ambient, environment.ambientColor.r, environment.ambientColor.g,
                environment.ambientColor.b);
    glUniform3f(g.mesh.cameraPosition, cam.position.x, cam.position.y, cam.position.z);
    glUniform3f(g.mesh.fog, environment.fogStart, environment.fogEnd, environment.fogEnabled ? 1.0f : 0.0f);
    glUniform3f(g.mesh.fogColor, environment.fogColor.r, environment.fogColor.g, environment.fogColor.b);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(g.mesh.mainTexture, 0);
    const bool volumetricGoo = IsKeywordEnabled(Shaders::kVolumetricGooKeyword);
    const TextureLibrary& textures = materials.Textures();

    // The merged draws' vertices, all uploaded at once before the first draw.
    g.mergedVertices.clear();
    g.mergedStarts.clear();
    // An instanced draw gets a start too, although it adds no vertices, so that the starts can be
    // indexed by draw number. With draws of 36 merged vertices, an instanced one and 12 merged
    // vertices, the list becomes 0, 36, 36, 48.
    for (const RenderDraw& d : queue.Draws()) {
        g.mergedStarts.push_back(g.mergedVertices.size());
        if (d.merged) AppendMerged(d, batches, meshes, g.mergedVertices);
    }
    g.mergedStarts.push_back(g.mergedVertices.size());
    if (!g.mergedVertices.empty())
        Upload(g.mergedVbo, g.mergedVertices.size() * sizeof(MergedVertex), g.mergedVertices.data(),
               g.mergedCapacity);

    BatchQueue state = BatchQueue::Opaque;
    glDisable(GL_BLEND);
    size_t first = 0;
    const std::vector<RenderDraw>& meshDraws = queue.Draws();
    for (size_t di = 0; di < meshDraws.size(); ++di) {
        const RenderDraw& d = meshDraws[di];
        const RenderBatch* b = batches[d.first];
        // The state changes only when the queue kind changes, and nothing in this loop turns depth
        // writes back on or blending off. Opaque draws must therefore come first in the list.
        if (b->queue != state) {
            state = b->queue;
            glEnable(GL_BLEND);
            // Alpha has its own factors so that a solid target stays solid: drawing alpha 0.5 over
            // 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would drop to 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            if (state == BatchQueue::Shadow) {
                // Pulls shadow polygons slightly towards the viewer in depth, so that they pass
                // the test against the surface they lie on instead of flickering with it.
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(-1, -1);
            } else {
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        }
        const Material& m = materials.Get(b->material);
        glUniform3f(g.mesh.emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform1i(g.mesh.unlit, m.unlit ? 1 : 0);
        const bool gradient = ShadingOf(m) == Shaders::GradientSquare;
        glUniform1i(g.mesh.shading, gradient ? 1 : 0);
        if (gradient) {
            const Color edge = m.GetColor("_GradientColor", Color::Black());
            glUniform3f(g.mesh.gradientColor, edge.r, edge.g, edge.b);
        }
        glUniform1f(g.mesh.gooDepth, volumetricGoo ? std::clamp(m.GetFloat("_GooDepth"), 0.0f, 1.0f) : 0.0f);
        GLuint texture = g.whiteRgbaTexture;
        if (textures.IsValid(m.mainTexture)) {
            // The resize comes before the reference is taken, because growing the vector may move
            // its elements and leave an earlier reference dangling.
            if (m.mainTexture.value >= g.textures.size()) g.textures.resize(m.mainTexture.value + 1);
            GpuTexture& gt = g.textures[m.mainTexture.value];
            if (uint32_t revision = textures.Revision(m.mainTexture); gt.revision != revision) {
                UploadTexture(gt, textures.Get(m.mainTexture));
                gt.revision = revision;
            }
            texture = gt.id;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        if (d.merged) {
            glBindVertexArray(g.mergedVao);
            // Sets the four columns of the identity matrix, since merged vertices are already in
            // world space. This is repeated for each merged draw because an instanced draw reads
            // the same locations from arrays and may leave the constants undefined.
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttrib4f(2 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f,
                                 c == 3 ? 1.0f : 0.0f);
            glDrawArrays(GL_TRIANGLES, GLint(g.mergedStarts[di]),
                         GLsizei(g.mergedStarts[di + 1] - g.mergedStarts[di]));
            // The merged batches were also written to the instance buffer, so their instances have
            // to be skipped. After merging batches of 3 and 5 instances, the next instanced draw
            // starts 8 further on.
            for (uint32_t i = d.first; i < d.first + d.count; ++i)
                first += batches[i]->instances.size();
            ++draws;
            continue;
        }
        if (b->mesh.value >= g.meshes.size()) g.meshes.resize(b->mesh.value + 1);
        GpuMesh& gm = g.meshes[b->mesh.value];
        uint32_t revision = meshes.Revision(b->mesh);
        if (gm.revision != revision) {
            UploadMesh(gm, meshes.Get(b->mesh), g.instanceBuffer);
            gm.revision = revision;
        }
        glBindVertexArray(gm.vao);
        // The array buffer binding does not come with the vertex array, and an upload of a mesh or
        // of merged vertices may have changed it. PointInstances would otherwise capture the wrong
        // buffer.
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
        PointInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b->instances.size()));
        first += b->instances.size();
        ++draws;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    // --- Particles and trails: camera-facing quads built here, all in one draw. Colours are
    // premultiplied by alpha, and glowing ones keep no alpha, so one blending serves both:
    // c * a + behind * (1 - a) covers, c * a + behind adds.
    glEnable(GL_BLEND);
    // Depth testing stays on, so solid objects still hide effects, but effects do not write depth
    // and cannot cut holes into each other. Culling is off because a trail quad may wind either
    // way.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    g.effectVertices.clear();
    Vector3 right = cam.Right(), up = cam.Up();
    // For a colour channel of 1 with alpha 0.5 over a background of 0.4, the covering form gives
    // 0.5 + 0.4 * 0.5 = 0.7 and the additive form 0.5 + 0.4 = 0.9.
    auto premultiplied = [](Color c, bool additive) {
        return Color{c.r * c.a, c.g * c.a, c.b * c.a, additive ? 0.0f : c.a};
    };
    for (const ParticleSystem* ps : queue.ParticleSystems()) {
        const bool additive = ps->Settings().additive;
        const std::vector<Particle>& particles = ps->Particles();
        for (size_t i = 0; i < particles.size(); ++i) {
            // The quality setting thins particles by their index in the system, so skipped ones
            // cost no vertices.
            if (!queue.Quality().DrawsParticle(i)) continue;
            const Particle& p = particles[i];
            float s = ps->SizeOf(p) * 0.5f;
            Color c = premultiplied(ps->ColorOf(p), additive);
            Vector3 corners[4] = {p.position - right * s - up * s, p.position + right * s - up * s,
                                  p.position + right * s + up * s, p.position - right * s + up * s};
            Color colors[4] = {c, c, c, c};
            Quad(g.effectVertices, corners, colors);
        }
    }
    for (const Trail* t : queue.Trails()) {
        const bool additive = t->Settings().additive;
        int n = t->PointCount();
        // The head is added as one more point with age 0, unless it equals the last stored point;
        // that would add a segment of no length and no direction.
        bool head = t->HasHead() && !(t->Point(n - 1).position == t->Head());
        int total = n + (head ? 1 : 0);
        auto pointAt = [&](int i) { return i < n ? t->Point(i).position : t->Head(); };
        auto ageAt = [&](int i) { return i < n ? t->Now() - t->Point(i).time : 0.0f; };
        for (int i = 0; i + 1 < total; ++i) {
            Vector3 a = pointAt(i), b = pointAt(i + 1);
            Vector3 dir = (b - a).Normalized();
            Vector3 toCam = (cam.position - (a + b) * 0.5f).Normalized();
            // The side is perpendicular to both the segment and the line to the camera, which
            // turns the flat ribbon towards the viewer.
            Vector3 side = Vector3::Cross(dir, toCam).Normalized();
            float wa = t->WidthAt(ageAt(i)) * 0.5f, wb = t->WidthAt(ageAt(i + 1)) * 0.5f;
            // Corners 0 and 3 lie at the start of the segment and 1 and 2 at its end, and the
            // colour array below follows the same order. Width and colour thus blend along the
            // trail.
            Vector3 corners[4] = {a - side * wa, b - side * wb, b + side * wb, a + side * wa};
            Color ca = premultiplied(t->ColorAt(ageAt(i)), additive);
            Color cb = premultiplied(t->ColorAt(ageAt(i + 1)), additive);
            Color colors[4] = {ca, cb, cb, ca};
            Quad(g.effectVertices, corners, colors);
        }
    }
    if (!g.effectVertices.empty()) {
        Upload(g.effectVbo, g.effectVertices.size() * sizeof(EffectVertex), g.effectVertices.data(),
               g.effectCapacity);
        glUseProgram(g.effectProgram);
        glUniformMatrix4fv(g.effectViewProjection, 1, GL_FALSE, viewProjection.Data());
        glBindVertexArray(g.effectVao);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(g.effectVertices.size()));
        ++draws;
    }

    // Taken before the interface is drawn, so it counts meshes and effects only.
    stats.worldDrawCalls = draws;
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour alone: OpenGL allows linear filtering in a blit only for colour, and the
        // interface that follows does not test depth.
        glBlitFramebuffer(0, 0, worldWidth, worldHeight, 0, 0, g.width, g.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, g.width, g.height);
    }

    // --- Interface
    glDisable(GL_DEPTH_TEST);
    // Interface colours are not multiplied by their alpha, so the factors left by the effects
    // would draw them too bright. Blending itself is still enabled from the effects stage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const DrawList2D* list : queue.Overlays()) {
        if (list->Size() == 0) continue;
        if (list->font && list->font != g.uploadedFont) {
            if (!g.fontTexture) glGenTextures(1, &g.fontTexture);
            glBindTexture(GL_TEXTURE_2D, g.fontTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, list->font->AtlasWidth(), list->font->AtlasHeight(), 0,
                         GL_RED, GL_UNSIGNED_BYTE, list->font->AtlasPixels().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            g.uploadedFont = list->font;
        }
        g.overlayVertices.clear();
        for (const OverlayQuad& q : list->quads) {
            // Measured along the quad's edges and not from its bounds, so a rotated quad keeps its
            // true size and its corner radius in pixels.
            float w = Vector2::Distance(q.corners[0], q.corners[1]);
            float h = Vector2::Distance(q.corners[0], q.corners[3]);
            Vector2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            Vector2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            // Packs two values into one float: origin 2 with clockwise becomes 6, and the shader
            // recovers 2 as the remainder by 4 and the direction from the value being at least
            // 3.5.
            float origin = float(uint8_t(q.fillOrigin)) + (q.fillClockwise ? 4.0f : 0.0f);
            for (int i : order)
                g.overlayVertices.push_back({q.corners[i].x, q.corners[i].y, uv[i].x, uv[i].y, local[i].x,
                                             local[i].y, q.color.r, q.color.g, q.color.b, q.color.a,
                                             float(uint8_t(q.shape)), float(uint8_t(q.fill)), q.fillAmount,
                                             origin, w, h, q.cornerRadius});
        }
        Upload(g.overlayVbo, g.overlayVertices.size() * sizeof(OverlayVertex), g.overlayVertices.data(),
               g.overlayCapacity);
        glUseProgram(g.overlayProgram);
        glUniform2f(g.overlayScreen, float(g.width), float(g.height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, list->font ? g.fontTexture : g.whiteTexture);
        glUniform1i(g.overlayAtlas, 0);
        glUniform1i(g.overlayPicture, 1);
        glBindVertexArray(g.overlayVao);
        // One draw per run of quads that sample one picture (DrawList2D::DrawRuns).
        const TextureLibrary& pictures = materials.Textures();
        size_t start = 0;
        while (start < list->quads.size()) {
            // Quads that are not pictures report the empty id, so shapes and glyphs next to each
            // other share a run. Three shapes, two quads of one picture and a glyph make three
            // draws. Runs are never reordered, because later quads must cover earlier ones.
            auto sampled = [&](size_t i) {
                const OverlayQuad& q = list->quads[i];
                return q.shape == OverlayShape::Picture ? q.texture : TextureId{};
            };
            const TextureId picture = sampled(start);
            size_t end = start + 1;
            while (end < list->quads.size() && sampled(end) == picture)
                ++end;
            GLuint texture = g.whiteRgbaTexture;
            if (pictures.IsValid(picture)) {
                if (picture.value >= g.textures.size()) g.textures.resize(picture.value + 1);
                GpuTexture& gt = g.textures[picture.value];
                if (uint32_t revision = pictures.Revision(picture); gt.revision != revision) {
                    UploadTexture(gt, pictures.Get(picture));
                    gt.revision = revision;
                }
                texture = gt.id;
            }
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, texture);
            // Each quad became six vertices, so quad indices turn into vertex positions by a
            // factor of 6.
            glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
            ++draws;
            start = end;
        }
        glActiveTexture(GL_TEXTURE0);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // --- Debug overlay
    if (g.imgui && debug.visible) {
        // The backends prepare their input and size before ImGui::NewFrame reads them. Begin must
        // be matched by End, and Render closes the frame before its draw data is fetched.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.75f);
        ImGui::Begin("Debug", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Text("frame %.2f ms (%.0f fps)", debug.frameMilliseconds,
                    debug.frameMilliseconds > 0 ? 1000.0f / debug.frameMilliseconds : 0.0f);
        ImGui::Text("objects %d  instances %d  batches %d", debug.objectCount, queue.Stats().instances,
                    queue.Stats().batches);
        ImGui::Text("draw calls %d  particles %d  ui quads %d", draws, queue.Stats().particles,
                    queue.Stats().overlayQuads);
        ImGui::Text("render cpu %.2f ms (last frame)", stats.cpuMilliseconds);
        // Passed as an argument and not as the format, so a percent sign in the name is printed as
        // it is.
        ImGui::Text("%s", g.deviceName.c_str());
        if (!debug.gameText.empty()) {
            ImGui::Separator();
            ImGui::TextUnformatted(debug.gameText.c_str());
        }
        for (size_t i = 0; i < debug.buttons.size(); ++i) {
            // Places three buttons in a row: before indices 0, 3 and 6 the call is left out, and a
            // new line starts.
            if (i % 3 != 0) ImGui::SameLine();
            if (ImGui::Button(debug.buttons[i].c_str())) debug.clickedButton = int(i);
        }
        ImGui::End();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        ++draws;
    }
    return draws;
}

// Reads the window's back buffer, so it belongs after Draw and before the swap, which leaves the
// back buffer undefined. Returns false for a window without area, and leaves the output untouched
// in that case.
bool GlRenderer::CaptureFrame(PixelBuffer& out) {
    int w = window.Width(), h = window.Height();
    if (w <= 0 || h <= 0) return false;
    out = PixelBuffer(w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.Data());
    // OpenGL delivers the bottom row first, while pictures here are stored from the top.
    out.FlipRows();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba8 p = out.At(x, y);
            p.a = 255; // the picture is what the window shows: opaque
            out.Set(x, y, p);
        }
    // The error flag is not cleared beforehand, so an error left by an earlier call also makes
    // this return false.
    return glGetError() == GL_NO_ERROR;
}

} // namespace Engine
