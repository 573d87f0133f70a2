// The assists from the command line and the options screen, as the whole program plays them:
// `--assist KEY=VALUE` and its refusals, the autoplay clearing the catalogue under the assists
// that change how it must play, the leaderboard rule, the assist rows' store lines, and a
// store written before the assists existed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/game/program/program_fixture.h"

namespace fs = std::filesystem;

namespace {

bool hasLine(const std::string& out, const std::string& part) {
    return out.find(part) != std::string::npos;
}

TEST_F(ProgramTest, ABadAssistEndsWithStatusTwoAndOneLine) {
    for (const char* value : {"speed=55", "speed=40", "speed=110", "speed=", "speed=+60",
                              "guide=yes", "guide", "=on", "turbo=on", "one-switch=ON"}) {
        SCOPED_TRACE(value);
        const Outcome r = run({"--headless", "--frames", "1", "--assist", value});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(hasLine(r.err, "--assist")) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    const Outcome ok = run({"--headless", "--frames", "1", "--data-dir", dataDir(), "--assist",
                            "speed=60", "--assist=guide=on", "--reduced-motion"});
    EXPECT_EQ(ok.status, 0) << ok.err;
}

struct AssistedAutoplay {
    const char* assist;
    const char* seed;
};

class AssistAutoplayTest : public ProgramTest,
                           public ::testing::WithParamInterface<AssistedAutoplay> {};

// The autoplay plays through the touches it would give without the assist: at game speed 50 %
// on the play's own clock, with one-switch as two presses, and with practice coming back on
// the last point. The whole catalogue in an optimised build; under the sanitizers its first
// levels stand for it.
TEST_P(AssistAutoplayTest, AutoplayClearsEveryLevel) {
    expectAutoplayClears({"--seed", GetParam().seed, "--assist", GetParam().assist});
}

INSTANTIATE_TEST_SUITE_P(Assists, AssistAutoplayTest,
                         ::testing::Values(AssistedAutoplay{"speed=50", "2"},
                                           AssistedAutoplay{"one-switch=on", "1"},
                                           AssistedAutoplay{"checkpoints=on", "1"}),
                         [](const ::testing::TestParamInfo<AssistedAutoplay>& param) {
                             std::string name;
                             for (const char* c = param.param.assist; *c; ++c)
                                 if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))
                                     name += *c;
                             return name;
                         });

TEST_F(ProgramTest, GameSpeedGuideAndCheckpointsKeepTheRunOffTheLeaderboards) {
    struct Case {
        const char* assist;
        bool submits;
    };
    const Case cases[] = {
        {"speed=100", true},         {"speed=90", false},      {"guide=on", false},
        {"checkpoints=on", false},   {"quick-retry=on", true}, {"one-switch=on", true},
        {"reduced-motion=on", true}, {"colour-cues=on", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assist);
        fs::remove_all(dataDir());
        const Outcome r = run({"--headless", "--autoplay", "basic", "--autoplay-to", "2", "--seed",
                               "1", "--trace", "--assist", c.assist, "--data-dir", dataDir()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(hasLine(r.out, "service submitScore leaderboard_basic"), c.submits);
        // The best is kept all the same, and no assist is stored by the flag.
        EXPECT_TRUE(hasLine(r.out, "store BEST_CH_1 2"));
        EXPECT_FALSE(hasLine(r.out, "store ASSIST_"));
    }
}

TEST_F(ProgramTest, EachAssistRowIsStoredAsItChanges) {
    // The gear, the Assist button below the right column, then every row from the top.
    std::string script =
        "3.0 down 584 904\n3.1 up 584 904\n"
        "4.5 down 520 228\n4.6 up 520 228\n";
    for (int i = 0; i < 7; ++i) {
        const int y = 735 - 88 * i;
        const double t = 6.0 + 0.5 * i;
        script += std::to_string(t) + " down 320 " + std::to_string(y) + "\n" +
                  std::to_string(t + 0.1) + " up 320 " + std::to_string(y) + "\n";
    }
    const Outcome r = run({"--headless", "--seconds", "10", "--trace", "--input",
                           writeScript("assist.txt", script), "--data-dir", dataDir()});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"store ASSIST_SPEED 90", "store ASSIST_QUICK_RETRY true", "store ASSIST_CHECKPOINTS true",
          "store ASSIST_GUIDE true", "store ASSIST_ONE_SWITCH true",
          "store ASSIST_REDUCED_MOTION true", "store ASSIST_COLOUR_CUES true"})
        EXPECT_TRUE(hasLine(r.out, line)) << line << "\n" << r.out;
    // Stored: the next start plays with them (off the leaderboards at 90 %).
    const Outcome next = run({"--headless", "--autoplay", "basic", "--autoplay-to", "1", "--seed",
                              "1", "--trace", "--data-dir", dataDir()});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_FALSE(hasLine(next.out, "service submitScore leaderboard_basic"));
}

TEST_F(ProgramTest, AStoreWrittenBeforeTheAssistsOpensWithThemAtTheirDefaults) {
    // A copy of a store the game wrote before it had assists: three levels cleared, music and
    // vibration switched off.
    fs::create_directories(dataDir());
    fs::copy_file(std::string(LL_SOURCE_DIR) + "/tests/game/program/stores/before-assists.sqlite",
                  fs::path(dataDir()) / "UserDefaults.sqlite");
    const Outcome r = run({"--headless", "--autoplay", "basic", "--autoplay-to", "4", "--seed", "1",
                           "--trace", "--data-dir", dataDir()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The progress is kept, the run is the game's own (scores submitted), nothing is rewritten.
    EXPECT_TRUE(hasLine(r.out, "store LEVEL_1 4")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "service submitScore leaderboard_basic"));
    EXPECT_FALSE(hasLine(r.out, "store ASSIST_"));
    EXPECT_FALSE(hasLine(r.out, "audio res/sounds/music_track_01.mp3")) << "music stays off";
    EXPECT_TRUE(std::regex_search(r.out, std::regex("autoplay: cleared levels 4-4 in 1 attempts")))
        << r.out;
}

}  // namespace
