#pragma once

#include <cstdint>

/// The game mode of the current run.
enum GAMEMODETYPE : std::int32_t {
    GAMEMODE_NONE = 0,      ///< no run selected: the main menu is showing
    GAMEMODE_BASIC = 1,     ///< the fixed levels of the catalogue
    GAMEMODE_INFINITE = 2,  ///< the endless generated path
};

/// The chapter an infinite run plays and keeps its best score under.
inline constexpr std::int32_t kInfiniteChapter = 0;
