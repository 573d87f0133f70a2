#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/audio_engine.h"
#include "engine/core/audio_finish_callbacks.h"

namespace engine {

/// An audio engine without a device, for tests and automated runs. It records every call,
/// and it keeps a clock per sound so that a sound played once "finishes" after the real
/// length of its MP3 file in game time: the run loop calls `advance` with the frame's time
/// before the director's `update`, which delivers the finish call-backs.
class HeadlessAudioEngine : public AudioEngine {
  public:
    enum class Operation {
        Play,
        Stop,
        StopAll,
        Pause,
        Resume,
        SetFinishCallback,
        Preload,
        Uncache,
        UncacheAll,
        End,
        /// Not a call: the engine delivered the finish call-back of `id` (or would have,
        /// had one been set).
        Finish,
    };

    struct Record {
        Operation operation;
        std::string path;
        int id = -1;
        bool loop = false;
        float volume = 0.0f;
    };

    /// The most records kept: past it the older half is forgotten, so that a run of hours
    /// (a sound for every jump) keeps no more than this.
    static constexpr std::size_t kMaxRecords = 1024;

    /// The calls in order, with the id play2d returned (−1 when nothing plays): every call
    /// since the last `clear`, or the last `kMaxRecords / 2` to `kMaxRecords` of them.
    std::vector<Record> records;

    /// Forgets the records (the sounds keep playing).
    void clear() { records.clear(); }
    /// Whether calls are recorded (on at first); a run that nobody reads afterwards turns it
    /// off. The sounds play the same either way.
    void setRecording(bool on) { recording_ = on; }

    /// Moves the clock of every sound that is neither paused nor looping by `seconds`
    /// (negative or non-finite values are ignored); sounds that reach their length end
    /// now, and their call-backs wait for the next `update`.
    void advance(float seconds);

    int play2d(const std::string& path, bool loop = false, float volume = 1.0f) override;
    void stop(int audioId) override;
    void stopAll() override;
    void pause(int audioId) override;
    void resume(int audioId) override;
    void setFinishCallback(int audioId, FinishCallback callback) override;
    void preload(const std::string& path) override;
    void uncache(const std::string& path) override;
    void uncacheAll() override;
    void update() override;
    void end() override;

    /// True while `audioId` plays or is paused (a sound that ended is no longer playing).
    [[nodiscard]] bool isPlaying(int audioId) const;
    [[nodiscard]] bool isPaused(int audioId) const;
    /// Number of sounds playing or paused.
    [[nodiscard]] std::size_t playingCount() const { return sounds_.size(); }
    /// True when the length of `path` is cached (after play2d or preload, until uncache).
    [[nodiscard]] bool isCached(const std::string& path) const;
    /// Length in seconds of the file `path` (read when needed), −1 when it cannot play.
    [[nodiscard]] double getDuration(const std::string& path);
    /// Game time `audioId` has played so far, 0 for an unknown id.
    [[nodiscard]] double getElapsed(int audioId) const;
    [[nodiscard]] bool isEnded() const { return ended_; }

  private:
    struct Sound {
        std::string path;
        bool loop = false;
        bool paused = false;
        double duration = 0.0;
        double elapsed = 0.0;
    };

    // Length of `path` in seconds from the cache or the file, −1 when it cannot play;
    // explains a missing or damaged file on stderr once per path.
    double loadDuration(const std::string& path);
    void record(Operation operation, const std::string& path = {}, int id = -1, bool loop = false,
                float volume = 0.0f);

    std::map<int, Sound> sounds_;  // ordered by id: sounds ending together finish in play order
    AudioFinishCallbacks callbacks_;
    std::unordered_map<std::string, double> durations_;
    std::unordered_set<std::string> damaged_;
    std::unordered_set<std::string> reported_;
    int nextId_ = 1;
    bool ended_ = false;
    bool recording_ = true;
};

}  // namespace engine
