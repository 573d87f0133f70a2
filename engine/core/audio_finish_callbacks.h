#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/audio_engine.h"

namespace engine {

/// The finish call-backs of an audio engine's sounds, kept the way the AudioEngine contract
/// wants them whatever plays the sounds: a call-back set on a sound that plays, or on one that
/// ended but was not delivered yet, is called once, from `deliver`, after the sound ended by
/// itself; a sound stopped before its delivery never calls back.
///
/// The backend reports when a sound starts (`started`), ends by itself (`ended`) or is
/// stopped (`forget`), and calls `deliver` from its `update`. Call-backs may play, stop or
/// uncache sounds of the same engine: a sound they stop that ended with them is not delivered,
/// and what they start or end is delivered at the earliest by the next `deliver` (a `deliver`
/// from inside a call-back delivers nothing). Main thread only.
class AudioFinishCallbacks {
  public:
    using FinishCallback = AudioEngine::FinishCallback;
    using DeliveryObserver = std::function<void(int audioId, const std::string& path)>;

    /// `audioId`, playing `path`, has started; it has no call-back yet.
    void started(int audioId, const std::string& path);
    /// Sets (or replaces) the call-back of a sound that plays or waits for its delivery; for
    /// any other id, nothing.
    void set(int audioId, FinishCallback callback);
    /// The sound ended by itself: its call-back waits for the next `deliver`. Nothing for an
    /// id that does not play.
    void ended(int audioId);
    /// The sound was stopped: it never calls back, even when it had ended already.
    void forget(int audioId);
    /// Every sound was stopped.
    void forgetAll();
    /// The sounds that play were stopped; those that ended keep their call-backs.
    void forgetPlaying();
    /// Calls, in the order they ended, the call-backs of the sounds that ended since the last
    /// delivery and forgets them; `observer`, when given, hears each of these sounds first,
    /// with a call-back or without.
    void deliver(const DeliveryObserver& observer = nullptr);

  private:
    struct Sound {
        std::string path;
        FinishCallback callback;
    };
    struct Ended {
        int audioId;
        Sound sound;
        bool stopped = false;  // stopped during the delivery that holds it
    };

    std::unordered_map<int, Sound> playing_;
    std::vector<Ended> ended_;       // in the order they ended
    std::vector<Ended> delivering_;  // the delivery in progress
    bool inDelivery_ = false;
};

}  // namespace engine
