/*
 * Collects the segments and regions that kill, then tests the piece's diamond against them. Both
 * lists fill from the front and the contact test reads only the counted entries, so resetting the
 * counts is enough to reuse a shape. The test tries the diamond's edges against the segments
 * before it turns to the regions, and stops at the first hit.
 */
#include "game/obstacles/lethal_shape.h"

#include "game/common/point_array.h"

void LethalShape::addSegment(const CollideSegment& segment) {
    if (segment.start == segment.end) return;  // a bar of no width is harmless
    if (segmentCount_ >= kMaxSegments) return;
    segments_[segmentCount_++] = segment;
}

void LethalShape::addRegion(const LethalRegion& region) {
    if (regionCount_ >= kMaxRegions) return;
    regions_[regionCount_++] = region;
}

bool isInsideRegion(const LethalRegion& region, const engine::Vec2& p) {
    // Strictly on the same side of all four edges: the open interior of the convex quad, so
    // its border is outside and its diagonals are inside.
    const auto& c = region.corners;
    int side = 0;
    // The sign of each cross product tells the side. For the square (0,0), (0,2), (2,2), (2,0),
    // the point (1,1) gives -2 four times and is inside; (3,1) gives -6, -2, then +2 and is
    // refused. Either winding works, since only a change of sign matters.
    for (std::size_t i = 0; i < c.size(); ++i) {
        const engine::Vec2& a = c[i];
        const engine::Vec2& b = c[(i + 1) % c.size()];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0.f ? 1 : (cross < 0.f ? -1 : 0);
        if (s == 0 || (side != 0 && s != side)) return false;
        side = s;
    }
    return true;
}

bool LethalShape::isTouchedBy(const PointArray* playerPolygon,
                              const engine::Vec2& playerCentre) const {
    if (!playerPolygon || playerPolygon->count() < 4) return false;
    std::array<engine::Vec2, 4> p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = playerPolygon->getPointAtIndex(i);
    for (std::size_t e = 0; e < p.size(); ++e) {
        const engine::Vec2& u = p[e];
        const engine::Vec2& v = p[(e + 1) % p.size()];
        for (std::size_t s = 0; s < segmentCount_; ++s) {
            if (isSegmentCross(segments_[s].start, segments_[s].end, u, v)) return true;
        }
    }
    for (std::size_t r = 0; r < regionCount_; ++r) {
        const LethalRegion& region = regions_[r];
        if (region.includesCentre && isInsideRegion(region, playerCentre)) return true;
        for (const engine::Vec2& corner : p) {
            if (isInsideRegion(region, corner)) return true;
        }
    }
    return false;
}
