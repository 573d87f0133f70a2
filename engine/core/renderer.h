#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Texture;
class ProgramState;

/// One vertex as nodes hand it to the renderer: a position in design points (world
/// coordinates), a straight (not premultiplied) colour and a texture coordinate.
struct Vertex {
    float x = 0.f;
    float y = 0.f;
    Color4B color;
    float u = 0.f;
    float v = 0.f;
};

/// The two triangles of the rectangle (0, 0)–(size) under `toWorld`, in one colour, with the
/// whole texture on it (v = 0 at the top).
std::array<Vertex, 6> rectangleTriangles(const AffineTransform& toWorld, const Size& size,
                                         Color4B color);

/// Draws what the nodes submit during a visit. The SDL2/OpenGL renderer batches consecutive
/// submissions that share texture, program state and clipping into one draw call; the
/// headless renderer only counts.
///
/// Colours reach the shaders straight; the default program multiplies vertex colour and
/// texel and outputs premultiplied alpha, blended with (ONE, ONE_MINUS_SRC_ALPHA).
class Renderer {
  public:
    virtual ~Renderer() = default;

    /// Triangles (three vertices each). `texture` none draws untextured (a white texel);
    /// `program` none draws with the default program.
    virtual void drawTriangles(Texture* texture, ProgramState* program, const Vertex* vertices,
                               std::size_t count) = 0;

    /// Starts a clipping region: what is drawn until `beginClippedContent` is the stencil.
    /// Stencil pixels whose alpha is ≤ `alphaThreshold` do not count (1 or more: every pixel
    /// of the stencil's geometry counts). Regions nest.
    virtual void beginStencil(float alphaThreshold, bool inverted) = 0;
    /// What is drawn until `endClip` shows only inside (or, inverted, outside) the stencil,
    /// and inside every enclosing region.
    virtual void beginClippedContent() = 0;
    virtual void endClip() = 0;

    /// Draw calls issued for the last finished frame.
    [[nodiscard]] virtual int getDrawCallsLastFrame() const = 0;
};

}  // namespace engine
