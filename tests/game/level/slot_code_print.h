#pragma once

#include <ostream>

#include "game/level/level_data.h"

// Readable failure messages for decoded slot codes.
inline void PrintTo(const LevelData::SlotCode& s, std::ostream* os) {
    *os << "{type " << s.slotType << ", size " << s.sizeType << ", slot (" << s.x << ", " << s.y
        << ")}";
}
