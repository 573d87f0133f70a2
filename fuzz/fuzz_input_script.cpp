// The input-script parser on any bytes: a script or one line naming the fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto events =
        engine::parseInputScript(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!events && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
    return 0;
}
