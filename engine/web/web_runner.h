#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/input_script.h"

namespace engine {

class Application;

/// How a run in the browser goes.
struct WebRunOptions {
    /// Scripted input, played on the run's clock alongside the real one (sorted by time).
    std::vector<InputEvent> input;
    /// When set, called once, right after the first frame has been drawn.
    std::function<void()> firstFramePresented;
    /// When set, called once when the game has ended (the director ended, or the launch
    /// failed, with `status` 1), after the frame loop stopped.
    std::function<void(int status)> ended;
};

/// Starts `app` in the page's canvas (id "canvas") with WebGL, the desktop's SDL2 + GL
/// backend on Emscripten: installs the GL renderer and textures, the TrueType text rasteriser
/// (with the page's fonts), SDL_mixer audio on Web Audio and the browser's device on the
/// director; calls initGLContextAttrs and applicationDidFinishLaunching (opening the canvas
/// itself when the game did not), then hands the frame loop to the browser and returns: the
/// page goes on running it until the director ends. Everything the run needs lives on the
/// heap from here on, so the caller's objects must outlive the page (`app` and `options`).
///
/// Each of the browser's animation frames handles the events SDL gathered, runs as many whole
/// steps of the director's frame interval as the real time since the last frame holds (see
/// FrameStepper: after a stall at most a few, the rest dropped), each playing the script due
/// by its start, and draws once when a step ran. The canvas fills the viewport and follows
/// its resizes and turns; the game area keeps its 2:3 with bars on a wide or desktop screen,
/// and fills a portrait touch screen without borders, as on a phone. A hidden tab sends the
/// game to the background at once (the touch cancelled, the music paused) and nothing runs
/// until it shows again; the run's clock then goes on by the whole intervals it was away.
///
/// Returns 0 once the loop is handed over, 1 when no canvas or WebGL context can be had or
/// the launch fails (with one line on the console, and `ended(1)`).
int startWebApplication(Application& app, const WebRunOptions& options);

/// Seconds on the clock of the run in progress (0 when none runs).
double webRunClock();

/// Whether the game area should fill a viewport of `width` x `height` CSS pixels without
/// bars: a portrait screen that is touched rather than pointed at, as a phone's.
bool webFillsWithoutBorders(double width, double height, bool coarsePointer);

}  // namespace engine

/// Frames drawn and presented since the page started, for the page's scripts
/// (Module._ll_web_presents()): a frame that showed nothing new is not counted.
extern "C" unsigned ll_web_presents();
/// The run's clock in seconds (webRunClock), for the page's scripts (Module._ll_web_clock()).
extern "C" double ll_web_clock();
