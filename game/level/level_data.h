#pragma once

#include <array>
#include <cstdint>

#include "engine/core/ref.h"
#include "game/level/slot_size.h"

/// One level of the play field: the slot codes it was given, each decoded into a slot type, a
/// size type and a slot (x column, y row).
///
/// A slot code is a decimal integer: slot type × 100000 + size type × 10000 + x × 100 + y,
/// so 1100607 is a start point (11) of size 0 on slot (6, 7). The four arrays are parallel:
/// entry i of each describes code i, in the order the codes were given, and only the first
/// `count` entries mean anything.
class LevelData : public engine::Ref {
  public:
    /// What a code places on its slot. Values below 20 are points (17 is a path marker),
    /// values from 20 up are obstacles; a value not named here builds an ordinary point when it
    /// is below 20 and nothing at all from 20 up.
    enum SLOTTYPE : std::int32_t {
        SLOT_POINT = 10,
        SLOT_START = 11,
        SLOT_GOAL = 12,
        SLOT_HIDDEN = 13,
        SLOT_MOVING = 14,
        SLOT_START_MOVING = 15,
        SLOT_GOAL_MOVING = 16,
        SLOT_PATH = 17,
        SLOT_LINE_0 = 20,
        SLOT_LINE_1 = 21,
        SLOT_LINE_2 = 22,
        SLOT_LINE_3 = 23,
        SLOT_LINE_4 = 24,
        SLOT_LINE_5 = 25,
        SLOT_LINE_6 = 26,
        SLOT_LINE_7 = 27,
        SLOT_LINE_8 = 28,
        SLOT_LINE_9 = 29,
        SLOT_ROTATE_0 = 30,
        SLOT_ROTATE_1 = 31,
        SLOT_ROTATE_2 = 32,
        SLOT_ROTATE_3 = 33,
        SLOT_OUTLINE_0 = 40,
        SLOT_OUTLINE_1 = 41,
        SLOT_HALF_0 = 42,
        SLOT_HALF_1 = 43,
        SLOT_HALF_2 = 44,
        SLOT_HALF_3 = 45,
        SLOT_CROSSLINE = 50,
        SLOT_DEADCOUNT_0 = 60,
        SLOT_DEADCOUNT_1 = 61,
        SLOT_DEADCOUNT_2 = 62,
        SLOT_DEADCOUNT_3 = 63,
        SLOT_SPIKE = 70,
    };

    /// Size of what a code places. The fixed levels use S, M and L; the endless mode uses ML
    /// for its points and S for its line obstacles.
    using SIZETYPE = SlotSizes::SIZETYPE;
    static constexpr SIZETYPE SLOTSIZE_S = SlotSizes::SIZE_S;
    static constexpr SIZETYPE SLOTSIZE_M = SlotSizes::SIZE_M;
    static constexpr SIZETYPE SLOTSIZE_L = SlotSizes::SIZE_L;
    static constexpr SIZETYPE SLOTSIZE_XS = SlotSizes::SIZE_XS;
    static constexpr SIZETYPE SLOTSIZE_ML = SlotSizes::SIZE_ML;

    /// What kind of level a record is (its `levelType`).
    enum LEVELTYPE : std::int32_t {
        LEVEL_NORMAL = 1,
        LEVEL_DEADLINE = 2,  ///< chased by a dead line from its first landing on
    };
    [[nodiscard]] bool isDeadLineLevel() const { return levelType == LEVEL_DEADLINE; }

    /// The arrays hold this many codes; a level never needs more than 15.
    static constexpr int MAX_SLOT_COUNT = 20;

    /// The four parts of one slot code.
    struct SlotCode {
        std::int32_t slotType = SLOT_POINT;
        std::int32_t sizeType = SLOTSIZE_L;
        std::int32_t x = -1;
        std::int32_t y = -1;
        constexpr bool operator==(const SlotCode&) const = default;
    };

    /// A new autoreleased record with every entry at its default (slot type 10, size 2,
    /// slot (-1, -1)) and no codes yet.
    static LevelData* create(std::int32_t chapter = 0, std::int32_t level = 0,
                             std::int32_t levelType = LEVEL_NORMAL);

    /// Splits a code by integer division and remainder: slot type = code / 100000, size type =
    /// (code % 100000) / 10000, x = (code % 10000) / 100, y = code % 100.
    static constexpr SlotCode decodeSlotCode(std::int32_t code) {
        return {code / 100000, (code % 100000) / 10000, (code % 10000) / 100, code % 100};
    }
    /// The code that `decodeSlotCode` splits back into these parts.
    static constexpr std::int32_t encodeSlotCode(std::int32_t slotType, std::int32_t sizeType,
                                                 std::int32_t x, std::int32_t y) {
        return slotType * 100000 + sizeType * 10000 + x * 100 + y;
    }

    /// Decodes code into entry `count` and counts it. A full record keeps what it has and
    /// answers false.
    bool addSlotCode(std::int32_t code);

    /// Entry i as its four parts; the defaults for an index outside the stored codes.
    [[nodiscard]] SlotCode getSlotCode(int i) const;

    // How the play field reads the kinds and sizes; each obstacle kind reads the rest of its
    // code itself.

    /// Codes below 20 go to the point list (or, for 17, to the path markers).
    static constexpr bool isPointSlot(std::int32_t slotType) { return slotType < 20; }
    /// Point size a point receives: S, M and ML as they are, anything else L.
    static constexpr std::int32_t getPointSize(std::int32_t sizeType) {
        return sizeType == SLOTSIZE_S || sizeType == SLOTSIZE_M || sizeType == SLOTSIZE_ML
                   ? sizeType
                   : SLOTSIZE_L;
    }
    /// Size a path marker receives: 0 and 1 as they are, anything else 2.
    static constexpr std::int32_t getPathSize(std::int32_t sizeType) {
        return sizeType == SLOTSIZE_S || sizeType == SLOTSIZE_M ? sizeType : SLOTSIZE_L;
    }
    /// Size a rotating, outline or half-outline obstacle receives: 0, 1, 2 and 4 as they are,
    /// anything else 3.
    static constexpr std::int32_t getShapeSize(std::int32_t sizeType) {
        return (sizeType >= SLOTSIZE_S && sizeType <= SLOTSIZE_L) || sizeType == SLOTSIZE_ML
                   ? sizeType
                   : SLOTSIZE_XS;
    }

    bool init() { return true; }

    std::int32_t chapter;
    std::int32_t level;
    std::int32_t levelType;  ///< a `LEVELTYPE` (the catalogue may hold other numbers)
    std::int32_t count = 0;
    std::array<std::int32_t, MAX_SLOT_COUNT> slotType;
    std::array<std::int32_t, MAX_SLOT_COUNT> sizeType;
    std::array<std::int32_t, MAX_SLOT_COUNT> slotX;
    std::array<std::int32_t, MAX_SLOT_COUNT> slotY;

    LevelData(std::int32_t chapter_, std::int32_t level_, std::int32_t levelType_);

  protected:
    ~LevelData() override = default;
};
