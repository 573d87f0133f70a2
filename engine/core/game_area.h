#pragma once

#include "engine/core/math.h"

namespace engine {

/// The game area of a desktop window: the largest rectangle of `frame` in the proportions of
/// `design`, centred, in whole pixels (origin bottom left, as the frame's pixels are counted
/// when drawing). A frame of exactly the design's proportions is its own game area; the rest
/// of any other frame is two bars, left and right or top and bottom. A frame or design with
/// a side of 0 or less gives the whole frame (nothing to fit).
[[nodiscard]] Rect fitDesignAspect(const Size& frame, const Size& design);

/// Whether the frame pixel `pixelTopLeft` (origin top left, as windows report positions)
/// lies inside `area` (origin bottom left) of a frame `frameHeight` pixels high; a point on
/// the area's left or bottom edge is inside, one on its right or top edge is not.
[[nodiscard]] bool isInsideArea(const Rect& area, float frameHeight, const Vec2& pixelTopLeft);

/// `asked` made small enough to fit in `limit` keeping its proportions (whole units, at least
/// one on a side), or `asked` itself when it fits (a window asked larger than the screen, a
/// pretend screen larger than sense). A limit with a side of 0 or less limits nothing.
[[nodiscard]] Size fitWithin(const Size& asked, const Size& limit);

}  // namespace engine
