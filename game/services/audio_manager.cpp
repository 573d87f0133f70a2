/*
 * Turns effect and track types into mp3 paths and hands them to the director's audio engine. Both
 * ways of playing make the same checks in the same order (stored setting, engine, file), and the
 * first one that fails ends the call without a sound. Music played without looping runs as a
 * chain: the finish callback calls nextMusic, which picks the track and calls playMusic again. The
 * engine's id of the latest start is shared by stopping, pausing and resuming.
 */
#include "game/services/audio_manager.h"

#include "engine/core/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/log.h"
#include "engine/core/readable_text.h"
#include "engine/core/user_defaults.h"
#include "game/common/settings_keys.h"

namespace {

// Asked for at each use instead of being stored, and may be null, so every caller checks it first.
engine::AudioEngine* audioEngine() { return engine::Director::getInstance()->getAudioEngine(); }

}  // namespace

std::string AudioManager::findSound(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->isFileExist(path)) return files->fullPathForFilename(path);
    // insert reports true only for a path not yet in the set, so the line is logged once per path.
    // The file check above still runs on each call, so a file that appears later is found.
    if (missing_.insert(path).second)
        engine::logLine("audio: no sound file %s; the game goes on without it",
                        engine::readableExcerpt(path).c_str());
    return {};
}

AudioManager* AudioManager::getInstance() {
    static AudioManager* instance = [] {
        auto* manager = new AudioManager();
        manager->init();
        return manager;  // keeps its first reference for the life of the process
    }();
    return instance;
}

// Goes through playAudio, so nothing plays here while effects are off.
void AudioManager::initManager() { playAudio(AUDIO_MUTED); }

void AudioManager::enableAudio(bool on) {
    engine::UserDefaults::getInstance()->setBoolForKey(kKeyEnableSfx, on);
}

bool AudioManager::isEnableAudio() const {
    return engine::UserDefaults::getInstance()->getBoolForKey(kKeyEnableSfx, true);
}

// Only stores the choice. A track already playing goes on, but a chain of single plays ends with
// it, because playMusic reads the setting again before the next start.
void AudioManager::enableMusic(bool on) {
    engine::UserDefaults::getInstance()->setBoolForKey(kKeyEnableBgm, on);
}

bool AudioManager::isEnableMusic() const {
    return engine::UserDefaults::getInstance()->getBoolForKey(kKeyEnableBgm, true);
}

std::string AudioManager::getAudioPath(AUDIOTYPE type) {
    // A value outside the enum matches no case and keeps this name.
    const char* name = "muted";
    switch (type) {
        case AUDIO_MUTED:
            name = "muted";
            break;
        case AUDIO_BUTTON:
            name = "button";
            break;
        case AUDIO_POPUP:
            name = "popup";
            break;
        case AUDIO_MOVE:
            name = "move";
            break;
        case AUDIO_SPAWN:
            name = "spawn";
            break;
        case AUDIO_HIDE:
            name = "hide";
            break;
        case AUDIO_SUCCESS:
            name = "success";
            break;
        case AUDIO_OUT:
            name = "out";
            break;
        case AUDIO_COLLIDE:
            name = "collide";
            break;
        case AUDIO_SPAWNOBJECT:
            name = "spawnobject";
            break;
        case AUDIO_GAMEOVER:
            name = "gameover";
            break;
        case AUDIO_LEVELUP:
            name = "levelup";
            break;
    }
    return std::string(kSoundDirectory) + name + ".mp3";
}

std::string AudioManager::getMusicPath(std::int32_t track) {
    return std::string(kSoundDirectory) + (track == MUSIC_TRACK_01 ? "music_track_01" : "") +
           ".mp3";
}

void AudioManager::playAudio(AUDIOTYPE type) {
    if (!isEnableAudio()) return;
    engine::AudioEngine* audio = audioEngine();
    if (!audio) return;
    const std::string path = findSound(getAudioPath(type));
    if (path.empty()) return;
    audio->play2d(path, false, 1.0f);  // effects overlap freely and are never stopped
}

void AudioManager::playMusic(MUSICTYPE type, bool loop) {
    if (!isEnableMusic()) return;
    engine::AudioEngine* audio = audioEngine();
    if (!audio) return;
    const std::string path = findSound(getMusicPath(type));
    if (path.empty()) return;
    // Replaces the id of the previous start, so stopMusic, pauseMusic and resumeMusic reach only
    // the latest one.
    musicId_ = audio->play2d(path, loop, 1.0f);
    if (!loop) {
        // Capturing this is sound because the single instance is never destroyed, however late the
        // callback comes.
        audio->setFinishCallback(musicId_, [this](int audioId, const std::string& finished) {
            nextMusic(audioId, finished);
        });
    }
}

void AudioManager::playMusic() { playMusic(static_cast<MUSICTYPE>(track_), false); }

void AudioManager::nextMusic(int /*audioId*/, const std::string& /*path*/) {
    // With kTrackCount at 1 and track_ at 1, 1 + 1 > 1 holds, so every end of the track returns to
    // the first one and drops the cached data before playing again. A higher count also needs a
    // name for each new track in getMusicPath.
    if (track_ + 1 > kTrackCount) {
        track_ = MUSIC_TRACK_01;
        unCacheMusic();
    } else {
        track_ = track_ + 1;
    }
    playMusic();
}

void AudioManager::stopMusic() {
    if (engine::AudioEngine* audio = audioEngine()) audio->stop(musicId_);
    unCacheMusic();
}

void AudioManager::unCacheMusic() {
    engine::AudioEngine* audio = audioEngine();
    if (!audio) return;
    // Resolved by findSound as in playMusic, so uncache gets the same full path that play2d was
    // given.
    const std::string path =
        findSound(std::string(kSoundDirectory) + "music_track_0" + "1" + ".mp3");
    if (!path.empty()) audio->uncache(path);
}

void AudioManager::pauseMusic(bool bySystem) {
    // Only the game's own pause is remembered. Example: the game pauses, the application goes to
    // the background and returns; resumeMusic(true) then finds paused_ set and leaves the music
    // silent until resumeMusic(false).
    if (!bySystem) paused_ = true;
    if (engine::AudioEngine* audio = audioEngine()) audio->pause(musicId_);
}

void AudioManager::resumeMusic(bool bySystem) {
    if (!bySystem) {
        // Cleared before the setting is checked, so the game's pause is forgotten even when music
        // is off and nothing resumes.
        paused_ = false;
    } else if (paused_) {
        return;  // the system's resume does not undo a pause made by the game
    }
    if (!isEnableMusic()) return;
    if (engine::AudioEngine* audio = audioEngine()) audio->resume(musicId_);
}
