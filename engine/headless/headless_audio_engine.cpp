/*
 * Plays sounds as bookkeeping only: a playing sound is an entry in `sounds_` whose elapsed time is
 * compared with the length probed from its MP3 file. `play2d` adds the entry, `advance` moves its
 * clock and, at the length, hands the id to `callbacks_` and drops the entry, and `update` later
 * delivers what waits there. `advance` therefore has to run before `update` for a sound to finish
 * in the same frame. After `end`, `play2d` starts nothing.
 */
#include "engine/headless/headless_audio_engine.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/mp3_probe.h"

namespace engine {

void HeadlessAudioEngine::record(Operation operation, const std::string& path, int id, bool loop,
                                 float volume) {
    if (!recording_) return;
    // Trimming half at once keeps the erase rare: at 1024 records the oldest 512 go, and the new
    // one makes 513.
    if (records.size() >= kMaxRecords)
        records.erase(records.begin(),
                      records.begin() + static_cast<std::ptrdiff_t>(kMaxRecords / 2));
    records.push_back(Record{operation, path, id, loop, volume});
}

double HeadlessAudioEngine::loadDuration(const std::string& path) {
    if (const auto cached = durations_.find(path); cached != durations_.end()) {
        return cached->second;
    }
    if (damaged_.contains(path)) {
        return -1.0;
    }
    std::error_code error;
    // A missing file is reported but not put in `damaged_`, so the disk is asked again on the next
    // call and a file that appears later can play.
    if (!std::filesystem::is_regular_file(path, error)) {
        if (reported_.insert(path).second) {
            logLine("audio: no sound file '%s'", path.c_str());
        }
        return -1.0;
    }
    const Mp3Info info = probeMp3File(path);
    if (!info.valid) {
        // Remembered so that a damaged file is not probed again until `uncache` or `uncacheAll`;
        // `reported_` outlives both, which keeps the log line to one per path.
        damaged_.insert(path);
        if (reported_.insert(path).second) {
            logLine("audio: cannot play '%s': %s", path.c_str(), info.error.c_str());
        }
        return -1.0;
    }
    durations_[path] = info.seconds;
    return info.seconds;
}

void HeadlessAudioEngine::advance(float seconds) {
    if (ended_ || !std::isfinite(seconds) || seconds <= 0.0f) {
        return;
    }
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        Sound& sound = it->second;
        if (sound.paused || sound.loop) {
            ++it;
            continue;
        }
        sound.elapsed += seconds;
        // Reaching the length exactly ends the sound: one of 1.0 s advanced by 0.25 s ends on the
        // fourth call.
        if (sound.elapsed < sound.duration) {
            ++it;
            continue;
        }
        // The id is read from the entry, so this comes before the erase.
        callbacks_.ended(it->first);
        it = sounds_.erase(it);
    }
}

int HeadlessAudioEngine::play2d(const std::string& path, bool loop, float volume) {
    int id = -1;
    if (!ended_) {
        const double duration = loadDuration(path);
        // Only −1 means unplayable; a length of 0 still gets an id and ends at the first `advance`
        // with a positive time. A failed play uses up no id.
        if (duration >= 0.0) {
            id = nextId_++;
            sounds_[id] = Sound{path, loop, false, duration, 0.0};
            callbacks_.started(id, path);
        }
    }
    // Recorded last, because the record carries the id, and failed plays are recorded too, with
    // −1.
    record(Operation::Play, path, id, loop, volume);
    return id;
}

void HeadlessAudioEngine::stop(int audioId) {
    record(Operation::Stop, {}, audioId);
    sounds_.erase(audioId);
    // A sound stopped after it ended but before the frame delivered its call-back stays
    // silent, as one stopped while playing.
    callbacks_.forget(audioId);
}

void HeadlessAudioEngine::stopAll() {
    record(Operation::StopAll);
    sounds_.clear();
    callbacks_.forgetAll();
}

void HeadlessAudioEngine::pause(int audioId) {
    record(Operation::Pause, {}, audioId);
    if (const auto it = sounds_.find(audioId); it != sounds_.end()) {
        it->second.paused = true;
    }
}

void HeadlessAudioEngine::resume(int audioId) {
    record(Operation::Resume, {}, audioId);
    if (const auto it = sounds_.find(audioId); it != sounds_.end()) {
        it->second.paused = false;
    }
}

void HeadlessAudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    record(Operation::SetFinishCallback, {}, audioId);
    callbacks_.set(audioId, std::move(callback));
}

void HeadlessAudioEngine::preload(const std::string& path) {
    record(Operation::Preload, path);
    if (!ended_) {
        loadDuration(path);
    }
}

void HeadlessAudioEngine::uncache(const std::string& path) {
    record(Operation::Uncache, path);
    // Sounds still playing from this path stop and lose their call-backs. One that already ended
    // is no longer in `sounds_`, so its waiting call-back is left alone.
    std::erase_if(sounds_, [this, &path](const auto& entry) {
        if (entry.second.path != path) return false;
        callbacks_.forget(entry.first);
        return true;
    });
    durations_.erase(path);
    damaged_.erase(path);
}

void HeadlessAudioEngine::uncacheAll() {
    record(Operation::UncacheAll);
    sounds_.clear();
    callbacks_.forgetPlaying();  // those that ended still call back
    durations_.clear();
    damaged_.clear();
}

void HeadlessAudioEngine::update() {
    // A sound the call-backs start finishes at the earliest after the next advance.
    callbacks_.deliver(
        [this](int audioId, const std::string& path) { record(Operation::Finish, path, audioId); });
}

void HeadlessAudioEngine::end() {
    record(Operation::End);
    sounds_.clear();
    callbacks_.forgetAll();
    durations_.clear();
    damaged_.clear();
    // Nothing in this class sets it back, so later plays return −1 and preloads load nothing.
    ended_ = true;
}

bool HeadlessAudioEngine::isPlaying(int audioId) const { return sounds_.contains(audioId); }

bool HeadlessAudioEngine::isPaused(int audioId) const {
    const auto it = sounds_.find(audioId);
    return it != sounds_.end() && it->second.paused;
}

bool HeadlessAudioEngine::isCached(const std::string& path) const {
    return durations_.contains(path);
}

double HeadlessAudioEngine::getDuration(const std::string& path) { return loadDuration(path); }

double HeadlessAudioEngine::getElapsed(int audioId) const {
    const auto it = sounds_.find(audioId);
    // Stays 0 for a looping sound, whose clock `advance` skips.
    return it == sounds_.end() ? 0.0 : it->second.elapsed;
}

}  // namespace engine
