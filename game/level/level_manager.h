#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/core/ref.h"
#include "game/level/level_data.h"

/// The catalogue of the fixed levels, looked up by (chapter, level). One instance, made on
/// first use and kept until the process ends; `initManager` fills it at start-up.
class LevelManager {
  public:
    static LevelManager* getInstance();

    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    /// Drops every record held, then adds the 90 levels of chapter 1 in level order.
    void initManager();

    /// Adds codes to the record of (chapter, level): the list ends at the first code equal to 0.
    /// A record that already exists gets the codes appended and keeps its level type; otherwise
    /// a new one is made with that level type and appended to the catalogue. A record holds at
    /// most 20 codes: later ones are dropped with a message. Returns the record.
    template <typename... Codes>
    requires(std::is_integral_v<Codes>&&...) LevelData* addData(std::int32_t chapter,
                                                                std::int32_t level,
                                                                std::int32_t levelType,
                                                                Codes... codes) {
        const std::int32_t list[] = {static_cast<std::int32_t>(codes)..., 0};
        return addDataList(chapter, level, levelType, list);
    }
    /// The same with the codes as a list (which may, but need not, end with 0).
    LevelData* addDataList(std::int32_t chapter, std::int32_t level, std::int32_t levelType,
                           std::span<const std::int32_t> codes);
    /// Appends an existing record (retained by the catalogue); none is ignored.
    void addData(LevelData* data);

    /// The first record, in the order added, of that chapter and level; none when absent.
    [[nodiscard]] LevelData* getData(std::int32_t chapter, std::int32_t level) const;
    [[nodiscard]] int getCount() const;
    /// The highest level number of the chapter in the catalogue; 0 when it has none.
    [[nodiscard]] std::int32_t getFinalLevel(std::int32_t chapter) const;

  private:
    LevelManager() = default;
    ~LevelManager() = default;

    /// The fixed levels (kept in their own source file).
    void addCatalogueLevels();

    engine::RefVector<LevelData> levelDatas_;
};
