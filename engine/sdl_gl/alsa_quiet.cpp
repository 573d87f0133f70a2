#include "engine/sdl_gl/alsa_quiet.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

/// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAlsaLogging() {
    static std::once_flag done;
    std::call_once(done, [] {
        // Kept loaded for the rest of the run: the handler must stay in place while SDL uses it.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!library) return;
        auto* set =
            reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        if (set) set(&dropAlsaMessage);
    });
}

}  // namespace engine
