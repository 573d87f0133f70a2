#pragma once

#include "engine/core/math.h"

/// Whether p lies strictly inside the triangle a, b, c (barycentric test). A point on an edge
/// or a corner is outside, and a degenerate triangle contains no point.
[[nodiscard]] bool isPointInTriangle(const engine::Vec2& p, const engine::Vec2& a,
                                     const engine::Vec2& b, const engine::Vec2& c);

/// Direction of to − from in degrees, counter-clockwise from the x axis, in (0, 360]; a zero
/// vector gives 360. Negate it to use it as a node rotation (nodes turn clockwise).
[[nodiscard]] float getAngleDegree(const engine::Vec2& from, const engine::Vec2& to);
