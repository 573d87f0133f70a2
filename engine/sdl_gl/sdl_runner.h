#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_script.h"

namespace engine {

class Application;

/// What became of a windowed run's game steps and pictures.
struct FrameCounts {
    std::uint64_t stepped = 0;    ///< game steps run
    std::uint64_t presented = 0;  ///< pictures swapped onto the screen
    /// Pictures drawn by the scene that were the one on screen already (nothing swapped).
    std::uint64_t unchanged = 0;
    /// Steps whose picture differed from the step's before and was replaced by a later step
    /// of the same pass (catching up) before it could be presented.
    std::uint64_t dropped = 0;
    /// The pixels the presented pictures' draws covered, blended and not, summed.
    double blendedPixels = 0.0;
    double opaquePixels = 0.0;
};

/// How a desktop run goes.
struct SdlRunOptions {
    /// Window size in screen coordinates; 0 × 0 fits the display at the 2:3 portrait aspect.
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    /// Stops after this many game steps / this many seconds on the run's clock, which
    /// advances by the frame interval at each step and, in the background, interval by
    /// interval as real time passes.
    std::optional<std::uint64_t> maxFrames;
    std::optional<double> maxSeconds;
    /// Scripted input, played on the run's clock alongside the real one (sorted by time).
    std::vector<InputEvent> input;
    /// When set, the last frame is saved there as a PNG when the loop stops.
    std::string screenshotPath;
    /// When set, called once, right after the first frame has been presented (swapped).
    std::function<void()> firstFramePresented;
    /// When set, the directory where linked GL programs are kept for the next run (see
    /// setProgramCacheDirectory); none are kept otherwise.
    std::string programCacheDirectory;
    /// When set, counted as the run goes. To tell a dropped step from one that changed
    /// nothing, the picture of each step that a pass runs before its last is recorded (and
    /// compared, not drawn): a little work in a pass that catches up.
    FrameCounts* frameCounts = nullptr;
};

/// Runs `app` in an SDL2 window with OpenGL: routes SDL's log output through the engine's
/// messages (routeSdlLogThroughEngine), installs the window factory, the GL renderer
/// and textures, the TrueType text rasteriser, SDL_mixer audio and the desktop device on
/// the director; calls initGLContextAttrs and applicationDidFinishLaunching (opening a
/// window itself when the game did not); then runs the frame loop until the director ends,
/// the window closes or a limit is reached. The audio device opens on a thread of its own
/// meanwhile (sounds asked for before it is open wait for it: see MixerAudioEngine). Once the
/// first frame is on screen, SDL's game controller subsystem starts (one line when it
/// cannot): pads arrive as the keys they stand for (see SdlGamepads), and the desktop
/// device's vibrations rumble the pad used last. The run's threads share two malloc arenas
/// (glibc).
///
/// The game advances in whole steps of the director's frame interval (read again at every
/// step), as in a headless run: each pass of the loop handles the window's events, runs as
/// many steps as the real time since the last pass holds (see FrameStepper: after a stall at
/// most a few, the rest dropped), each playing the script due by its start and then the
/// director's step of exactly the interval, and draws and presents once (a frame the same as
/// the one on screen sends nothing to GL and is not swapped: see
/// GlRenderer::setSkipsUnchangedFrames). Passes are paced by
/// sleeping until the next step is due (or by vsync where the display's refresh matches the
/// interval). So a script gives the same steps at any refresh rate, and as headless. In the
/// background nothing is drawn, the clock goes on interval by interval with the real time,
/// and the loop sleeps until an event arrives.
///
/// Returns 0, or 1 when no display can be opened (with a one-line hint on stderr) or the
/// launch fails. The director is reset before returning.
int runSdlApplication(Application& app, const SdlRunOptions& options = {});

/// Seconds on the clock of the run in progress (0 when none runs): the sum of the intervals
/// stepped, in the background included.
double sdlRunClock();

}  // namespace engine
