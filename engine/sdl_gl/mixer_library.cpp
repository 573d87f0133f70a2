/*
 * Looks up SDL_mixer's functions in its shared library and keeps them in one static table for the
 * whole process. The public loader runs the private one through a once flag, so a failure is
 * stored like a success and not tried again.
 */
#include "engine/sdl_gl/mixer_library.h"

#include <SDL.h>

#include <mutex>

namespace engine {

namespace {

struct Loaded {
    MixerLibrary functions{};
    bool ok = false;
    std::string error;
};

template <typename F>
bool resolve(void* handle, const char* name, F& into, std::string& error) {
    // The cast gives the untyped address the field's own function type; only the first failure
    // writes `error`.
    into = reinterpret_cast<F>(SDL_LoadFunction(handle, name));
    if (into == nullptr && error.empty())
        error = std::string(mixerLibraryFile()) + " has no " + name;
    return into != nullptr;
}

Loaded load() {
    Loaded loaded;
    void* handle = SDL_LoadObject(mixerLibraryFile());
    if (handle == nullptr) {
        loaded.error = SDL_GetError();
        return loaded;
    }
    MixerLibrary& f = loaded.functions;
    std::string& e = loaded.error;
    // Every one is looked up, so that the reason names the first one missing.
    bool all = true;
// `resolve` stands left of `&&`, so it still runs once `all` is false.
#define LL_MIXER_RESOLVE(name) all = resolve(handle, "Mix_" #name, f.name, e) && all;
    LL_MIXER_FUNCTIONS(LL_MIXER_RESOLVE)
#undef LL_MIXER_RESOLVE
    if (!all) {
        // The addresses already stored die with the library; `ok` stays false, so the table is not
        // handed out.
        SDL_UnloadObject(handle);
        return loaded;
    }
    loaded.ok = true;
    return loaded;  // the handle is kept: the functions are used until the process ends
}

}  // namespace

const char* mixerLibraryFile() {
#if defined(__ANDROID__)
    return "libSDL2_mixer.so";
#elif defined(__APPLE__)
    return "libSDL2_mixer-2.0.0.dylib";
#elif defined(_WIN32)
    return "SDL2_mixer.dll";
#else
    return "libSDL2_mixer-2.0.so.0";
#endif
}

const MixerLibrary* loadMixerLibrary(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace engine
