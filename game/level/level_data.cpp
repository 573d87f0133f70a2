/*
 * Keeps one level's slot codes as parallel arrays: each code is split when added, and its parts
 * are gathered again by index when read.
 */
#include "game/level/level_data.h"

LevelData::LevelData(std::int32_t chapter_, std::int32_t level_, std::int32_t levelType_)
    : chapter(chapter_), level(level_), levelType(levelType_) {
    // The arrays have no initialisers of their own, so without these fills they would start with
    // indeterminate values.
    const SlotCode empty;
    slotType.fill(empty.slotType);
    sizeType.fill(empty.sizeType);
    slotX.fill(empty.x);
    slotY.fill(empty.y);
}

LevelData* LevelData::create(std::int32_t chapter, std::int32_t level, std::int32_t levelType) {
    return engine::makeAutoreleased<LevelData>(chapter, level, levelType);
}

bool LevelData::addSlotCode(std::int32_t code) {
    if (count < 0 || count >= MAX_SLOT_COUNT) return false;
    const SlotCode parts = decodeSlotCode(code);
    const auto i = static_cast<std::size_t>(count);
    slotType[i] = parts.slotType;
    sizeType[i] = parts.sizeType;
    slotX[i] = parts.x;
    slotY[i] = parts.y;
    ++count;
    return true;
}

LevelData::SlotCode LevelData::getSlotCode(int i) const {
    // `count` is public, so the capacity test keeps the read in bounds even when it was set too
    // high.
    if (i < 0 || i >= count || i >= MAX_SLOT_COUNT) return {};
    const auto k = static_cast<std::size_t>(i);
    return {slotType[k], sizeType[k], slotX[k], slotY[k]};
}
