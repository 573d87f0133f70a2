#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_script.h"

namespace engine {

class Application;

/// How a desktop run goes.
struct SdlRunOptions {
    /// Window size in screen coordinates; 0 × 0 fits the display at the 2:3 portrait aspect.
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    /// Stops after this many drawn frames / this many seconds on the run's clock, which
    /// advances by each frame's dt and, in the background, by the time that passes.
    std::optional<std::uint64_t> maxFrames;
    std::optional<double> maxSeconds;
    /// Scripted input, played on the run's clock alongside the real one (sorted by time).
    std::vector<InputEvent> input;
    /// When set, the last frame is saved there as a PNG when the loop stops.
    std::string screenshotPath;
    /// Longest step the game is given after a stall (a dragged window, a slow frame).
    float maxFrameSeconds = 0.1f;
};

/// Runs `app` in an SDL2 window with OpenGL: installs the window factory, the GL renderer
/// and textures, the TrueType text rasteriser, SDL_mixer audio and the desktop device on
/// the director; calls initGLContextAttrs and applicationDidFinishLaunching (opening a
/// window itself when the game did not); then runs the frame loop until the director ends,
/// the window closes or a limit is reached.
///
/// Frames are paced at the director's frame interval, read again every frame, by sleeping
/// for what is left of it (or by vsync where the display's refresh matches); the game's dt
/// is the measured frame time, at most `maxFrameSeconds`. In the background nothing is
/// drawn and the loop sleeps until an event arrives.
///
/// Returns 0, or 1 when no display can be opened (with a one-line hint on stderr) or the
/// launch fails. The director is reset before returning.
int runSdlApplication(Application& app, const SdlRunOptions& options = {});

/// Seconds on the clock of the run in progress (0 when none runs).
double sdlRunClock();

}  // namespace engine
