#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/audio_engine.h"
#include "engine/core/audio_finish_callbacks.h"

struct Mix_Chunk;

namespace engine {

/// The audio engine of the desktop build, on SDL2_mixer. Every sound, music included, is a
/// decoded chunk played on a mixer channel of its own, so any number overlap and stop, pause
/// and resume work alike on all of them; channels are added when all are busy. Decoded data
/// is cached per path until uncached.
///
/// The device opens on a thread of its own, started by the constructor, so that the window
/// and the pictures need not wait for it: the first call that has to know whether there is a
/// device (play2d, preload, isOpen, isPlaying, channelCount, end) waits for the opening, if it
/// is still going on; update does not wait (it finds no sound before then). Every SDL_mixer
/// call after that is made on the calling thread (the main thread).
///
/// When no audio device can be opened the engine says so once on stderr (from that first
/// call) and every call is a no-op returning −1: the game runs silently. Taking SDL's audio
/// down again after a failed opening (which may take a tenth of a second) is left to the
/// opening thread, and `end` waits for it. SDL_mixer's channel hooks are global, so one
/// engine is open at a time (from construction to `end`, whether its opening succeeded or
/// not); a second one stays silent the same way.
class MixerAudioEngine : public AudioEngine {
  public:
    /// Starts opening the audio device (SDL's audio subsystem with SDL_mixer and its MP3
    /// decoder) on the opening thread. SDL's video (or another subsystem) should be
    /// initialised already, so that the opening does not race SDL's own start-up.
    MixerAudioEngine();
    ~MixerAudioEngine() override;
    MixerAudioEngine(const MixerAudioEngine&) = delete;
    MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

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

    /// True while the device is open (from construction until end, when it opened).
    [[nodiscard]] bool isOpen();
    /// True while `audioId` plays or is paused; false once it ended, even before update.
    [[nodiscard]] bool isPlaying(int audioId);
    /// Mixer channels allocated so far.
    [[nodiscard]] int channelCount();

  private:
    struct Sound {
        std::string path;
        int channel = -1;
    };
    struct Channel {
        // Ids of the plays started here whose end the mixer has not reported yet, oldest
        // first: the mixer reports every play's end exactly once and in order.
        std::deque<int> plays;
        int live = 0;  // id of the sound that owns the channel, 0 when free
    };

    /// What the opening thread found. Guarded by `mutex`, except `thread` (main thread).
    struct Opening {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable found;
        bool known = false;  // the fields below are set
        bool open = false;
        int channels = 0;
        std::vector<std::string> lines;  // to say on stderr, in order
    };

    // Opens the device on the opening thread: sets the outcome, then, when the opening
    // failed, takes SDL's audio down again.
    static void openDevice(Opening& opening);
    // Takes over the opening thread's outcome once (main thread), waiting for it when `wait`;
    // false while it is still unknown.
    bool settle(bool wait);

    // Turns the ends the mixer reported into finishes (sounds still live) or nothing
    // (sounds stopped meanwhile), and frees their channels.
    void collectEnds();
    Mix_Chunk* loadChunk(const std::string& path);
    int freeChannel();
    void halt(int audioId);
    void reportOnce(const std::string& path, const std::string& message);

    std::unique_ptr<Opening> opening_;  // from construction to end, unless another was open
    bool settled_ = true;               // the opening's outcome is taken over (or none ran)
    bool open_ = false;
    std::vector<Channel> channels_;
    std::unordered_map<int, Sound> sounds_;
    AudioFinishCallbacks callbacks_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> undecodable_;
    std::unordered_set<std::string> reported_;
    int nextId_ = 1;
};

}  // namespace engine
