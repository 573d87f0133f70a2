#pragma once

namespace engine {

/// Stops ALSA's library from printing its own error lines on stderr ("ALSA lib pcm.c:...
/// Unknown PCM default"), so that on a machine without a sound card the only word about it
/// is the audio engine's own. Loads the library SDL loads (libasound.so.2), if it is there,
/// and hands it a handler that drops every message; SDL then finds the same, quiet library.
/// Call before SDL opens its audio. Safe to call more than once, from any thread; does nothing
/// without ALSA.
void silenceAlsaLogging();

}  // namespace engine
