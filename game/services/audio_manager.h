#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/core/node.h"

/// The game's sound effects and background music, and their two on/off settings.
///
/// Sounds are "res/sounds/<name>.mp3", played through the director's audio engine only when
/// the file exists; a missing one is told in one line, the first time it is asked for. A node
/// of the engine so that it lives like one, but never added to a scene. Made on first use,
/// never destroyed; main thread only.
class AudioManager : public engine::Node {
  public:
    enum AUDIOTYPE : std::int32_t {
        AUDIO_MUTED = 0,
        AUDIO_BUTTON = 1,
        AUDIO_POPUP = 2,
        AUDIO_MOVE = 3,
        AUDIO_SPAWN = 4,
        AUDIO_HIDE = 5,
        AUDIO_SUCCESS = 6,
        AUDIO_OUT = 7,
        AUDIO_COLLIDE = 8,
        AUDIO_SPAWNOBJECT = 9,
        AUDIO_GAMEOVER = 10,
        AUDIO_LEVELUP = 11,
    };
    enum MUSICTYPE : std::int32_t {
        MUSIC_TRACK_01 = 1,
    };
    /// How many music tracks there are.
    static constexpr std::int32_t kTrackCount = 1;
    static constexpr const char* kSoundDirectory = "res/sounds/";

    static AudioManager* getInstance();

    /// Start-up: plays `AUDIO_MUTED` once.
    void initManager();

    /// Sound effects on or off ("ENABLE_SFX", default on); affects only later effects.
    void enableAudio(bool on);
    [[nodiscard]] bool isEnableAudio() const;
    /// Music on or off ("ENABLE_BGM", default on); the caller starts or stops the music.
    void enableMusic(bool on);
    [[nodiscard]] bool isEnableMusic() const;

    /// Plays one effect once, when effects are on (an unknown type plays "muted").
    void playAudio(AUDIOTYPE type);
    /// Starts a track when music is on; a track that does not loop restarts itself when it
    /// ends (through `nextMusic`).
    void playMusic(MUSICTYPE type, bool loop);
    /// The current track, once.
    void playMusic();
    /// The end of a track that does not loop: on to the next track (after the last, the first).
    void nextMusic(int audioId, const std::string& path);
    /// Stops the music and drops its cached data.
    void stopMusic();
    void unCacheMusic();
    /// A pause by the game (`bySystem` false) is remembered, so that the system's resume
    /// (coming back from the background) does not undo it.
    void pauseMusic(bool bySystem);
    void resumeMusic(bool bySystem);
    /// Whether the game itself paused the music.
    [[nodiscard]] bool isPausedMusic() const { return paused_; }

    /// The file of an effect or a track ("res/sounds/move.mp3"; an unknown track gives
    /// "res/sounds/.mp3", which never exists).
    [[nodiscard]] static std::string getAudioPath(AUDIOTYPE type);
    [[nodiscard]] static std::string getMusicPath(std::int32_t track);
    /// The current track and the audio engine's id of the music (−1 before any).
    [[nodiscard]] std::int32_t getTrack() const { return track_; }
    [[nodiscard]] int getMusicId() const { return musicId_; }

  protected:
    AudioManager() = default;
    ~AudioManager() override = default;

  private:
    /// The full path of a sound file; "" when it does not exist (said once per file).
    std::string findSound(const std::string& path);

    std::unordered_set<std::string> missing_;  // sound files already told of as missing
    bool paused_ = false;
    std::int32_t track_ = MUSIC_TRACK_01;
    int musicId_ = -1;
};
