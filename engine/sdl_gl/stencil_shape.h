#pragma once

#include <cstddef>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/renderer.h"

namespace engine {

/// The shapes of stencil the renderer can clip with without drawing the stencil: two
/// triangles that together cover an axis-aligned rectangle exactly.

/// Corners closer than this (in design points) to a rectangle's edge are taken as on it:
/// far below the rasteriser's sub-pixel precision.
inline constexpr float kStencilEdgeTolerance = 1.f / 1024.f;

/// The rectangle that the six vertices `v` cover exactly (two triangles, each half of it,
/// split along one diagonal); none for any other shape, or for another number of vertices.
std::optional<Rect> rectangleOfTriangles(const Vertex* v, std::size_t count);

/// The alpha every one of `count` vertices has, or none when they differ.
std::optional<std::uint8_t> uniformAlpha(const Vertex* v, std::size_t count);

}  // namespace engine
