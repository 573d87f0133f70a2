#include "engine/sdl_gl/mixer_audio_engine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

const std::string kDir = LL_SOURCE_DIR "/tests/fixtures/audio/";
const std::string kShort = kDir + "tone_300ms.mp3";
const std::string kLong = kDir + "tone_1s_22k.mp3";
const std::string kDamaged = kDir + "damaged.mp3";
const std::string kMissing = kDir + "no_such_sound.mp3";

struct Finish {
    int id;
    std::string path;
    std::thread::id thread;
};

// SDL's dummy driver mixes in real time without any sound hardware, so the mixer, its audio
// thread and its channel hooks all run as they do for a player.
class MixerAudioEngineTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<MixerAudioEngine>();
        ASSERT_TRUE(audio->isOpen());
    }
    void TearDown() override { audio.reset(); }

    MixerAudioEngine::FinishCallback recorder() {
        return [this](int id, const std::string& path) {
            finishes.push_back(Finish{id, path, std::this_thread::get_id()});
        };
    }
    // Runs frames (update, then a short sleep) until `done` holds or a generous bound
    // passes; the bound only keeps a broken build from hanging.
    bool frameUntil(const std::function<bool()>& done, int boundMs = 10000) {
        const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(boundMs);
        while (!done()) {
            if (SDL_GetTicks64() > until) {
                return false;
            }
            audio->update();
            SDL_Delay(5);
        }
        return true;
    }
    void frameFor(int ms) {
        frameUntil([] { return false; }, ms);
    }

    std::unique_ptr<MixerAudioEngine> audio;
    std::vector<Finish> finishes;
};

TEST_F(MixerAudioEngineTest, FinishOfAShortMp3ArrivesThroughUpdateOnTheMainThread) {
    const int id = audio->play2d(kShort);
    ASSERT_GT(id, 0);
    audio->setFinishCallback(id, recorder());
    EXPECT_TRUE(audio->isPlaying(id));
    ASSERT_TRUE(frameUntil([&] { return !finishes.empty(); }));
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].id, id);
    EXPECT_EQ(finishes[0].path, kShort);
    EXPECT_EQ(finishes[0].thread, std::this_thread::get_id());
    EXPECT_FALSE(audio->isPlaying(id));
    frameFor(100);
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(MixerAudioEngineTest, CallbacksRunOnlyInsideUpdate) {
    const int id = audio->play2d(kShort);
    audio->setFinishCallback(id, recorder());
    // Wait for the end without running frames: the audio thread reports it, nobody
    // delivers it.
    const Uint64 until = SDL_GetTicks64() + 10000;
    while (audio->isPlaying(id) && SDL_GetTicks64() < until) {
        SDL_Delay(5);
    }
    ASSERT_FALSE(audio->isPlaying(id));
    SDL_Delay(50);
    EXPECT_TRUE(finishes.empty());
    audio->update();
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(MixerAudioEngineTest, MissingAndDamagedFilesGiveMinusOneAndOneLinePerPath) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio->play2d(kMissing), -1);
    EXPECT_EQ(audio->play2d(kMissing), -1);
    EXPECT_EQ(audio->play2d(kDamaged), -1);
    audio->preload(kDamaged);
    EXPECT_EQ(audio->play2d(kDamaged, true), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find(kMissing), std::string::npos);
    EXPECT_NE(err.find(kDamaged), std::string::npos);

    audio->stop(-1);
    audio->pause(-1);
    audio->resume(-1);
    audio->setFinishCallback(-1, recorder());
    audio->update();
    // The engine still plays what can play.
    EXPECT_GT(audio->play2d(kShort), 0);
}

TEST_F(MixerAudioEngineTest, EffectsOverlapBeyondTheFirstChannels) {
    const int first = audio->channelCount();
    std::set<int> ids;
    for (int i = 0; i < first + 10; ++i) {
        const int id = audio->play2d(kLong, true, 0.1f);
        ASSERT_GT(id, 0);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(first + 10));
    EXPECT_GE(audio->channelCount(), first + 10);
    for (const int id : ids) {
        EXPECT_TRUE(audio->isPlaying(id));
    }
    audio->stopAll();
    for (const int id : ids) {
        EXPECT_FALSE(audio->isPlaying(id));
    }
}

TEST_F(MixerAudioEngineTest, StoppedSoundsNeverReportAFinish) {
    const int stopped = audio->play2d(kShort);
    const int reference = audio->play2d(kShort);
    audio->setFinishCallback(stopped, recorder());
    audio->setFinishCallback(reference, recorder());
    audio->stop(stopped);
    EXPECT_FALSE(audio->isPlaying(stopped));
    // A new sound reuses the stopped one's channel: the halt must not pass for its end.
    const int reuser = audio->play2d(kLong);
    audio->setFinishCallback(reuser, recorder());
    ASSERT_TRUE(frameUntil([&] { return !finishes.empty(); }));
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].id, reference);
    EXPECT_TRUE(audio->isPlaying(reuser));
}

TEST_F(MixerAudioEngineTest, PausedSoundsHoldUntilResumed) {
    const int id = audio->play2d(kShort);
    audio->pause(id);
    audio->setFinishCallback(id, recorder());
    frameFor(800);  // far past the sound's 0.3 s
    EXPECT_TRUE(finishes.empty());
    EXPECT_TRUE(audio->isPlaying(id));
    audio->resume(id);
    ASSERT_TRUE(frameUntil([&] { return !finishes.empty(); }));
    EXPECT_EQ(finishes[0].id, id);
}

TEST_F(MixerAudioEngineTest, LoopingSoundsKeepPlaying) {
    const int id = audio->play2d(kShort, true);
    audio->setFinishCallback(id, recorder());
    frameFor(800);
    EXPECT_TRUE(finishes.empty());
    EXPECT_TRUE(audio->isPlaying(id));
}

TEST_F(MixerAudioEngineTest, UncacheStopsItsSoundsAndTheFileLoadsAgain) {
    const int shortId = audio->play2d(kShort, true);
    const int longId = audio->play2d(kLong, true);
    audio->setFinishCallback(shortId, recorder());
    audio->uncache(kShort);
    EXPECT_FALSE(audio->isPlaying(shortId));
    EXPECT_TRUE(audio->isPlaying(longId));
    const int again = audio->play2d(kShort);
    EXPECT_GT(again, 0);
    audio->uncacheAll();
    EXPECT_FALSE(audio->isPlaying(longId));
    EXPECT_FALSE(audio->isPlaying(again));
    frameFor(100);
    EXPECT_TRUE(finishes.empty());
}

// The game's non-looping music restarts itself from its finish call-back, dropping the
// cached data first.
TEST_F(MixerAudioEngineTest, FinishCallbackMayUncacheAndReplayItsOwnFile) {
    std::vector<int> starts;
    std::function<void(int, const std::string&)> restart = [&](int, const std::string& path) {
        audio->uncache(path);
        const int id = audio->play2d(path);
        starts.push_back(id);
        audio->setFinishCallback(id, restart);
    };
    starts.push_back(audio->play2d(kShort));
    audio->setFinishCallback(starts[0], restart);
    ASSERT_TRUE(frameUntil([&] { return starts.size() >= 3; }));
    EXPECT_GT(starts.back(), 0);
    EXPECT_NE(starts[1], starts[2]);
}

TEST_F(MixerAudioEngineTest, OnlyOneEngineIsOpenAtATime) {
    testing::internal::CaptureStderr();
    MixerAudioEngine second;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.play2d(kShort), -1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_GT(audio->play2d(kShort), 0);  // the first is untouched
}

TEST_F(MixerAudioEngineTest, EndClosesEverythingAndAnotherEngineCanOpen) {
    const int id = audio->play2d(kShort);
    audio->setFinishCallback(id, recorder());
    audio->end();
    EXPECT_FALSE(audio->isOpen());
    EXPECT_EQ(audio->play2d(kShort), -1);
    EXPECT_FALSE(audio->isPlaying(id));
    audio->update();
    audio->end();  // twice is fine
    EXPECT_TRUE(finishes.empty());

    MixerAudioEngine next;
    EXPECT_TRUE(next.isOpen());
    EXPECT_GT(next.play2d(kShort), 0);
}

TEST(MixerAudioEngineNoDeviceTest, WithoutADeviceEveryCallIsASilentNoOp) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous == nullptr ? "" : previous;
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    testing::internal::CaptureStderr();
    MixerAudioEngine audio;
    bool called = false;
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(audio.play2d(kShort), -1);
    EXPECT_EQ(audio.play2d(kMissing), -1);
    audio.setFinishCallback(1, [&](int, const std::string&) { called = true; });
    audio.preload(kShort);
    audio.pause(1);
    audio.resume(1);
    audio.stop(1);
    audio.stopAll();
    audio.uncache(kShort);
    audio.uncacheAll();
    audio.update();
    audio.end();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(called);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    if (previous == nullptr) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
}

// The device opens on a thread of its own. An engine made to open on demand opens at the first
// call that has to know: whichever call comes first, and however soon, the engine ends up open
// or silent as it would have, a sound asked for before then waits for the outcome, and a
// missing device is told in one line (none when nothing ever opened).
TEST(MixerAudioEngineOpeningTest, TheFirstCallSeesTheDeviceAsItIs) {
    struct FirstCall {
        const char* name;
        std::function<void(MixerAudioEngine&)> call;
        bool settles;  // waits for the opening's outcome
        bool ends;     // the engine is closed afterwards (without ever opening)
    };
    const std::vector<FirstCall> calls = {
        {"update", [](MixerAudioEngine& a) { a.update(); }, false, false},
        {"update many times",
         [](MixerAudioEngine& a) {
             for (int i = 0; i < 50; ++i) a.update();
         },
         false, false},
        {"play2d", [](MixerAudioEngine& a) { a.play2d(kShort); }, false, false},
        {"preload", [](MixerAudioEngine& a) { a.preload(kShort); }, true, false},
        {"stop and pause",
         [](MixerAudioEngine& a) {
             a.stop(1);
             a.pause(1);
             a.resume(1);
         },
         false, false},
        {"isPlaying", [](MixerAudioEngine& a) { (void)a.isPlaying(1); }, true, false},
        {"channelCount", [](MixerAudioEngine& a) { (void)a.channelCount(); }, true, false},
        {"end", [](MixerAudioEngine& a) { a.end(); }, true, true},
    };
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous == nullptr ? "" : previous;
    for (const bool device : {true, false}) {
        setenv("SDL_AUDIODRIVER", device ? "dummy" : "nonexistent", 1);
        for (const FirstCall& first : calls) {
            SCOPED_TRACE(std::string(first.name) + (device ? ", with a device" : ", without"));
            testing::internal::CaptureStderr();
            {
                MixerAudioEngine audio(MixerAudioEngine::OpenWhen::OnOpen);
                first.call(audio);
                // Still waiting for the outcome (an id), or knowing it (−1 without a device).
                const int id = audio.play2d(kShort);
                EXPECT_EQ(id > 0, first.settles ? device && !first.ends : true);
                EXPECT_EQ(audio.isPlaying(id), device && !first.ends);
                EXPECT_EQ(audio.isOpen(), device && !first.ends);
            }
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), device || first.ends ? 0 : 1)
                << err;
        }
        // Gone before anything was asked of it: one that opened at once tells a missing device
        // all the same, one made to open on demand never opened and says nothing.
        for (const auto when :
             {MixerAudioEngine::OpenWhen::AtOnce, MixerAudioEngine::OpenWhen::OnOpen}) {
            testing::internal::CaptureStderr();
            { MixerAudioEngine audio(when); }
            const std::string err = testing::internal::GetCapturedStderr();
            const bool told = !device && when == MixerAudioEngine::OpenWhen::AtOnce;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), told ? 1 : 0) << err;
        }
    }
    if (previous == nullptr) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
}

// Sounds asked for before the opening ended: each is decoded on the opening thread and starts
// once the outcome is known, unless it was stopped or uncached meanwhile; a pause, a resume
// and a finish call-back given meanwhile hold; one that cannot play ends without a call-back
// and is told once; without a device none plays and one line says so.
TEST(MixerAudioEngineWaitingTest, SoundsAskedForBeforeTheOpeningPlayAsAskedOnceItEnds) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous == nullptr ? "" : previous;
    for (const bool device : {true, false}) {
        SCOPED_TRACE(device ? "with a device" : "without");
        setenv("SDL_AUDIODRIVER", device ? "dummy" : "nonexistent", 1);
        std::vector<int> finished;
        const auto record = [&finished](int id, const std::string&) { finished.push_back(id); };
        testing::internal::CaptureStderr();
        {
            MixerAudioEngine audio(MixerAudioEngine::OpenWhen::OnOpen);
            const int plain = audio.play2d(kShort);
            const int stopped = audio.play2d(kShort);
            const int paused = audio.play2d(kShort);
            const int resumed = audio.play2d(kShort);
            const int uncached = audio.play2d(kLong);
            const int missing = audio.play2d(kMissing);
            const int damaged = audio.play2d(kDamaged);
            for (const int id : {plain, stopped, paused, resumed, uncached, missing, damaged}) {
                EXPECT_GT(id, 0);
                audio.setFinishCallback(id, record);
            }
            audio.stop(stopped);
            audio.pause(paused);
            audio.pause(resumed);
            audio.resume(resumed);
            audio.uncache(kLong);
            audio.open();
            const Uint64 until = SDL_GetTicks64() + 10000;
            while (finished.size() < (device ? 2u : 0u) && SDL_GetTicks64() < until) {
                audio.update();
                SDL_Delay(5);
            }
            EXPECT_EQ(audio.isPlaying(paused), device);
            for (const int id : {stopped, uncached, missing, damaged})
                EXPECT_FALSE(audio.isPlaying(id)) << id;
            audio.update();
            if (device) {
                EXPECT_EQ(finished, (std::vector<int>{plain, resumed}));
            }
            audio.resume(paused);
            while (device && finished.size() < 3u && SDL_GetTicks64() < until) {
                audio.update();
                SDL_Delay(5);
            }
            EXPECT_EQ(finished.size(), device ? 3u : 0u);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (device) {
            // The missing and the damaged file, once each.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
            EXPECT_NE(err.find(kMissing), std::string::npos) << err;
            EXPECT_NE(err.find(kDamaged), std::string::npos) << err;
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    if (previous == nullptr) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace engine
