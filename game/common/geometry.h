#pragma once

#include "engine/core/math.h"

/// Whether p lies strictly inside the triangle a, b, c (barycentric test). A point on an edge
/// or a corner is outside, and a degenerate triangle contains no point.
[[nodiscard]] bool isPointInTriangle(const engine::Vec2& p, const engine::Vec2& a,
                                     const engine::Vec2& b, const engine::Vec2& c);

/// Whether p lies strictly inside the diamond with these corners (left and right on one
/// horizontal line, top and bottom on one vertical line through the centre): |dx| / half width
/// + |dy| / half height < 1. Its border is outside; its diagonals and its centre are inside. A
/// flat diamond contains no point.
[[nodiscard]] bool isPointInDiamond(const engine::Vec2& p, const engine::Vec2& left,
                                    const engine::Vec2& top, const engine::Vec2& right,
                                    const engine::Vec2& bottom);

/// Direction of to − from in degrees, counter-clockwise from the x axis, in (0, 360]; a zero
/// vector gives 360. Negate it to use it as a node rotation (nodes turn clockwise).
[[nodiscard]] float getAngleDegree(const engine::Vec2& from, const engine::Vec2& to);

/// point turned about pivot by angle degrees, counter-clockwise for a positive angle (so a
/// node's clockwise turn by d degrees moves its points by −d). The angle is taken to radians
/// in floats, the turn in double precision.
[[nodiscard]] engine::Vec2 getRotatedPoint(const engine::Vec2& point, const engine::Vec2& pivot,
                                           float angle);
