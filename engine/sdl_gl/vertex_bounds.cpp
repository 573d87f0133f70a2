/*
 * Box arithmetic on vertices and rectangles, without shared state. A negative size from
 * intersectRects means nothing is shared, and rectsTouch honours that.
 */
#include "engine/sdl_gl/vertex_bounds.h"

#include <algorithm>

namespace engine {

Rect boundsOfVertices(const Vertex* v, std::size_t count) {
    if (!v || count == 0) return {};
    // Starting from the first vertex, not zero, keeps the origin out of the box.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (std::size_t i = 1; i < count; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect intersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    // Spans 0..10 and 20..30 give x0 = 20 and x1 = 10, so the width is −10.
    return {x0, y0, x1 - x0, y1 - y0};
}

bool rectsTouch(const Rect& box, const Rect& area) {
    // Needed before the edge tests: an area from 20 with width −10 would otherwise seem to touch a
    // box spanning 0..30.
    if (area.size.width < 0.f || area.size.height < 0.f) return false;
    return !(box.getMaxX() < area.getMinX() || box.getMinX() > area.getMaxX() ||
             box.getMaxY() < area.getMinY() || box.getMinY() > area.getMaxY());
}

bool rectHolds(const Rect& area, const Rect& box) {
    return box.getMinX() >= area.getMinX() && box.getMaxX() <= area.getMaxX() &&
           box.getMinY() >= area.getMinY() && box.getMaxY() <= area.getMaxY();
}

}  // namespace engine
