/*
 * Checks an audio engine that times sounds by the game time handed to it, using the real lengths
 * of files on disk. A test starts sounds with play2d and attaches a finish call-back by id.
 * advance then moves the clocks of the playing sounds, and update delivers the finishes that came
 * due, so both are needed, in that order, before a call-back runs. The fixture keeps its own game
 * clock in step and collects the finishes, while the engine's list of records shows which calls it
 * received.
 */
#include "engine/headless/headless_audio_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Operation = HeadlessAudioEngine::Operation;

// LL_SOURCE_DIR must be a string literal, since it is joined to the next literal at compile time.
// The closing slash matters because file names are appended directly. The constants below are
// built from this one, so it has to stay above them.
const std::string kDir = LL_SOURCE_DIR "/tests/fixtures/audio/";
const std::string kShort = kDir + "tone_300ms.mp3";  // 0.3 s
const std::string kLong = kDir + "tone_1s_22k.mp3";  // 1.0 s
const std::string kDamaged = kDir + "damaged.mp3";
const std::string kMissing = kDir + "no_such_sound.mp3";

constexpr float kFrame = 1.0f / 60.0f;

struct Finish {
    int id;
    std::string path;
    double time;  // game time when the call-back ran
};

// Drives the engine the way the run loop does: advance, then the director's update.
class HeadlessAudioEngineTest : public testing::Test {
  protected:
    // The fixture's clock moves between advance and update, so a call-back run by update stamps
    // its finish with the time at the end of this frame, the same time the engine has reached.
    void frame(float dt = kFrame) {
        audio.advance(dt);
        time += dt;
        audio.update();
    }
    // Runs whole frames until the time is reached, so it may overshoot by up to one step. A step
    // of zero or less would never end the loop.
    void run(double seconds, float dt = kFrame) {
        const double until = time + seconds;
        while (time < until) {
            frame(dt);
        }
    }
    HeadlessAudioEngine::FinishCallback recorder() {
        return [this](int id, const std::string& path) {
            finishes.push_back(Finish{id, path, time});
        };
    }

    HeadlessAudioEngine audio;
    double time = 0.0;
    std::vector<Finish> finishes;
};

TEST_F(HeadlessAudioEngineTest, FinishArrivesAfterTheFileRealLengthInGameTime) {
    for (const auto& [path, length] : {std::pair{kShort, 0.3}, std::pair{kLong, 1.0}}) {
        SCOPED_TRACE(path);
        // Both files share one engine and one clock, so the second round needs an empty list and
        // its own start time.
        finishes.clear();
        const double start = time;
        const int id = audio.play2d(path);
        ASSERT_GT(id, 0);
        audio.setFinishCallback(id, recorder());
        // The half second beyond the end gives a wrongly repeated finish time to show up in the
        // count.
        run(length + 0.5);
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_EQ(finishes[0].id, id);
        EXPECT_EQ(finishes[0].path, path);
        // The first frame that reaches the length delivers it.
        EXPECT_GE(finishes[0].time - start, length - 1e-6);
        // Frames are discrete, so a finish may come up to one frame late: a 0.3 s sound takes
        // about 18 frames of 1/60 s, or 19 if rounding leaves the sum just short. The 1e-6 absorbs
        // the error of adding up float steps.
        EXPECT_LT(finishes[0].time - start, length + kFrame + 1e-6);
        EXPECT_FALSE(audio.isPlaying(id));
    }
}

TEST_F(HeadlessAudioEngineTest, FinishWaitsForUpdateAfterAdvance) {
    const int id = audio.play2d(kShort);
    audio.setFinishCallback(id, recorder());
    // A single 0.5 s step passes the 0.3 s length, so the sound has already stopped playing here
    // although its finish is still waiting.
    audio.advance(0.5f);
    EXPECT_TRUE(finishes.empty());  // only update delivers, on the main thread's frame
    EXPECT_FALSE(audio.isPlaying(id));
    audio.update();
    ASSERT_EQ(finishes.size(), 1u);
    audio.update();
    EXPECT_EQ(finishes.size(), 1u);  // once
}

TEST_F(HeadlessAudioEngineTest, PauseHoldsTheClockOfThatSoundOnly) {
    const int paused = audio.play2d(kShort);
    const int other = audio.play2d(kShort);
    audio.setFinishCallback(paused, recorder());
    audio.setFinishCallback(other, recorder());
    run(0.2);
    audio.pause(paused);
    EXPECT_TRUE(audio.isPaused(paused));
    // Ten seconds is far longer than the file: if the pause failed to hold this sound's clock, a
    // second finish would appear. The other sound, started at the same moment, ends normally
    // meanwhile.
    run(10.0);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].id, other);
    EXPECT_TRUE(audio.isPlaying(paused));
    EXPECT_NEAR(audio.getElapsed(paused), 0.2, kFrame);

    const double resumedAt = time;
    audio.resume(paused);
    run(0.5);
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(finishes[1].id, paused);
    // 0.3 s of playing in all: what was left after the pause, not a fresh 0.3 s.
    EXPECT_LT(finishes[1].time - resumedAt, 0.3 - 0.2 + 2 * kFrame);
}

TEST_F(HeadlessAudioEngineTest, LoopingSoundsNeverFinish) {
    const int id = audio.play2d(kShort, true);
    audio.setFinishCallback(id, recorder());
    // Covers about 100 lengths of the file; the coarse 0.1 s step keeps that to roughly 300
    // frames.
    run(30.0, 0.1f);
    EXPECT_TRUE(finishes.empty());
    EXPECT_TRUE(audio.isPlaying(id));
}

// Two moments to stop are covered: while the sound is playing, and in the gap after advance has
// ended it but before update has delivered. In both, stop must discard the pending call-back.
TEST_F(HeadlessAudioEngineTest, StopSilencesTheFinishEvenAfterTheSoundEnded) {
    const int stopped = audio.play2d(kShort);
    const int endedThenStopped = audio.play2d(kShort);
    audio.setFinishCallback(stopped, recorder());
    audio.setFinishCallback(endedThenStopped, recorder());
    run(0.1);
    audio.stop(stopped);
    audio.advance(1.0f);  // ends, but the frame has not delivered it yet
    audio.stop(endedThenStopped);
    audio.update();
    run(1.0);
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(HeadlessAudioEngineTest, MissingAndDamagedFilesGiveMinusOneAndOneLineEach) {
    // Capturing has to begin before the first failing call, because a file's complaint is printed
    // only the first time it fails.
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio.play2d(kMissing), -1);
    EXPECT_EQ(audio.play2d(kMissing), -1);
    EXPECT_EQ(audio.play2d(kDamaged), -1);
    EXPECT_EQ(audio.play2d(kDamaged, true), -1);
    audio.preload(kDamaged);
    EXPECT_EQ(audio.play2d(kDir), -1);  // a directory is no sound either
    const std::string err = testing::internal::GetCapturedStderr();

    // Three paths fail: the missing file, the damaged one and the directory. Five failed plays and
    // one failed preload must therefore print three lines, not six.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_NE(err.find(kMissing), std::string::npos);
    EXPECT_NE(err.find(kDamaged), std::string::npos);
    EXPECT_EQ(audio.playingCount(), 0u);
    EXPECT_FALSE(audio.isCached(kDamaged));

    // Calls with −1 (what the caller got back) are harmless.
    audio.stop(-1);
    audio.pause(-1);
    audio.resume(-1);
    audio.setFinishCallback(-1, recorder());
    run(1.0);
    EXPECT_TRUE(finishes.empty());
}

TEST_F(HeadlessAudioEngineTest, IdsArePositiveAndNeverReused) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(audio.play2d(kShort));
        // Half a second outlasts the 0.3 s file, so every earlier id is already free when the next
        // is handed out. An engine that recycled ids would repeat one here.
        run(0.5);  // each one ends before the next starts
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_GT(ids[i], 0);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(ids[i], ids[j]);
        }
    }
}

// Each call leaves one record, even a play that fails: it is stored with the -1 its caller
// received. That makes ten calls and ten records, and the indices below follow the order of the
// calls.
TEST_F(HeadlessAudioEngineTest, RecordsEveryCallInOrder) {
    const int id = audio.play2d(kShort, true, 0.5f);
    const int missing = audio.play2d(kMissing, false, 1.0f);
    audio.pause(id);
    audio.resume(id);
    audio.stop(id);
    audio.preload(kLong);
    audio.uncache(kLong);
    audio.uncacheAll();
    audio.stopAll();
    audio.end();

    const std::vector<Operation> expected{
        Operation::Play,    Operation::Play,    Operation::Pause,   Operation::Resume,
        Operation::Stop,    Operation::Preload, Operation::Uncache, Operation::UncacheAll,
        Operation::StopAll, Operation::End};
    // Stops the test on a wrong count, since the loop and the checks after it index up to the
    // expected size.
    ASSERT_EQ(audio.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(audio.records[i].operation, expected[i]) << "record " << i;
    }
    EXPECT_EQ(audio.records[0].path, kShort);
    EXPECT_EQ(audio.records[0].id, id);
    EXPECT_TRUE(audio.records[0].loop);
    EXPECT_FLOAT_EQ(audio.records[0].volume, 0.5f);
    EXPECT_EQ(audio.records[1].id, missing);
    EXPECT_EQ(audio.records[1].id, -1);
    EXPECT_FALSE(audio.records[1].loop);
    EXPECT_EQ(audio.records[2].id, id);
    EXPECT_EQ(audio.records[5].path, kLong);

    audio.clear();
    EXPECT_TRUE(audio.records.empty());
}

// A sound for every jump over hours of play: the records keep the latest calls, never more
// than the bound; a run that reads none records none, and its sounds play all the same.
TEST_F(HeadlessAudioEngineTest, RecordsAreBoundedAndCanBeTurnedOff) {
    constexpr int kCalls = 5000;
    // None of these ids belongs to a sound, yet every stop is recorded. The id doubles as a serial
    // number, so a gap or a swap in the kept records shows as a step other than 1.
    for (int i = 0; i < kCalls; ++i) audio.stop(i);
    EXPECT_LE(audio.records.size(), HeadlessAudioEngine::kMaxRecords);
    // Old records may be dropped in blocks rather than one at a time, as long as at least half of
    // the bound remains.
    EXPECT_GE(audio.records.size(), HeadlessAudioEngine::kMaxRecords / 2);
    ASSERT_FALSE(audio.records.empty());
    EXPECT_EQ(audio.records.back().id, kCalls - 1) << "the latest call is kept";
    for (std::size_t i = 1; i < audio.records.size(); ++i)
        ASSERT_EQ(audio.records[i].id, audio.records[i - 1].id + 1) << "in order, none lost";

    // Emptied first, so that the last check speaks only of calls made while recording was off.
    audio.clear();
    audio.setRecording(false);
    const int id = audio.play2d(kShort);
    EXPECT_TRUE(audio.isPlaying(id));
    audio.setFinishCallback(id, recorder());
    run(0.5);
    EXPECT_EQ(finishes.size(), 1u) << "the call-back still comes";
    EXPECT_TRUE(audio.records.empty());
}

TEST_F(HeadlessAudioEngineTest, FinishIsRecordedWhenDelivered) {
    const int id = audio.play2d(kShort);
    // Drops the Play record but leaves the sound running, so the finish is the only record left.
    // No call-back was set: the finish is recorded all the same.
    audio.clear();
    run(0.5);
    ASSERT_EQ(audio.records.size(), 1u);
    EXPECT_EQ(audio.records[0].operation, Operation::Finish);
    EXPECT_EQ(audio.records[0].id, id);
    EXPECT_EQ(audio.records[0].path, kShort);
}

TEST_F(HeadlessAudioEngineTest, UncacheStopsTheSoundsOfThatFileOnly) {
    // This sound loops, so nothing but the uncache can end it, whereas the long one must still
    // reach its own end at 1.0 s within the 1.5 s run.
    const int shortId = audio.play2d(kShort, true);
    const int longId = audio.play2d(kLong);
    audio.setFinishCallback(shortId, recorder());
    audio.setFinishCallback(longId, recorder());
    EXPECT_TRUE(audio.isCached(kShort));
    audio.uncache(kShort);
    EXPECT_FALSE(audio.isCached(kShort));
    EXPECT_FALSE(audio.isPlaying(shortId));
    EXPECT_TRUE(audio.isPlaying(longId));
    run(1.5);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].id, longId);
}

// A track that restarts itself from its own finish call-back, dropping its cached data
// first, as the game's non-looping music does.
TEST_F(HeadlessAudioEngineTest, FinishCallbackMayUncacheAndReplayItsOwnFile) {
    std::vector<int> starts;
    // The type is spelled out because the lambda names itself, which auto would not allow. It
    // captures by reference, so it has to outlive the run that calls it.
    std::function<void(int, const std::string&)> restart = [&](int, const std::string& path) {
        finishes.push_back(Finish{0, path, time});
        // Drops the file's data from inside that file's own finish and then reads path again, so
        // the string passed in must outlive the cached data, and update must cope with sounds
        // being removed and added while it delivers.
        audio.uncache(path);
        const int id = audio.play2d(path);
        starts.push_back(id);
        audio.setFinishCallback(id, restart);
    };
    starts.push_back(audio.play2d(kShort));
    audio.setFinishCallback(starts[0], restart);
    run(1.0);
    // Ends at 0.3, 0.6 and 0.9 s (give or take a frame each).
    ASSERT_EQ(finishes.size(), 3u);
    EXPECT_NEAR(finishes[1].time - finishes[0].time, 0.3, 2 * kFrame);
    // One start by the test plus one from each of the three finishes. The fourth began near 0.9 s
    // and is still playing at 1.0 s.
    EXPECT_EQ(starts.size(), 4u);
    EXPECT_TRUE(audio.isPlaying(starts.back()));
}

// A sound that ended in advance stays known under its id until the next update, so a call-back
// attached in between is not lost.
TEST_F(HeadlessAudioEngineTest, CallbackSetAfterTheEndStillRunsAtUpdate) {
    const int id = audio.play2d(kShort);
    audio.advance(0.4f);
    audio.setFinishCallback(id, recorder());
    audio.update();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].id, id);
}

// Each bad step would do its own harm if added: a negative one rewinds the sound, NaN sticks in
// the sum and makes every later comparison false, and infinity ends the sound at once. All three
// have to be ignored, leaving exactly 0.
TEST_F(HeadlessAudioEngineTest, BadTimeStepsDoNotMoveTheClock) {
    const int id = audio.play2d(kShort);
    audio.advance(-5.0f);
    audio.advance(std::numeric_limits<float>::quiet_NaN());
    audio.advance(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(audio.isPlaying(id));
    EXPECT_DOUBLE_EQ(audio.getElapsed(id), 0.0);
}

TEST_F(HeadlessAudioEngineTest, EndStopsEverythingAndLaterCallsPlayNothing) {
    const int id = audio.play2d(kShort);
    audio.setFinishCallback(id, recorder());
    audio.end();
    EXPECT_TRUE(audio.isEnded());
    EXPECT_EQ(audio.play2d(kShort), -1);
    // Frames keep coming after end, so advance and update must still be callable and must not
    // deliver the finish of the sound that was cut off.
    run(1.0);
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(audio.playingCount(), 0u);
}

}  // namespace
}  // namespace engine
