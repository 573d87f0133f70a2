// The property-list reader on any bytes: no crash, no leak, no endless loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const engine::PlistDictionary entries = engine::readPlistDictionaryFromString(xml);
    return entries.size() > size ? 1 : 0;
}
