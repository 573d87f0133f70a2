// A browser has no ALSA: its sound goes through Web Audio, which prints nothing of its own,
// so there is nothing to quieten. Takes the place of engine/sdl_gl/alsa_quiet.cpp, whose
// dlopen would stop the page.

#include "engine/sdl_gl/alsa_quiet.h"

namespace engine {

void silenceAlsaLogging() {}

}  // namespace engine
