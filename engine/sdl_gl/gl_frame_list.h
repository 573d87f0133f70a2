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
        Draw,          ///< triangles `first` .. `first + count` of the frame's vertices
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
    };

    Type type = Type::Draw;
    Program program = Program::Default;
    GlProgram* customProgram = nullptr;
    unsigned int programName = 0;
    unsigned int texture = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t uniformFirst = 0;
    std::uint32_t uniformCount = 0;
    float alphaThreshold = 1.f;
    std::uint32_t bits = 0;
    std::int32_t ref = 0;
    PixelRect rect;

    constexpr bool operator==(const GlCommand&) const = default;
};

/// A vec3 uniform value of a custom program, as a draw sets it.
struct GlUniformValue {
    int location = -1;
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    constexpr bool operator==(const GlUniformValue&) const = default;
};

/// Everything one frame asks of GL: the frame's geometry and projection, whether it uses
/// the stencil, its vertices (texture coordinates as the GL textures take them) and the
/// commands that draw them.
struct GlFrameList {
    int frameWidth = 0;
    int frameHeight = 0;
    float mvp[16] = {};
    bool usesStencil = false;
    std::vector<Vertex> vertices;
    std::vector<GlCommand> commands;
    std::vector<GlUniformValue> uniforms;

    /// Empties the lists, keeping their memory for the next frame.
    void clear();
};

}  // namespace engine
