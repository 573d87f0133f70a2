#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

/// An ordered list of 2D points read by index: how the piece hands its collision diamond
/// (left, top, right, bottom) to points and obstacles.
class PointArray : public engine::Ref {
  public:
    /// A new autoreleased, empty array with room for `capacity` points.
    static PointArray* create(std::size_t capacity);
    bool init() { return true; }

    /// Appends; no allocation while the count stays within the capacity.
    void addPoint(const engine::Vec2& point) { points_.push_back(point); }
    /// Empties the array and keeps its room, so that it can be refilled without allocating.
    void clear() { points_.clear(); }
    /// Point i; (0, 0) for an index past the end.
    [[nodiscard]] engine::Vec2 getPointAtIndex(std::size_t i) const {
        return i < points_.size() ? points_[i] : engine::Vec2();
    }
    [[nodiscard]] std::size_t count() const { return points_.size(); }

    explicit PointArray(std::size_t capacity) { points_.reserve(capacity); }

  protected:
    ~PointArray() override = default;

  private:
    std::vector<engine::Vec2> points_;
};
