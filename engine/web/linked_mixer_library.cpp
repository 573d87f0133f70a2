// SDL_mixer in the browser build: linked into the page, since a page cannot load a library
// as a desktop program does. Takes the place of engine/sdl_gl/mixer_library.cpp: the same
// table of functions, filled from the linked ones, so the audio engine is the desktop's.

#include "engine/sdl_gl/mixer_library.h"

namespace engine {

const char* mixerLibraryFile() { return "SDL2_mixer (linked)"; }

const MixerLibrary* loadMixerLibrary(std::string& error) {
    static const MixerLibrary library = [] {
        MixerLibrary linked{};
#define LL_MIXER_LINK(name) linked.name = &::Mix_##name;
        LL_MIXER_FUNCTIONS(LL_MIXER_LINK)
#undef LL_MIXER_LINK
        return linked;
    }();
    error.clear();
    return &library;
}

}  // namespace engine
