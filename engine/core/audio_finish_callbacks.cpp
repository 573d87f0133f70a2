/*
 * Tracks each sound from start to finish call-back by moving its record from playing_ to ended_
 * and then to delivering_. Stopping a sound removes it from the first two, but only marks it in
 * the third, because deliver may be walking that list.
 */
#include "engine/core/audio_finish_callbacks.h"

#include <utility>

namespace engine {

void AudioFinishCallbacks::started(int audioId, const std::string& path) {
    playing_[audioId] = Sound{path, nullptr};
}

void AudioFinishCallbacks::set(int audioId, FinishCallback callback) {
    if (const auto it = playing_.find(audioId); it != playing_.end()) {
        it->second.callback = std::move(callback);
        return;
    }
    // No longer playing: it may wait for the next delivery or for its turn in the current one.
    // Entries already delivered are marked stopped and so are passed over.
    for (std::vector<Ended>* list : {&ended_, &delivering_}) {
        for (Ended& done : *list) {
            if (done.audioId == audioId && !done.stopped) {
                done.sound.callback = std::move(callback);
                return;
            }
        }
    }
}

void AudioFinishCallbacks::ended(int audioId) {
    const auto it = playing_.find(audioId);
    if (it == playing_.end()) return;
    ended_.push_back(Ended{audioId, std::move(it->second)});
    playing_.erase(it);
}

void AudioFinishCallbacks::forget(int audioId) {
    playing_.erase(audioId);
    std::erase_if(ended_, [audioId](const Ended& done) { return done.audioId == audioId; });
    for (Ended& done : delivering_)
        if (done.audioId == audioId) done.stopped = true;
}

void AudioFinishCallbacks::forgetAll() {
    playing_.clear();
    ended_.clear();
    for (Ended& done : delivering_) done.stopped = true;
}

void AudioFinishCallbacks::forgetPlaying() { playing_.clear(); }

void AudioFinishCallbacks::deliver(const DeliveryObserver& observer) {
    if (inDelivery_) return;
    inDelivery_ = true;
    // Taking the whole batch leaves ended_ free to collect sounds that end during the call-backs;
    // the clear makes the moved-from vector surely empty.
    delivering_ = std::move(ended_);
    ended_.clear();
    // By index: the call-backs may mark later entries as stopped, but add none to this list.
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        if (delivering_[i].stopped) continue;
        delivering_[i].stopped = true;  // delivered: nothing may reach it any more
        const int audioId = delivering_[i].audioId;
        const std::string path = delivering_[i].sound.path;
        // Moved into a local, so the function being run does not live in the list.
        const FinishCallback callback = std::move(delivering_[i].sound.callback);
        if (observer) observer(audioId, path);
        if (callback) callback(audioId, path);
    }
    delivering_.clear();
    inDelivery_ = false;
}

}  // namespace engine
