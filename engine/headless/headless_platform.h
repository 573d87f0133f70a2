#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/input_script.h"
#include "engine/core/math.h"
#include "engine/headless/headless_audio_engine.h"
#include "engine/headless/headless_device.h"
#include "engine/headless/headless_renderer.h"
#include "engine/headless/headless_texture_factory.h"

namespace engine {

class TtfTextRasterizer;

/// How a headless run goes: no window, GL context or audio device; every frame lasts
/// exactly the director's frame interval and runs as fast as the machine allows.
struct HeadlessRunOptions {
    /// The pretend screen, in pixels; none: the design resolution the game sets, one pixel a
    /// point (see View).
    std::optional<Size> frameSize;
    std::optional<std::uint64_t> maxFrames;
    std::optional<double> maxSeconds;  ///< on the run's clock
    std::vector<InputEvent> input;     ///< sorted by time
};

/// The headless backend: installs its renderer, textures, text, audio and device on the
/// director, and runs the frame loop on a fixed clock fed by scripted input.
///
/// The run's clock advances by the frame interval each frame, and goes on advancing, frame
/// interval by frame interval, while the application is in the background and runs no
/// frames. Input due at the clock's time is handled first in a frame; then the director
/// runs actions, node updates, the autorelease pool and the (counted) drawing.
class HeadlessPlatform {
  public:
    explicit HeadlessPlatform(const HeadlessRunOptions& options = {});
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    /// Launches `app` and runs until the director ends, the frame or time limit is reached;
    /// returns the process exit status (1 when launching failed).
    int run(Application& app);
    /// Launches without running frames (tests drive `step` themselves).
    bool launch(Application& app);
    /// Advances the clock by one frame interval, handling input due by then.
    void step();
    void stepFrames(std::uint64_t frames);
    /// Steps until the clock reaches `seconds` more than now.
    void stepSeconds(double seconds);

    /// Handles one input event now, as the script would.
    void inject(const InputEvent& event);

    [[nodiscard]] double getClock() const { return clock_; }
    [[nodiscard]] std::uint64_t getFramesRun() const { return framesRun_; }
    HeadlessAudioEngine& audio() { return audio_; }
    HeadlessDevice& device() { return device_; }
    HeadlessRenderer& renderer() { return renderer_; }

  private:
    HeadlessRunOptions options_;
    HeadlessAudioEngine audio_;
    HeadlessDevice device_;
    HeadlessRenderer renderer_;
    HeadlessTextureFactory textures_;
    std::unique_ptr<TtfTextRasterizer> text_;
    Application* app_ = nullptr;
    InputScriptPlayer input_;
    double clock_ = 0.0;
    std::uint64_t framesRun_ = 0;
};

}  // namespace engine
