#pragma once

#include "engine/core/application.h"

/// The application delegate: brings the game up when the engine has finished launching, in a
/// fixed order (platform services, texts, display, frame interval, resolution, audio, game
/// state, levels, then the main scene), and stops and restarts the frame loop and the music
/// when the application goes to the background and comes back.
class AppDelegate : public engine::Application {
  public:
    /// Tells the engine who it runs: the game's name (its messages, the data directory, the
    /// title of a window opened without one) and the resource variable. Called by each entry
    /// of the program first, before anything else of the engine is used.
    static void configureEngine();

    AppDelegate() = default;
    /// Shuts the engine's audio down.
    ~AppDelegate() override;

    /// Eight bits for each colour channel and alpha, a 24-bit depth and an 8-bit stencil.
    void initGLContextAttrs() override;
    /// The start-up sequence; always reports success.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses the music (as the system).
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and resumes the music (as the system).
    void applicationWillEnterForeground() override;

    /// Opens a display with the localised game name as its title, unless there is one.
    void initOpenGL();
    /// No statistics on screen; 1/60 s a frame, or 0.025 s with battery saving.
    void initFrameInterval();
    /// Design resolution 640 × 960 without borders; frames at least 640 pixels wide take the
    /// large pictures at content scale 2.4, narrower ones the small pictures at 1.0.
    void initMultiResolution();
    /// Audio, game state and the level catalogue, in this order.
    void initManagers();
};
