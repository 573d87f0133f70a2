#pragma once

#include <cstddef>

#include "engine/core/math.h"
#include "engine/core/renderer.h"

namespace engine {

/// The axis-aligned box of `count` vertices (empty at the origin for none).
Rect boundsOfVertices(const Vertex* v, std::size_t count);

/// The part two rectangles share; of negative width or height when they share nothing.
Rect intersectRects(const Rect& a, const Rect& b);

/// Whether `box` and `area` share a point (edges included); an area of negative size holds
/// nothing.
bool rectsTouch(const Rect& box, const Rect& area);

/// Whether `area` holds all of `box`.
bool rectHolds(const Rect& area, const Rect& box);

}  // namespace engine
