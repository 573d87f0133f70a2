#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/renderer.h"

namespace engine {

class GlProgram;

/// A rectangle of the frame in whole pixels, origin at the bottom left (as GL counts).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

/// One step of a recorded frame, in the order the frame performs them; GL objects are
/// named as they were when recorded.
struct GlCommand {
    enum class Type : std::uint8_t {
        Draw,          ///< triangles of indices `first` .. `first + count` (from `base` on)
        StencilWrite,  ///< what follows writes `bits` into the stencil and no colour
        StencilTest,   ///< colour again, only where the stencil & `bits` equals `ref`
        StencilClear,  ///< `bits` of the stencil back to 0 inside `rect`
        Scissor,       ///< what follows only inside `rect` (`ref` 1), or anywhere (`ref` 0)
    };
    /// The program a draw uses.
    enum class Program : std::uint8_t {
        Default,    ///< vertex colour times texel
        AlphaTest,  ///< the same, dropping what is not more opaque than `alphaThreshold`
        Custom,     ///< a node's own program, `program`, with uniforms `uniformFirst` ..
        Masked,     ///< the default, shown only where the vertices' masks say
    };

    Type type = Type::Draw;
    Program program = Program::Default;
    /// A draw blended over what is there; off for one whose every fragment is opaque.
    bool blended = true;
    GlProgram* customProgram = nullptr;
    unsigned int programName = 0;
    unsigned int texture = 0;
    unsigned int maskTexture = 0;  ///< for Masked
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    /// For a draw: the vertex its indices count from, and the vertices it uses
    /// (`vertexFirst` .. `vertexFirst + vertexCount`).
    std::uint32_t base = 0;
    std::uint32_t vertexFirst = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t uniformFirst = 0;
    std::uint32_t uniformCount = 0;
    float alphaThreshold = 1.f;
    std::uint32_t bits = 0;
    std::int32_t ref = 0;
    PixelRect rect;

    constexpr bool operator==(const GlCommand&) const = default;
};

/// What a vertex drawn through a sprite-shaped mask carries besides itself: where it lies
/// in the mask's quad (s, t, 0..1 across it), where the mask's picture is in its GL texture
/// (`rect`: offset and size in texture coordinates), and the test: shown inside the quad
/// where the mask is more opaque than `threshold` or, with `inverted` 1, everywhere else.
struct MaskVertex {
    float s = 0.5f;
    float t = 0.5f;
    float rectU = 0.f;
    float rectV = 0.f;
    float rectWidth = 0.f;
    float rectHeight = 0.f;
    float threshold = -1.f;  ///< below 0: everything inside the quad counts
    float inverted = 0.f;
    constexpr bool operator==(const MaskVertex&) const = default;
};

/// The mask of a vertex drawn without one, in a draw with masked ones: always shown.
inline constexpr MaskVertex kUnmasked{};

static_assert(sizeof(MaskVertex) == 8 * sizeof(float), "compared byte for byte");

/// A vec3 uniform value of a custom program, as a draw sets it.
struct GlUniformValue {
    int location = -1;
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    constexpr bool operator==(const GlUniformValue&) const = default;
};

/// Everything one frame asks of GL: the frame's geometry (its size, the game area drawn on
/// and the colour around and under it, and the colour the game area is cleared to when a
/// layer of one colour covers it) and projection, whether it uses the stencil, its
/// vertices (texture coordinates as the GL textures take them) with their
/// masks, the indices of its triangles and the commands that draw them.
struct GlFrameList {
    int frameWidth = 0;
    int frameHeight = 0;
    /// The GL viewport the commands draw in (the whole frame, or the game area of a window
    /// of another shape than the design's); the projection maps onto it.
    PixelRect area;
    Color3B clearColor{0, 0, 0};
    /// The game area cleared to `areaColor` (the bars keep `clearColor`).
    bool hasAreaColor = false;
    Color3B areaColor{0, 0, 0};
    float mvp[16] = {};
    bool usesStencil = false;
    std::vector<Vertex> vertices;
    /// What the draws draw, three a triangle, each counted from its draw's `base` (a quad's
    /// two triangles share the vertices of their common edge).
    std::vector<std::uint16_t> indices;
    /// Beside `vertices`, as far as the last masked draw reaches (only those draws read it).
    std::vector<MaskVertex> maskVertices;
    std::vector<GlCommand> commands;
    std::vector<GlUniformValue> uniforms;

    /// Empties the lists, keeping their memory for the next frame.
    void clear();
    /// Whether the two frames ask GL for exactly the same.
    [[nodiscard]] bool sameAs(const GlFrameList& other) const;
};

}  // namespace engine
