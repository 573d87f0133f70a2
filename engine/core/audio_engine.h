#pragma once

#include <functional>
#include <string>

namespace engine {

/// Plays sound effects and music. One implementation per backend: the SDL2_mixer one plays
/// for real, the headless one records every call so tests can assert on it.
///
/// Ids are positive and unique for the life of the engine; −1 means "nothing plays"
/// (missing or undecodable file, no audio device). Every call with an unknown id, −1
/// included, is a harmless no-op: callers never have to check. Backends keep the finish
/// call-backs with AudioFinishCallbacks, which holds the rules for them.
class AudioEngine {
  public:
    using FinishCallback = std::function<void(int audioId, const std::string& path)>;

    virtual ~AudioEngine() = default;

    /// Starts `path` (a full path) once or looping at `volume` (0..1); returns its id or −1.
    virtual int play2d(const std::string& path, bool loop = false, float volume = 1.0f) = 0;
    virtual void stop(int audioId) = 0;
    virtual void stopAll() = 0;
    virtual void pause(int audioId) = 0;
    virtual void resume(int audioId) = 0;
    /// Called on the main thread, during a frame, once the sound ended by itself (not on stop).
    virtual void setFinishCallback(int audioId, FinishCallback callback) = 0;
    /// Loads and keeps the decoded data of `path` (optional warm-up).
    virtual void preload(const std::string& path) = 0;
    /// Drops the cached data of `path`; sounds still playing from it are stopped first.
    virtual void uncache(const std::string& path) = 0;
    virtual void uncacheAll() = 0;
    /// Delivers pending finish call-backs; the director calls it once a frame.
    virtual void update() = 0;
    /// Stops everything and closes the device; later calls are no-ops returning −1.
    virtual void end() = 0;
};

}  // namespace engine
