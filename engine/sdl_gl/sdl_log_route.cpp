#include "engine/sdl_gl/sdl_log_route.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/readable_text.h"

namespace engine {

namespace {

/// The most of one of SDL's messages that a line quotes.
constexpr std::size_t kMaxSdlMessageBytes = 300;  // bytes

void toEngineLog(void*, int, SDL_LogPriority priority, const char* message) {
    if (priority < SDL_LOG_PRIORITY_INFO || !message) return;
    const std::string text = readableExcerpt(message, kMaxSdlMessageBytes);
    logLineOnce("SDL:" + text, "SDL: %s", text.c_str());
}

}  // namespace

void routeSdlLogThroughEngine() { SDL_LogSetOutputFunction(&toEngineLog, nullptr); }

}  // namespace engine
