#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "game/common/lattice_direction.h"

/// The field's lattice of slots, as arithmetic on one slot size: ten slots to a row, w = the
/// field's width / 10 and h = 0.578 w. Rows are half a slot high and every odd row is shifted
/// half a slot to the right, so the slots form a staggered lattice whose four neighbours lie one
/// row up and down, half a slot to each side.
///
/// A plain value: it is made from the field's width and never changes; every function is pure.
/// Points and the piece stand with their anchor (0.5, 0) at their stand position, the slot centre
/// less h / 2; obstacles are centred on the slot centre.
class SlotGrid {
  public:
    /// Slot width as a fraction of the field's width, slot height as a fraction of the width.
    static constexpr float kSlotWidthRatio = 0.1f;
    static constexpr float kSlotHeightRatio = 0.578f;

    /// A grid without area: every slot stands at (w / 2, h / 2) = (0, 0).
    SlotGrid() = default;
    /// The grid of a field `fieldWidth` points wide.
    explicit SlotGrid(float fieldWidth)
        : slotSize_(fieldWidth * kSlotWidthRatio, fieldWidth * kSlotWidthRatio * kSlotHeightRatio) {
    }

    [[nodiscard]] const engine::Size& getSlotSize() const { return slotSize_; }

    /// Row y with its odd bit removed, halved.
    [[nodiscard]] static std::int32_t getAlignedY(std::int32_t y) { return (y - (y % 2)) / 2; }
    /// Centre x of column x (half a slot further right on an odd row).
    [[nodiscard]] float getSlotPosX(std::int32_t x, bool odd) const;
    /// Centre y of aligned row alignedY (half a slot higher on an odd row).
    [[nodiscard]] float getSlotPosY(std::int32_t alignedY, bool odd) const;
    [[nodiscard]] engine::Vec2 getSlotPos(std::int32_t x, std::int32_t alignedY, bool odd) const {
        return {getSlotPosX(x, odd), getSlotPosY(alignedY, odd)};
    }
    /// The centre of slot (x, y).
    [[nodiscard]] engine::Vec2 getSlotCentre(std::int32_t x, std::int32_t y) const {
        return getSlotPos(x, getAlignedY(y), y % 2 != 0);
    }
    /// Where a point or the piece stands on slot (x, y): its centre, h / 2 lower.
    [[nodiscard]] engine::Vec2 getStandPos(std::int32_t x, std::int32_t y) const {
        return getSlotCentre(x, y) - engine::Vec2(0.f, slotSize_.height / 2.f);
    }

    /// Diagonal step of the lattice from a to b; `DIRECTION_NONE` when they share an x or a y.
    [[nodiscard]] static DIRTYPE getEdgeDir(const engine::Vec2& a, const engine::Vec2& b);

  private:
    engine::Size slotSize_;
};
