#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/app_config.h"

namespace engine {

namespace {
/// Longest message kept, in bytes; the rest is cut.
constexpr std::size_t kMaxMessageBytes = 4096;
}  // namespace

void logLine(const char* format, ...) {
    char message[kMaxMessageBytes];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (written < 0) message[0] = '\0';
    // One write, so that lines of other threads or processes do not cut into it.
    const std::string line = applicationName() + ": " + message + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace engine
