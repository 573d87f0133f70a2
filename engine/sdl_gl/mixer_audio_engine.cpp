#include "engine/sdl_gl/mixer_audio_engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/mp3_probe.h"
#include "engine/core/readable_text.h"
#include "engine/sdl_gl/alsa_quiet.h"
#include "engine/sdl_gl/mixer_library.h"
#include "engine/sdl_gl/stderr_capture.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 256;
constexpr int kSampleFrames = 1024;

// SDL_mixer reports the end of a channel's play on its audio thread (or, for a halt, on the
// thread that halted it). The hook only queues the channel; the main thread turns the queue
// into finish call-backs. No SDL call is ever made while this mutex is held, so the hook
// cannot deadlock against the mixer's own lock.
std::mutex gEndsMutex;
std::vector<int> gEnds;
bool gEngineOpen = false;  // main thread only: an engine exists between construction and end

void onChannelFinished(int channel) {
    const std::lock_guard<std::mutex> lock(gEndsMutex);
    gEnds.push_back(channel);
}

std::vector<int> takeEnds() {
    std::vector<int> fresh;
    fresh.reserve(kMostChannels);  // the audio thread should not have to allocate
    const std::lock_guard<std::mutex> lock(gEndsMutex);
    std::swap(fresh, gEnds);
    return fresh;
}

int mixerVolume(float volume) {
    if (!(volume > 0.0f)) {
        return 0;  // also NaN
    }
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || size > INT32_MAX) {
        return false;  // SDL's memory streams take an int size
    }
    bytes.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

}  // namespace

MixerAudioEngine::MixerAudioEngine(OpenWhen when) {
    if (gEngineOpen) {
        logLine("audio: another audio engine is open; this one stays silent");
        return;
    }
    gEngineOpen = true;
    settled_ = false;
    opening_ = std::make_unique<Opening>();
    if (when == OpenWhen::AtOnce) open();
}

void MixerAudioEngine::open() {
    if (!opening_ || opening_->started) return;
    opening_->started = true;
    try {
        opening_->thread = std::thread(&MixerAudioEngine::openDevice, std::ref(*opening_));
    } catch (const std::system_error&) {
        openDevice(*opening_);  // no thread to be had: open here and now
    }
}

void MixerAudioEngine::openDevice(Opening& opening) {
    std::vector<std::string> lines;
    bool up = false;
    bool opened = false;
    int channels = 0;
    std::string why;
    const MixerLibrary* mix = loadMixerLibrary(why);
    if (mix == nullptr) {
        lines.push_back("audio: cannot load " + std::string(mixerLibraryFile()) + " (" +
                        readableExcerpt(why, kReasonBytes) + "); the game runs silently");
    } else {
        silenceAlsaLogging();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            lines.push_back(std::string("audio: no audio device (") + SDL_GetError() +
                            "); the game runs silently");
        } else {
            up = true;
            if ((mix->Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
                lines.push_back(std::string("audio: no MP3 decoder (") + SDL_GetError() +
                                "); MP3 files stay silent");
            if (mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kSampleFrames) != 0) {
                lines.push_back(std::string("audio: cannot open the audio device (") +
                                SDL_GetError() + "); the game runs silently");
            } else {
                opened = true;
                channels = mix->AllocateChannels(kFirstChannels);
            }
        }
    }
    {
        const std::lock_guard<std::mutex> lock(opening.mutex);
        opening.open = opened;
        opening.mixer = opened ? mix : nullptr;
        opening.channels = channels;
        opening.lines = std::move(lines);
        opening.known = true;
        opening.found.notify_all();
    }
    // The slow part of a failure, which nobody needs to wait for but `end`.
    if (up && !opened) {
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MixerAudioEngine::settle(bool wait) {
    if (settled_) return true;
    Opening& opening = *opening_;
    if (wait) open();
    std::unique_lock<std::mutex> lock(opening.mutex);
    if (!opening.known) {
        if (!wait) return false;
        opening.found.wait(lock, [&opening] { return opening.known; });
    }
    settled_ = true;
    const bool opened = opening.open;
    const int channels = opening.channels;
    const MixerLibrary* mixer = opening.mixer;
    const std::vector<std::string> lines = std::move(opening.lines);
    lock.unlock();
    for (const std::string& line : lines) logLine("%s", line.c_str());
    std::vector<Waiting> waiting;
    std::swap(waiting, waiting_);
    if (opened) {
        mix_ = mixer;
        channels_.resize(static_cast<std::size_t>(std::max(channels, 0)));
        takeEnds();
        mix_->ChannelFinished(onChannelFinished);
        open_ = true;
    }
    // The sounds asked for meanwhile start now, in the order they were asked for, their files
    // decoded here (on the opening thread, the decoder's messages could not be told apart from
    // what this thread prints meanwhile).
    for (const Waiting& w : waiting) {
        Mix_Chunk* chunk = open_ ? loadChunk(w.path) : nullptr;
        if (chunk == nullptr || !start(w.id, w.path, chunk, w.loop, w.volume)) {
            callbacks_.forget(w.id);
            continue;
        }
        if (w.paused) pause(w.id);
    }
    return true;
}

MixerAudioEngine::~MixerAudioEngine() { end(); }

void MixerAudioEngine::reportOnce(const std::string& path, const std::string& message) {
    if (reported_.insert(path).second) {
        logLine("audio: cannot play '%s': %s", path.c_str(), message.c_str());
    }
}

Mix_Chunk* MixerAudioEngine::loadChunk(const std::string& path) {
    if (const auto cached = chunks_.find(path); cached != chunks_.end()) {
        return cached->second;
    }
    if (undecodable_.contains(path)) {
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        reportOnce(path, "no such file");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes)) {
        reportOnce(path, "cannot read the file");
        return nullptr;
    }
    if (bytes.empty()) {
        undecodable_.insert(path);
        reportOnce(path, "the file is empty");
        return nullptr;
    }
    // The frame walk settles whether an MP3 holds any audio before the decoder sees it: a
    // damaged file gets one line from us instead of the decoder's running commentary.
    if (looksLikeMp3(bytes)) {
        const Mp3Info info = probeMp3(bytes);
        if (!info.valid) {
            undecodable_.insert(path);
            reportOnce(path, info.error);
            return nullptr;
        }
    }
    // What the decoder has to say about damage the walk cannot see (inside the frames) it
    // says on stderr, frame after frame: kept, and said in one line of ours.
    SDL_ClearError();
    StderrCapture capture;
    Mix_Chunk* chunk =
        mix_->LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    const std::vector<std::string> decoderSaid = capture.finish();
    std::string why = readableExcerpt(SDL_GetError(), kReasonBytes);
    if (chunk != nullptr && chunk->alen == 0) {
        mix_->FreeChunk(chunk);  // decoded to nothing: as damaged as a file that fails
        chunk = nullptr;
        why = "no audio in the file";
    }
    if (chunk == nullptr) {
        undecodable_.insert(path);
        if (why.empty()) why = "the decoder cannot read it";
        if (!decoderSaid.empty()) why += " (the decoder: " + summarizeLines(decoderSaid) + ")";
        reportOnce(path, why);
        return nullptr;
    }
    if (!decoderSaid.empty() && reported_.insert(path).second)
        logLine("audio: '%s' is damaged and plays as far as it can be decoded (the decoder: %s)",
                path.c_str(), summarizeLines(decoderSaid).c_str());
    chunks_.emplace(path, chunk);
    return chunk;
}

int MixerAudioEngine::freeChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].live == 0) {
            return static_cast<int>(i);
        }
    }
    const int have = static_cast<int>(channels_.size());
    const int want = std::min(std::max(have * 2, kFirstChannels), kMostChannels);
    if (want <= have) {
        return -1;
    }
    const int got = mix_->AllocateChannels(want);
    if (got <= have) {
        return -1;
    }
    channels_.resize(static_cast<std::size_t>(got));
    return have;
}

void MixerAudioEngine::collectEnds() {
    for (const int channel : takeEnds()) {
        if (channel < 0 || static_cast<std::size_t>(channel) >= channels_.size()) {
            continue;
        }
        Channel& slot = channels_[static_cast<std::size_t>(channel)];
        if (slot.plays.empty()) {
            continue;  // a play this engine did not start
        }
        const int id = slot.plays.front();
        slot.plays.pop_front();
        if (slot.live == id) {
            slot.live = 0;
        }
        if (sounds_.erase(id) > 0) callbacks_.ended(id);
    }
}

MixerAudioEngine::Waiting* MixerAudioEngine::findWaiting(int audioId) {
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [audioId](const Waiting& w) { return w.id == audioId; });
    return it == waiting_.end() ? nullptr : &*it;
}

bool MixerAudioEngine::start(int audioId, const std::string& path, Mix_Chunk* chunk, bool loop,
                             float volume) {
    const int channel = freeChannel();
    if (channel < 0) {
        logLine("audio: all %zu channels busy; '%s' does not play", channels_.size(), path.c_str());
        return false;
    }
    mix_->Volume(channel, mixerVolume(volume));
    if (mix_->PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
        reportOnce(path, SDL_GetError());
        return false;
    }
    // The play may already have ended on the audio thread; its end waits in the queue
    // until the next collectEnds, which runs on this thread, after these lines.
    Channel& slot = channels_[static_cast<std::size_t>(channel)];
    slot.plays.push_back(audioId);
    slot.live = audioId;
    sounds_.emplace(audioId, Sound{path, channel});
    return true;
}

int MixerAudioEngine::play2d(const std::string& path, bool loop, float volume) {
    if (!settle(false)) {
        // Started (and its file decoded) by settle, once the opening has ended.
        const int id = nextId_++;
        waiting_.push_back(Waiting{id, path, loop, volume, false});
        callbacks_.started(id, path);
        return id;
    }
    if (!open_) {
        return -1;
    }
    collectEnds();
    Mix_Chunk* chunk = loadChunk(path);
    if (chunk == nullptr) {
        return -1;
    }
    const int id = nextId_++;
    if (!start(id, path, chunk, loop, volume)) {
        return -1;
    }
    callbacks_.started(id, path);
    return id;
}

void MixerAudioEngine::halt(int audioId) {
    const auto it = sounds_.find(audioId);
    if (it == sounds_.end()) {
        return;
    }
    const int channel = it->second.channel;
    Channel& slot = channels_[static_cast<std::size_t>(channel)];
    if (slot.live == audioId) {
        slot.live = 0;
    }
    sounds_.erase(it);
    callbacks_.forget(audioId);
    // Erased first: the end this reports (now, on this thread) is dropped by collectEnds.
    mix_->HaltChannel(channel);
}

void MixerAudioEngine::stop(int audioId) {
    if (Waiting* w = findWaiting(audioId)) {
        waiting_.erase(waiting_.begin() + (w - waiting_.data()));
        callbacks_.forget(audioId);
        return;
    }
    if (!open_) {
        return;
    }
    halt(audioId);
    // Ended by itself but not delivered yet: a stop still silences it.
    callbacks_.forget(audioId);
}

void MixerAudioEngine::stopAll() {
    for (const Waiting& w : waiting_) callbacks_.forget(w.id);
    waiting_.clear();
    if (!open_) {
        return;
    }
    std::vector<int> ids;
    ids.reserve(sounds_.size());
    for (const auto& entry : sounds_) {
        ids.push_back(entry.first);
    }
    for (const int id : ids) {
        halt(id);
    }
    callbacks_.forgetAll();
}

void MixerAudioEngine::pause(int audioId) {
    if (Waiting* w = findWaiting(audioId)) {
        w->paused = true;
        return;
    }
    if (const auto it = sounds_.find(audioId); open_ && it != sounds_.end()) {
        // SDL_mixer keeps the tick count of the pause as its "paused" flag: a pause in the
        // very first millisecond after SDL started (tick 0) would not take.
        if (SDL_GetTicks() == 0) {
            SDL_Delay(1);
        }
        mix_->Pause(it->second.channel);
    }
}

void MixerAudioEngine::resume(int audioId) {
    if (Waiting* w = findWaiting(audioId)) {
        w->paused = false;
        return;
    }
    if (const auto it = sounds_.find(audioId); open_ && it != sounds_.end()) {
        mix_->Resume(it->second.channel);
    }
}

void MixerAudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    if (open_ || findWaiting(audioId) != nullptr) {
        callbacks_.set(audioId, std::move(callback));
    }
}

void MixerAudioEngine::preload(const std::string& path) {
    settle(true);
    if (open_) {
        loadChunk(path);
    }
}

void MixerAudioEngine::uncache(const std::string& path) {
    if (!settled_) {
        std::erase_if(waiting_, [&](const Waiting& w) {
            if (w.path != path) return false;
            callbacks_.forget(w.id);
            return true;
        });
        return;
    }
    if (!open_) {
        return;
    }
    std::vector<int> users;
    for (const auto& [id, sound] : sounds_) {
        if (sound.path == path) {
            users.push_back(id);
        }
    }
    for (const int id : users) {
        halt(id);
    }
    if (const auto it = chunks_.find(path); it != chunks_.end()) {
        mix_->FreeChunk(it->second);
        chunks_.erase(it);
    }
    undecodable_.erase(path);
}

void MixerAudioEngine::uncacheAll() {
    stopAll();  // the waiting sounds too
    if (!open_) {
        return;
    }
    for (const auto& entry : chunks_) {
        mix_->FreeChunk(entry.second);
    }
    chunks_.clear();
    undecodable_.clear();
}

void MixerAudioEngine::update() {
    settle(false);
    if (!open_) {
        return;
    }
    collectEnds();
    // A track that restarts itself plays, stops and uncaches from its call-back.
    callbacks_.deliver();
}

void MixerAudioEngine::end() {
    if (!settled_ && !opening_->started) {
        // Never opened: nothing to wait for or close; what waits never plays.
        for (const Waiting& w : waiting_) callbacks_.forget(w.id);
        waiting_.clear();
        settled_ = true;
    }
    settle(true);
    if (open_) {
        sounds_.clear();
        callbacks_.forgetAll();
        mix_->HaltChannel(-1);
        mix_->ChannelFinished(nullptr);
        takeEnds();
        for (const auto& entry : chunks_) {
            mix_->FreeChunk(entry.second);
        }
        chunks_.clear();
        channels_.clear();
        mix_->CloseAudio();
        mix_->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
        mix_ = nullptr;
    }
    if (opening_) {
        // A failed opening may still be taking SDL's audio down.
        if (opening_->thread.joinable()) opening_->thread.join();
        opening_.reset();
        gEngineOpen = false;
    }
}

bool MixerAudioEngine::isOpen() {
    settle(true);
    return open_;
}

int MixerAudioEngine::channelCount() {
    settle(true);
    return static_cast<int>(channels_.size());
}

bool MixerAudioEngine::isPlaying(int audioId) {
    settle(true);
    if (!open_) {
        return false;
    }
    collectEnds();
    return sounds_.contains(audioId);
}

}  // namespace engine
