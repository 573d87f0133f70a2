#include "engine/core/log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "engine/core/app_config.h"

namespace engine {

namespace {
/// Longest message kept, in bytes; the rest is cut.
constexpr std::size_t kMaxMessageBytes = 4096;

/// Held while a line is written and while its destination changes.
std::mutex gWriteMutex;
int gLogDescriptor = -1;  // under gWriteMutex

__attribute__((format(printf, 1, 0))) void writeLine(const char* format, va_list args) {
    char message[kMaxMessageBytes];
    const int written = std::vsnprintf(message, sizeof message, format, args);
    if (written < 0) message[0] = '\0';
    // One write, so that lines of other threads or processes do not cut into it.
    const std::string line = applicationName() + ": " + message + "\n";
    const std::lock_guard<std::mutex> lock(gWriteMutex);
    if (gLogDescriptor < 0) {
        std::fputs(line.c_str(), stderr);
        return;
    }
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(gLogDescriptor, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

bool logLineOnce(const std::string& kind, const char* format, ...) {
    {
        static std::mutex mutex;
        static std::unordered_set<std::string> said;
        const std::lock_guard<std::mutex> lock(mutex);
        if (!said.insert(kind).second) return false;
    }
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
    return true;
}

void setLogDescriptor(int fd) {
    const std::lock_guard<std::mutex> lock(gWriteMutex);
    gLogDescriptor = fd < 0 ? -1 : fd;
}

}  // namespace engine
