#pragma once

#include <array>
#include <cstddef>

#include "engine/core/math.h"
#include "game/obstacles/obstacle_geometry.h"

class PointArray;

/// A convex quadrilateral (corners in order around it) that kills a piece corner, or the
/// piece's centre, found strictly inside it: its border is outside, its diagonals inside (two
/// strict triangle tests would leave the shared diagonal out, and a piece centred on it alive).
struct LethalRegion {
    std::array<engine::Vec2, 4> corners{};
    /// Whether the piece's centre is tested too, before its corners.
    bool includesCentre = false;
};

/// What of an obstacle kills at this frame, in the play field's coordinates: segments that
/// kill when an edge of the piece's diamond touches them, and regions that kill when a corner
/// (or the centre) lies inside. Every kind fills one in `ObstacleBase::collectLethalShape`;
/// the contact test, the debug overlay and the tests all read it, so what kills is what the
/// overlay draws.
///
/// Fixed capacity, no heap: filled once a frame per obstacle on the play path. An `add` past
/// the capacity is dropped (no kind comes near it).
class LethalShape {
  public:
    static constexpr std::size_t kMaxSegments = 16;
    static constexpr std::size_t kMaxRegions = 4;

    void clear() {
        segmentCount_ = 0;
        regionCount_ = 0;
    }
    /// Adds a segment; one of zero length (a bar of no width) takes no part in contact.
    void addSegment(const CollideSegment& segment);
    void addRegion(const LethalRegion& region);

    [[nodiscard]] std::size_t segmentCount() const { return segmentCount_; }
    [[nodiscard]] std::size_t regionCount() const { return regionCount_; }
    [[nodiscard]] const CollideSegment& segment(std::size_t i) const { return segments_[i]; }
    [[nodiscard]] const LethalRegion& region(std::size_t i) const { return regions_[i]; }
    [[nodiscard]] bool empty() const { return segmentCount_ == 0 && regionCount_ == 0; }

    /// The one contact rule. The piece's diamond (left, top, right, bottom) touches the shape
    /// when one of its edges 0–1, 1–2, 2–3, 3–0 (in this order) touches a segment
    /// (`isSegmentCross`), or when its centre (for regions that test it) or one of its corners
    /// 0 to 3 lies inside a region. A polygon with fewer than four points touches nothing.
    [[nodiscard]] bool isTouchedBy(const PointArray* playerPolygon,
                                   const engine::Vec2& playerCentre) const;

  private:
    std::array<CollideSegment, kMaxSegments> segments_{};
    std::array<LethalRegion, kMaxRegions> regions_{};
    std::size_t segmentCount_ = 0;
    std::size_t regionCount_ = 0;
};

/// Whether p lies strictly inside the region.
[[nodiscard]] bool isInsideRegion(const LethalRegion& region, const engine::Vec2& p);
