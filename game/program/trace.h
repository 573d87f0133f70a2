#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/audio_engine.h"

/// The machine-readable account of a run (--trace): one line per event on the output,
/// "<seconds with 3 decimals> <kind> <details>", where the seconds come from the run's clock:
///   notify NAME [int]          every posted notification (with its boxed integer)
///   store KEY VALUE            every settings write
///   audio PATH [loop]          every sound started (paths below the resources as "res/...")
///   service OPERATION ARGS     every platform-service operation and device service
///   screen NAME shown|removed  every screen coming on display, and leaving it (or the scene)
///   app background|foreground  the game leaving for the background and coming back
///   run paused|resumed         a run standing still under the options, and going on again
///   hint shown|removed         the first-play hint beside the piece coming and going
///   feedback miss short|long   why an attempt failed, as the field shows it: a jump that came
///   feedback hit KIND          to rest short of or beyond its target, or an obstacle touched
///   focus SCREEN BUTTON        the keys' focus coming to a button ("focus option music")
/// Each line is flushed as it is written.
class Trace {
  public:
    using Clock = std::function<double()>;

    Trace(std::FILE* out, Clock clock);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Hooks into the notification centre, the settings store and the platform services.
    /// The settings store is opened here, so its directory must be chosen before.
    void install();
    /// Takes the hooks out again (also done by the destructor).
    void uninstall();

    /// Writes one line; `details` should be one line already.
    void write(const std::string& kind, const std::string& details);

    /// A full path below the resource root written from the root on ("res/sounds/move.mp3").
    [[nodiscard]] static std::string resourcePath(const std::string& path);
    /// The most of a value a line quotes.
    static constexpr std::size_t kTraceExcerptBytes = 512;  // bytes
    /// Line breaks as "\n", backslashes as "\\", other control bytes as "\xHH", and cut
    /// after `kTraceExcerptBytes`, so a value stays on its line and the line stays readable.
    [[nodiscard]] static std::string oneLine(const std::string& text);

  private:
    std::FILE* out_;
    Clock clock_;
    bool installed_ = false;
};

/// An audio engine that writes "audio PATH [loop]" for every sound started and hands every
/// call on to the engine it wraps.
class TracingAudioEngine : public engine::AudioEngine {
  public:
    TracingAudioEngine(engine::AudioEngine* inner, Trace* trace) : inner_(inner), trace_(trace) {}

    int play2d(const std::string& path, bool loop, float volume) override;
    void stop(int audioId) override { inner_->stop(audioId); }
    void stopAll() override { inner_->stopAll(); }
    void pause(int audioId) override { inner_->pause(audioId); }
    void resume(int audioId) override { inner_->resume(audioId); }
    void setFinishCallback(int audioId, FinishCallback callback) override {
        inner_->setFinishCallback(audioId, std::move(callback));
    }
    void preload(const std::string& path) override { inner_->preload(path); }
    void uncache(const std::string& path) override { inner_->uncache(path); }
    void uncacheAll() override { inner_->uncacheAll(); }
    void update() override { inner_->update(); }
    void end() override { inner_->end(); }

  private:
    engine::AudioEngine* inner_;
    Trace* trace_;
};
