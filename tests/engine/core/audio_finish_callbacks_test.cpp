// The finish call-backs both audio backends keep: once, after the end, never after a stop.
#include "engine/core/audio_finish_callbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AudioFinishCallbacks;

class AudioFinishCallbacksTest : public ::testing::Test {
  protected:
    /// A call-back that notes "<id> <path>" when it runs.
    AudioFinishCallbacks::FinishCallback note() {
        // The lambda writes into the fixture's list, so it must not run after the test object is
        // gone. Sound 2 playing b.mp3 is noted as "2 b.mp3".
        return [this](int id, const std::string& path) {
            called.push_back(std::to_string(id) + " " + path);
        };
    }
    // Without a call-back the id is still known as started, which lets a test set one later or
    // check that just the observer hears of its end.
    void start(int id, const std::string& path, bool withCallback = true) {
        callbacks.started(id, path);
        if (withCallback) callbacks.set(id, note());
    }

    AudioFinishCallbacks callbacks;
    std::vector<std::string> called;
};

TEST_F(AudioFinishCallbacksTest, EachEndCallsBackOnceAtDeliveryInTheOrderOfTheEnds) {
    start(1, "a.mp3");
    start(2, "b.mp3");
    start(3, "c.mp3", false);
    // The ends come as 2, 3, 1, unlike the starts, so the expected lists tell the order of the
    // ends from the order of the ids.
    callbacks.ended(2);
    callbacks.ended(3);
    callbacks.ended(1);
    EXPECT_TRUE(called.empty()) << "not before the delivery";
    std::vector<int> heard;
    callbacks.deliver([&heard](int id, const std::string&) { heard.push_back(id); });
    EXPECT_EQ(called, (std::vector<std::string>{"2 b.mp3", "1 a.mp3"}));
    EXPECT_EQ(heard, (std::vector<int>{2, 3, 1})) << "the observer hears those without one too";
    // Sound 1 has already been delivered, so a second report of its end adds nothing and the count
    // stays at two.
    callbacks.ended(1);
    callbacks.deliver();
    EXPECT_EQ(called.size(), 2u);
}

TEST_F(AudioFinishCallbacksTest, ACallbackSetAfterTheEndStillRunsAndUnknownIdsAreIgnored) {
    start(1, "a.mp3", false);
    // An end waits for the delivery, and until then the id still accepts a call-back.
    callbacks.ended(1);
    callbacks.set(1, note());
    callbacks.set(7, note());  // never started
    callbacks.ended(7);
    callbacks.deliver();
    EXPECT_EQ(called, (std::vector<std::string>{"1 a.mp3"}));
}

TEST_F(AudioFinishCallbacksTest, StoppedSoundsNeverCallBack) {
    start(1, "playing.mp3");
    start(2, "ended.mp3");
    start(3, "kept.mp3");
    callbacks.ended(2);
    callbacks.ended(3);
    callbacks.forget(1);
    callbacks.forget(2);
    callbacks.ended(1);  // the stop's own end report
    callbacks.deliver();
    EXPECT_EQ(called, (std::vector<std::string>{"3 kept.mp3"}));

    start(4, "ended.mp3");
    start(5, "playing.mp3");
    // Sound 4 has ended and waits for delivery when the playing ones are forgotten, so it is kept.
    // Sound 5 is dropped, and its later end report is ignored.
    callbacks.ended(4);
    callbacks.forgetPlaying();
    callbacks.ended(5);
    callbacks.deliver();
    EXPECT_EQ(called.back(), "4 ended.mp3") << "an end before the stop of the playing ones";
    start(6, "a.mp3");
    callbacks.ended(6);
    // Unlike forgetPlaying, this also drops ends that wait for delivery, so "6 a.mp3" is not added
    // to the two notes already there.
    callbacks.forgetAll();
    callbacks.deliver();
    EXPECT_EQ(called.size(), 2u);
}

TEST_F(AudioFinishCallbacksTest, CallbacksMayStopStartAndEndSoundsWhileDelivered) {
    start(2, "later.mp3");
    start(3, "changed.mp3", false);
    callbacks.started(1, "first.mp3");
    // Sound 1 ended first, so its call-back runs before 2 and 3 are reached in the same delivery
    // and can still change what happens to them. An implementation must therefore look up each
    // call-back when its turn comes, not copy them all beforehand.
    callbacks.set(1, [this](int, const std::string&) {
        called.push_back("first");
        callbacks.forget(2);       // ended with it: stays silent
        callbacks.set(3, note());  // ended with it: calls back
        start(4, "new.mp3");       // started and ended now: the next delivery
        callbacks.ended(4);
        callbacks.deliver();  // nested: nothing
    });
    callbacks.ended(1);
    callbacks.ended(2);
    callbacks.ended(3);
    callbacks.deliver();
    EXPECT_EQ(called, (std::vector<std::string>{"first", "3 changed.mp3"}));
    // Sound 4 ended during the previous delivery, and neither that pass nor the nested call
    // reported it, so it comes out here.
    callbacks.deliver();
    EXPECT_EQ(called.back(), "4 new.mp3");
}

}  // namespace
