#pragma once

#include <memory>

#include "game/program/trace.h"
#include "game/shell/app_delegate.h"

/// The game's delegate with what every program of the game adds to it (the desktop's and the
/// browser's): once the backend has installed its audio engine, the engine is wrapped so that
/// the trace sees every sound started; the trips to the background and back are traced.
/// Without a trace it is the game's delegate as it is.
///
/// A program's own delegate derives from it and calls its `applicationDidFinishLaunching`
/// first. Its destructor takes the wrapper out again before the game's delegate shuts the audio
/// down (the wrapper must not be reached after it is gone).
class TracedAppDelegate : public AppDelegate {
  public:
    /// `trace` (none: no tracing) must outlive the delegate.
    explicit TracedAppDelegate(Trace* trace) : trace_(trace) {}
    ~TracedAppDelegate() override;
    TracedAppDelegate(const TracedAppDelegate&) = delete;
    TracedAppDelegate& operator=(const TracedAppDelegate&) = delete;

    bool applicationDidFinishLaunching() override;
    // Minimising and restoring the window (or a script's, or a tab's, trips).
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    Trace* trace_;
    std::unique_ptr<TracingAudioEngine> tracingAudio_;
};
