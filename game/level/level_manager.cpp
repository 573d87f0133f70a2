/*
 * Holds the level records in one list and answers look-ups by scanning it from the front. Start-up
 * empties the list and refills it from the catalogue. Codes for a (chapter, level) already present
 * go into the existing record, so one level can be filled in several calls.
 */
#include "game/level/level_manager.h"

#include <cstdio>

LevelManager* LevelManager::getInstance() {
    // Never destroyed: records handed out stay valid until the process ends.
    static LevelManager* const instance = new LevelManager();
    return instance;
}

void LevelManager::initManager() {
    // Without this, a second run would append the codes again to records already there.
    levelDatas_.clear();
    addCatalogueLevels();
}

LevelData* LevelManager::addDataList(std::int32_t chapter, std::int32_t level,
                                     std::int32_t levelType, std::span<const std::int32_t> codes) {
    LevelData* data = getData(chapter, level);
    if (!data) {
        data = LevelData::create(chapter, level, levelType);
        if (!data) return nullptr;
        levelDatas_.pushBack(data);
    }
    int dropped = 0;
    for (const std::int32_t code : codes) {
        // A zero ends the list even in mid-span: {1100607, 0, 1200101} stores one code.
        if (code == 0) break;
        if (!data->addSlotCode(code)) ++dropped;
    }
    if (dropped > 0) {
        std::fprintf(stderr,
                     "LevelManager: level %d of chapter %d is full (%d codes), %d more dropped\n",
                     level, chapter, LevelData::MAX_SLOT_COUNT, dropped);
    }
    return data;
}

void LevelManager::addData(LevelData* data) {
    // A duplicate pair is not refused: `getData` finds the earlier record, while `getCount` counts
    // both.
    if (data) levelDatas_.pushBack(data);
}

LevelData* LevelManager::getData(std::int32_t chapter, std::int32_t level) const {
    for (LevelData* data : levelDatas_) {
        if (data->chapter == chapter && data->level == level) return data;
    }
    return nullptr;
}

int LevelManager::getCount() const { return static_cast<int>(levelDatas_.size()); }

std::int32_t LevelManager::getFinalLevel(std::int32_t chapter) const {
    std::int32_t last = 0;
    for (const LevelData* data : levelDatas_)
        if (data->chapter == chapter && data->level > last) last = data->level;
    return last;
}
