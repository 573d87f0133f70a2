#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

/// SDL_mixer, loaded when the audio device is opened instead of when the program starts: the
/// library and the decoders it brings along take milliseconds to map and link, which the
/// start of the program need not wait for. The functions the audio engine calls, by the names
/// of SDL_mixer's own without "Mix_".
#define LL_MIXER_FUNCTIONS(X) \
    X(Init)                   \
    X(Quit)                   \
    X(OpenAudio)              \
    X(CloseAudio)             \
    X(AllocateChannels)       \
    X(LoadWAV_RW)             \
    X(FreeChunk)              \
    X(ChannelFinished)        \
    X(Volume)                 \
    X(PlayChannelTimed)       \
    X(HaltChannel)            \
    X(Pause)                  \
    X(Resume)

struct MixerLibrary {
#define LL_MIXER_FIELD(name) decltype(&::Mix_##name) name;
    LL_MIXER_FUNCTIONS(LL_MIXER_FIELD)
#undef LL_MIXER_FIELD
};

/// The library's file name on this platform.
const char* mixerLibraryFile();

/// SDL_mixer's functions, the library loaded by the first call. Safe from any thread: a call
/// while another is loading waits for it, and every call gives the first one's answer. None
/// when the library cannot be loaded or lacks one of the functions; `error` then says why
/// (SDL's reason, or the function missing). The library stays loaded until the process ends.
const MixerLibrary* loadMixerLibrary(std::string& error);

}  // namespace engine
