// The MP3 probe on any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/mp3_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The span borrows the fuzzer's buffer without a terminator, so both calls must respect
    // `size`.
    const std::span<const std::uint8_t> bytes(data, size);
    (void)engine::probeMp3(bytes);
    (void)engine::looksLikeMp3(bytes);
    return 0;
}
