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

struct MixerLibrary;

/// The audio engine of the desktop build, on SDL2_mixer. Every sound, music included, is a
/// decoded chunk played on a mixer channel of its own, so any number overlap and stop, pause
/// and resume work alike on all of them; channels are added when all are busy. Decoded data
/// is cached per path until uncached.
///
/// SDL_mixer is loaded and the device opened on a thread of its own, started by the
/// constructor (or, for an engine made to open later, by `open`), so that the window and the
/// pictures need not wait for them. The first call that has to know whether there is a device
/// (preload, isOpen, isPlaying, channelCount, end) waits for the opening to end (starting it
/// when it has not started). Until it has ended, play2d gives the sound an id and keeps it
/// waiting: it starts (its file decoded then) at the first update (or call that waits) after
/// the opening; stop, pause, resume, a finish call-back and uncache apply to it meanwhile as
/// to a sound that plays. A waiting sound that cannot play after all (no device; a missing or
/// damaged file, told in the usual line) ends then without a finish call-back, as if stopped.
/// update neither starts the opening nor waits for it. After the opening every SDL_mixer call is
/// made on the calling thread (the main thread), and play2d answers at once (−1 for a sound that
/// cannot play).
///
/// The opening goes before the window's first frame, not after it: opened later in a process
/// that has drawn with OpenGL, SDL_mixer's MP3 decoder was seen to refuse a short file
/// ("Unrecognized audio format") in about one start in ten.
///
/// When no audio device can be opened the engine says so once on stderr (once the opening
/// has ended) and every call is a no-op returning −1: the game runs silently. Taking SDL's audio
/// down again after a failed opening (which may take a tenth of a second) is left to the
/// opening thread, and `end` waits for it. SDL_mixer's channel hooks are global, so one
/// engine is open at a time (from construction to `end`, whether its opening succeeded or
/// not); a second one stays silent the same way.
class MixerAudioEngine : public AudioEngine {
  public:
    /// When the opening thread starts: at once (the constructor), or at `open`.
    enum class OpenWhen { AtOnce, OnOpen };
    explicit MixerAudioEngine(OpenWhen when = OpenWhen::AtOnce);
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
    /// Stops everything and closes the device, waiting for an opening still going on; a
    /// sound still waiting never plays.
    void end() override;

    /// Starts opening the audio device (SDL_mixer's library, SDL's audio subsystem, the mixer
    /// and its MP3 decoder) on the opening thread, unless that has started already. SDL's
    /// video (or another subsystem) should be initialised already, so that the opening does
    /// not race SDL's own start-up. Returns at once.
    void open();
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
    /// A play asked for before the opening ended.
    struct Waiting {
        int id = 0;
        std::string path;
        bool loop = false;
        float volume = 1.0f;
        bool paused = false;
    };
    struct Channel {
        // Ids of the plays started here whose end the mixer has not reported yet, oldest
        // first: the mixer reports every play's end exactly once and in order.
        std::deque<int> plays;
        int live = 0;  // id of the sound that owns the channel, 0 when free
    };

    /// What the opening thread found. Guarded by `mutex`, except `thread` and `started`
    /// (main thread).
    struct Opening {
        std::thread thread;
        bool started = false;
        std::mutex mutex;
        std::condition_variable found;
        bool known = false;  // the fields below are set: the opening ended
        bool open = false;
        const MixerLibrary* mixer = nullptr;  // when open
        int channels = 0;
        std::vector<std::string> lines;  // to say on stderr, in order
    };

    // Opens the device on the opening thread and sets the outcome, then, when the opening
    // failed, takes SDL's audio down.
    static void openDevice(Opening& opening);
    // Takes over the opening thread's outcome once (main thread), starting the opening and
    // waiting for it when `wait`, and starts the sounds that waited for it (or drops them);
    // false while the outcome is still unknown.
    bool settle(bool wait);

    // Turns the ends the mixer reported into finishes (sounds still live) or nothing
    // (sounds stopped meanwhile), and frees their channels.
    void collectEnds();
    Mix_Chunk* loadChunk(const std::string& path);
    // Plays `chunk` under `audioId`; false (and told) when no channel takes it.
    bool start(int audioId, const std::string& path, Mix_Chunk* chunk, bool loop, float volume);
    // The waiting sound of `audioId`, or none.
    Waiting* findWaiting(int audioId);
    int freeChannel();
    void halt(int audioId);
    void reportOnce(const std::string& path, const std::string& message);

    std::unique_ptr<Opening> opening_;  // from construction to end, unless another was open
    bool settled_ = true;               // the opening's outcome is taken over (or none ran)
    bool open_ = false;
    const MixerLibrary* mix_ = nullptr;  // SDL_mixer's functions, while open
    std::vector<Waiting> waiting_;       // until the opening ended, in the order asked
    std::vector<Channel> channels_;
    std::unordered_map<int, Sound> sounds_;
    AudioFinishCallbacks callbacks_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> undecodable_;
    std::unordered_set<std::string> reported_;
    int nextId_ = 1;
};

}  // namespace engine
