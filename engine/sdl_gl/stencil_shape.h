#pragma once

#include <cstddef>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/renderer.h"

namespace engine {

/// The shapes of stencil the renderer can clip with without drawing the stencil: two
/// triangles that together cover an axis-aligned rectangle exactly, or a parallelogram
/// whose texture coordinates follow its position and span a rectangle of the texture (a
/// sprite's quad, however it is turned or scaled).

/// Corners closer than this (in design points) to a rectangle's edge are taken as on it:
/// far below the rasteriser's sub-pixel precision.
inline constexpr float kStencilEdgeTolerance = 1.f / 1024.f;

/// The rectangle that the six vertices `v` cover exactly (two triangles, each half of it,
/// split along one diagonal); none for any other shape, or for another number of vertices.
std::optional<Rect> rectangleOfTriangles(const Vertex* v, std::size_t count);

/// A quad whose texture coordinates follow its position.
struct TexturedQuad {
    /// Design point → the texture coordinate the quad shows there.
    AffineTransform toTexCoord;
    /// The texture coordinates the quad spans (u across, v down; both of positive size).
    Rect texRect;
};

/// The textured quad that six vertices `v` are; none when they are not two triangles whose
/// texture coordinates are one affine function of their position (to a thousandth of the
/// span), covering a rectangle of the texture exactly.
std::optional<TexturedQuad> texturedQuadOfTriangles(const Vertex* v, std::size_t count);

/// The alpha every one of `count` vertices has, or none when they differ.
std::optional<std::uint8_t> uniformAlpha(const Vertex* v, std::size_t count);

}  // namespace engine
