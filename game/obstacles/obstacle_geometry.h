#pragma once

#include "engine/core/math.h"

class ObstaclePiece;

/// Turn of the triple p, q, r: 0 collinear, 1 one way, 2 the other. The cross value is taken
/// in floats and cut to a whole number towards zero, so any |value| < 1 counts as collinear.
[[nodiscard]] int getOrientation(const engine::Vec2& p, const engine::Vec2& q,
                                 const engine::Vec2& r);

/// Whether q lies within the axis-aligned box spanned by p and r, edges included.
[[nodiscard]] bool isOnSegment(const engine::Vec2& p, const engine::Vec2& q, const engine::Vec2& r);

/// Whether segment p1–q1 touches segment p2–q2. Shared end points count, and collinear
/// segments cross when they overlap.
[[nodiscard]] bool isSegmentCross(const engine::Vec2& p1, const engine::Vec2& q1,
                                  const engine::Vec2& p2, const engine::Vec2& q2);

/// A piece's collision segment placed in the coordinates of the obstacle's parent.
struct CollideSegment {
    engine::Vec2 start;
    engine::Vec2 end;
};

/// The drawn middle line of a bar piece, from the left to the right end of its content at
/// half its height, in the coordinates of its obstacle's parent (the play field): mapped
/// through the piece's own transform and its obstacle's (position, anchor, rotation, scale and
/// skew, exactly as drawn), so a piece of scale x 0 gives a segment of no length. This is the
/// lethal segment of every bar; zero segment when the piece or its obstacle is missing.
[[nodiscard]] CollideSegment getPieceFieldSegment(const ObstaclePiece* piece);
