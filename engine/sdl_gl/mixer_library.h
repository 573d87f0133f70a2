#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

/// SDL_mixer, loaded when the audio device is opened instead of when the program starts: the
/// library and the decoders it brings along take milliseconds to map and link, which the
/// start of the program need not wait for. The functions the audio engine calls, by the names
/// of SDL_mixer's own without "Mix_".
struct MixerLibrary {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_ChannelFinished) ChannelFinished;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
};

/// The library's file name on this platform.
const char* mixerLibraryFile();

/// SDL_mixer's functions, the library loaded by the first call. Safe from any thread: a call
/// while another is loading waits for it, and every call gives the first one's answer. None
/// when the library cannot be loaded or lacks one of the functions; `error` then says why
/// (SDL's reason, or the function missing). The library stays loaded until the process ends.
const MixerLibrary* loadMixerLibrary(std::string& error);

}  // namespace engine
