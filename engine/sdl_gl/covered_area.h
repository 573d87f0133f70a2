#pragma once

#include <cstddef>

#include "engine/core/math.h"
#include "engine/core/renderer.h"

namespace engine {

/// The area the triangles `v` (three vertices each; a rest of one or two is left out) cover
/// inside `within`, in square design points: each triangle's area as cut by the rectangle,
/// summed (where triangles overlap, their overlap counts as often as they do, as the
/// rasteriser fills it). 0 for none, or for an empty rectangle.
float coveredArea(const Vertex* v, std::size_t count, const Rect& within);

}  // namespace engine
