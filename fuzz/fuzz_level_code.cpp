// The slot-code decoder on any code: what it splits a code into encodes back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/level/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t code = 0;
    std::memcpy(&code, data, size < sizeof code ? size : sizeof code);
    const LevelData::SlotCode parts = LevelData::decodeSlotCode(code);
    if (LevelData::encodeSlotCode(parts.slotType, parts.sizeType, parts.x, parts.y) != code)
        std::abort();
    return 0;
}
