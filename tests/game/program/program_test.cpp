// The built program, run as a player or a script would run it.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/game/program/program_fixture.h"

namespace {

namespace fs = std::filesystem;

// ----- a scripted run -----

const char* const kScript =
    "# the quit box: opened by the back key, closed by it again\n"
    "1.0 key back\n"
    "1.5 key back   # closes it: 0.7 s later it asks to be removed\n"
    "\n"
    "2.0 background\n"
    "2.5 foreground\n";

TEST_F(ProgramTest, HeadlessScriptedRunTracesWhatHappens) {
    const std::string script = writeScript("input.txt", kScript);
    const Outcome r = run({"--headless", "--input", script, "--trace", "--seconds", "3", "--seed",
                           "7", "--data-dir", dataDir()});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::regex shape(R"(^(\d+\.\d{3}) (notify|store|audio|service|screen|app) (\S.*)$)");
    double last = 0.0;
    std::vector<std::string> events;  // without the times
    std::vector<double> times;
    for (const std::string& line : lines(r.out)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        const double t = std::stod(m[1]);
        EXPECT_GE(t, last) << line;
        EXPECT_LE(t, 3.0) << line;
        last = t;
        events.push_back(m[2].str() + " " + m[3].str());
        times.push_back(t);
    }

    // Start-up, all at time 0: the platform services, the muted sound of the audio start-up,
    // the scene's sign-in and its looping music.
    auto at = [&](const std::string& event) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == event) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const std::ptrdiff_t init = at("service initManager");
    const std::ptrdiff_t muted = at("audio res/sounds/muted.mp3");
    const std::ptrdiff_t signIn = at("service signIn");
    const std::ptrdiff_t music = at("audio res/sounds/music_track_01.mp3 loop");
    ASSERT_EQ(init, 0) << r.out;
    EXPECT_GT(muted, init);
    EXPECT_GT(signIn, muted);
    EXPECT_GT(music, signIn);
    for (std::ptrdiff_t i : {init, muted, signIn, music}) {
        ASSERT_GE(i, 0) << r.out;
        EXPECT_EQ(times[static_cast<std::size_t>(i)], 0.0);
    }
    // The music is started once: coming back from the background resumes it.
    int musicStarts = 0;
    for (const std::string& e : events) musicStarts += e.rfind("audio res/sounds/music", 0) == 0;
    EXPECT_EQ(musicStarts, 1);

    // The box closed at 1.5 s asks to be removed 0.7 s of frames later; the half second in the
    // background ran no frames, while the clock went on.
    const std::ptrdiff_t removed = at("notify REMOVE_MESSAGEBOX");
    ASSERT_GE(removed, 0) << r.out;
    EXPECT_NEAR(times[static_cast<std::size_t>(removed)], 2.7, 0.02);
    // The screens come and go: the menu from the start, the box from 1.0 s until it goes.
    EXPECT_EQ(times[static_cast<std::size_t>(at("screen mainmenu shown"))], 0.0);
    const std::ptrdiff_t boxShown = at("screen messagebox shown");
    const std::ptrdiff_t boxGone = at("screen messagebox removed");
    ASSERT_GE(boxShown, 0) << r.out;
    ASSERT_GT(boxGone, boxShown) << r.out;
    EXPECT_EQ(times[static_cast<std::size_t>(boxShown)], 1.0);
    EXPECT_EQ(boxGone, removed + 1) << "its removal asked for, then it goes";
    // The trip to the background, when the script makes it.
    ASSERT_GE(at("app background"), 0) << r.out;
    ASSERT_GT(at("app foreground"), at("app background")) << r.out;
    EXPECT_EQ(times[static_cast<std::size_t>(at("app background"))], 2.0);
    EXPECT_EQ(times[static_cast<std::size_t>(at("app foreground"))], 2.5);

    EXPECT_TRUE(fs::exists(fs::path(dataDir()) / "UserDefaults.sqlite"));
}

TEST_F(ProgramTest, TheTraceFollowsTheScreensOfABasicRun) {
    // Basic mode chosen on the title screen, the options opened by the back key during the run
    // and left through their back button.
    const std::string script = writeScript(
        "run.txt",
        "3.0 down 320 504\n3.1 up 320 504\n8.0 key back\n9.0 down 56 904\n9.1 up 56 904\n");
    const Outcome r = run(
        {"--headless", "--input", script, "--trace", "--seconds", "12", "--data-dir", dataDir()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> screens;
    for (const std::string& line : lines(r.out)) {
        const std::size_t kind = line.find(" screen ");
        if (kind != std::string::npos) screens.push_back(line.substr(kind + 1));
    }
    const std::vector<std::string> expected = {
        "screen mainmenu shown",   "screen play shown",   "screen hud shown",
        "screen mainmenu removed", "screen option shown", "screen option removed",
        "screen mainmenu shown",   "screen play removed", "screen hud removed",
    };
    EXPECT_EQ(screens, expected) << r.out;
    EXPECT_NE(r.out.find("notify EXIT_PROCESS"), std::string::npos);
}

TEST_F(ProgramTest, TheSameSeedAndScriptGiveTheSameTrace) {
    const std::string script = writeScript("input.txt", kScript);
    const std::vector<std::string> args = {"--headless", "--input", script,   "--trace",
                                           "--frames",   "200",     "--seed", "42",
                                           "--data-dir", dataDir()};
    const Outcome first = run(args);
    const Outcome second = run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
}

TEST_F(ProgramTest, FrameLimitStopsTheRunOnTheClock) {
    // 120 frames at 1/60 s: the box, opened at 1.0 and closed at 1.5, would only ask to be
    // removed at 2.2 s.
    const std::string script = writeScript("input.txt", kScript);
    const Outcome r = run(
        {"--headless", "--input", script, "--trace", "--frames", "120", "--data-dir", dataDir()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("REMOVE_MESSAGEBOX"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("service initManager"), std::string::npos);
}

TEST_F(ProgramTest, AScriptEndingInTheBackgroundEndsTheRunThere) {
    // No frame runs after the trip to the background, so the frame limit alone would never
    // be reached.
    const std::string script = writeScript("input.txt", "0.5 background\n");
    const Outcome r =
        run({"--headless", "--input", script, "--frames", "100000", "--data-dir", dataDir()});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ProgramTest, WithoutTraceNothingIsPrinted) {
    const Outcome r = run({"--headless", "--seconds", "0.5", "--data-dir", dataDir()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// Whoever follows a live run (or kills it) sees every line as soon as it happens.
TEST_F(ProgramTest, EveryTraceLineReachesTheOutputAtOnce) {
    // A run of many hours of game time, stopped from outside as soon as its start-up shows.
    const pid_t pid = start({"--headless", "--trace", "--seconds", "1e6", "--data-dir", dataDir()});
    ASSERT_GT(pid, 0);
    bool seen = false;
    for (int i = 0; i < 400 && !seen; ++i) {  // at most 20 s
        seen = outputSoFar().find("service signIn") != std::string::npos;
        if (!seen) ::usleep(50'000);
    }
    ::kill(pid, SIGKILL);
    const Outcome r = finish(pid);
    EXPECT_TRUE(seen) << "nothing of the trace while the run went on";
    EXPECT_EQ(r.status, -1) << "the run should still have been going";
}

// A second instance on the data directory of a running one would play from older progress
// beside it: it says so in one line and does not start. Once the first is gone (even killed),
// the directory is free again.
TEST_F(ProgramTest, ASecondInstanceOnTheSameDataDirectoryRefusesToStart) {
    const pid_t first =
        start({"--headless", "--trace", "--seconds", "1e6", "--data-dir", dataDir()});
    ASSERT_GT(first, 0);
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {  // at most 20 s
        started = outputSoFar().find("service signIn") != std::string::npos;
        if (!started) ::usleep(50'000);
    }
    ASSERT_TRUE(started);
    const Outcome second = run({"--headless", "--trace", "--frames", "5", "--data-dir", dataDir()});
    ::kill(first, SIGKILL);
    finish(first);
    EXPECT_EQ(second.status, 1);
    const std::vector<std::string> said = lines(second.err);
    ASSERT_EQ(said.size(), 1u) << second.err;
    EXPECT_NE(said[0].find("another instance (process " + std::to_string(first) + ")"),
              std::string::npos)
        << said[0];
    EXPECT_NE(said[0].find(dataDir()), std::string::npos) << said[0];
    EXPECT_TRUE(second.out.empty()) << "it started nothing: " << second.out;

    const Outcome third = run({"--headless", "--frames", "5", "--data-dir", dataDir()});
    EXPECT_EQ(third.status, 0) << third.err;
}

// Some editors start a file with a UTF-8 byte-order mark: it is not part of the first line.
TEST_F(ProgramTest, AScriptMayStartWithAByteOrderMark) {
    const std::string script = writeScript("input.txt",
                                           "\xEF\xBB\xBF"
                                           "1.0 key back\n");
    const Outcome r = run(
        {"--headless", "--input", script, "--trace", "--seconds", "1.5", "--data-dir", dataDir()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1.000 screen messagebox shown"), std::string::npos) << r.out;
}

// Seconds may be written with an exponent, as any program's numbers may.
TEST_F(ProgramTest, SecondsTakeAnExponent) {
    // The run ends at 2 s: the box opened at 1.5 s shows, the key that would close it at 2.5 s
    // never comes.
    const std::string script = writeScript("input.txt", "1.5 key back\n2.5 key back\n");
    const Outcome r = run(
        {"--headless", "--input", script, "--trace", "--seconds", "2e0", "--data-dir", dataDir()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1.500 screen messagebox shown"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("REMOVE_MESSAGEBOX"), std::string::npos) << r.out;
}

// ----- mistakes on the command line -----

struct BadCommand {
    const char* label;
    std::vector<std::string> args;
    const char* mentions;  // a word the message must contain
};

class BadCommands : public ProgramTest, public ::testing::WithParamInterface<BadCommand> {};

TEST_P(BadCommands, ExitWithStatusTwoAndOneLine) {
    const BadCommand& c = GetParam();
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    const std::vector<std::string> message = lines(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_EQ(message[0].rfind("lattice-leap: ", 0), 0u) << message[0];
    EXPECT_NE(message[0].find(c.mentions), std::string::npos) << message[0];
}

INSTANTIATE_TEST_SUITE_P(
    Flags, BadCommands,
    ::testing::Values(
        BadCommand{"UnknownFlag", {"--fly"}, "--fly"},
        BadCommand{"StrayArgument", {"level3"}, "level3"},
        BadCommand{"MissingValue", {"--headless", "--frames"}, "--frames"},
        BadCommand{"ZeroFrames", {"--headless", "--frames", "0"}, "--frames"},
        BadCommand{"NegativeFrames", {"--headless", "--frames=-3"}, "--frames"},
        BadCommand{"WordForSeconds", {"--headless", "--seconds", "soon"}, "--seconds"},
        BadCommand{"InfiniteSeconds", {"--headless", "--seconds", "inf"}, "--seconds"},
        BadCommand{"SecondsOutOfRange", {"--headless", "--seconds", "1e400"}, "finite"},
        BadCommand{"NegativeSeconds", {"--headless", "--seconds", "-1e3"}, "greater than 0"},
        BadCommand{"SeedTooLarge", {"--headless", "--seed", "18446744073709551616"}, "--seed"},
        BadCommand{"WindowWithoutHeight", {"--window", "640"}, "--window"},
        BadCommand{"WindowOfZero", {"--window", "0x960"}, "--window"},
        BadCommand{"LanguageOfDigits", {"--lang", "42"}, "--lang"},
        BadCommand{"EmptyDataDir", {"--headless", "--data-dir="}, "--data-dir"},
        BadCommand{"SwitchWithValue", {"--headless=yes"}, "--headless"},
        BadCommand{
            "MissingInputFileWithAWindow", {"--input", "/nonexistent/w.txt"}, "/nonexistent/w.txt"},
        BadCommand{"ScreenshotHeadless", {"--headless", "--screenshot", "a.png"}, "--screenshot"},
        BadCommand{"StatsHeadless", {"--headless", "--stats"}, "--stats"},
        BadCommand{"MissingInputFile",
                   {"--headless", "--input", "/nonexistent/in.txt"},
                   "/nonexistent/in.txt"},
        BadCommand{"FlagForAValue", {"--data-dir", "--headless"}, "--data-dir"},
        BadCommand{"InputIsADirectory", {"--headless", "--input", "/"}, "directory"},
        BadCommand{"EndlessInput", {"--headless", "--input", "/dev/zero"}, "longer than"},
        BadCommand{"AutoplayOfNoMode", {"--headless", "--autoplay", "walk"}, "--autoplay"},
        BadCommand{"AutoplayToLevelZero",
                   {"--headless", "--autoplay", "basic", "--autoplay-to", "0"},
                   "--autoplay-to"},
        BadCommand{"AutoplayPastTheLastLevel",
                   {"--headless", "--autoplay", "basic", "--autoplay-to", "91"},
                   "--autoplay-to"},
        BadCommand{"AutoplayToInInfinite",
                   {"--headless", "--autoplay", "infinite", "--autoplay-to", "3"},
                   "--autoplay-to"},
        BadCommand{
            "AutoplayToWithoutAutoplay", {"--headless", "--autoplay-to", "3"}, "--autoplay-to"}),
    [](const ::testing::TestParamInfo<BadCommand>& param) {
        return std::string(param.param.label);
    });

TEST_F(ProgramTest, ResourcesPointingNowhereStopTheStartWithOneLine) {
    const Outcome r = run({"--headless", "--frames", "2", "--data-dir", dataDir()},
                          {"LATTICE_LEAP_RESOURCES=" + dataDir() + "/nowhere"});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> message = lines(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_NE(message[0].find("LATTICE_LEAP_RESOURCES"), std::string::npos) << message[0];
}

// A picture that cannot be written is a failure of the run, not an empty file.
TEST_F(ProgramTest, AScreenshotThatCannotBeWrittenEndsWithStatusOne) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LL_REQUIRE_GL")) FAIL() << "no DISPLAY (LL_REQUIRE_GL=1)";
        GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    for (const std::string& target : {std::string("/dev/full"), dataDir() + "/missing/shot.png"}) {
        SCOPED_TRACE(target);
        const Outcome r = run(
            {"--frames", "2", "--window", "64x96", "--screenshot", target, "--data-dir", dataDir()},
            {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
        EXPECT_EQ(r.status, 1) << r.err;
        const std::vector<std::string> message = lines(r.err);
        ASSERT_EQ(message.size(), 1u) << r.err;
        EXPECT_NE(message[0].find("cannot write " + target), std::string::npos) << message[0];
    }
}

// A window larger than the screen, or a pretend screen larger than sense, is made smaller in
// the same proportions, with one line saying so; the run goes on as usual.
TEST_F(ProgramTest, ATooLargeWindowIsReducedWithOneLine) {
    struct Case {
        const char* name;
        bool window;
        std::vector<std::string> args;
        std::string line;
    };
    const std::string shot = dataDir() + "/shot.png";
    const Case cases[] = {
        {"headless", false, {"--headless", "--window", "16384x16384"}, "reduced to 8192 x 8192"},
        {"headless, wide",
         false,
         {"--headless", "--window", "16384x4096"},
         "reduced to 8192 x 2048"},
        {"a window", true, {"--window", "16384x16384", "--screenshot", shot}, "reduced to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.window && !std::getenv("DISPLAY")) continue;  // needs xvfb-run
        std::vector<std::string> args = c.args;
        for (const char* a : {"--frames", "2", "--data-dir"}) args.emplace_back(a);
        args.push_back(dataDir());
        const Outcome r = run(args, {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> message = lines(r.err);
        ASSERT_EQ(message.size(), 1u) << r.err;
        EXPECT_NE(message[0].find(c.line), std::string::npos) << message[0];
        if (!c.window) continue;
        // The picture is the reduced window's: square, and smaller than asked.
        const std::string png = readFile(shot);
        ASSERT_GE(png.size(), 24u);
        const auto be32 = [&png](std::size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) |
                   (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) |
                   static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), be32(20));
        EXPECT_LT(be32(16), 16384u);
        EXPECT_NE(message[0].find("reduced to " + std::to_string(be32(16)) + " x " +
                                  std::to_string(be32(20))),
                  std::string::npos)
            << message[0];
    }
}

// SDL_mixer is loaded when the audio device opens: where it cannot be (here a file of its name
// that is no library), the game starts, runs and draws all the same, silent, with one line.
TEST_F(ProgramTest, WithoutItsSoundLibraryTheWindowedGameRunsSilently) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LL_REQUIRE_GL")) FAIL() << "no DISPLAY (LL_REQUIRE_GL=1)";
        GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    const std::filesystem::path libraries = std::filesystem::path(dataDir()) / "libraries";
    std::filesystem::create_directories(libraries);
    std::ofstream(libraries / "libSDL2_mixer-2.0.so.0") << "not a library";
    const std::string shot = (std::filesystem::path(dataDir()) / "silent.png").string();
    const Outcome r =
        run({"--frames", "5", "--window", "64x96", "--screenshot", shot, "--data-dir", dataDir()},
            {"LD_LIBRARY_PATH=" + libraries.string(), "SDL_AUDIODRIVER=dummy",
             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::size_t audioLines = 0;
    for (const std::string& line : lines(r.err))
        if (line.find("audio:") != std::string::npos) ++audioLines;
    EXPECT_EQ(audioLines, 1u) << r.err;
    EXPECT_NE(r.err.find("cannot load libSDL2_mixer-2.0.so.0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("runs silently"), std::string::npos) << r.err;
}

// The frame counter of a windowed run: every step counted once, each pass's picture either
// presented or found on screen already, and the pixels of a presented frame.
TEST_F(ProgramTest, StatsTellWhatBecameOfTheFrames) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LL_REQUIRE_GL")) FAIL() << "no DISPLAY (LL_REQUIRE_GL=1)";
        GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    const Outcome r =
        run({"--frames", "30", "--window", "64x96", "--stats", "--data-dir", dataDir()},
            {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        out[0], m,
        std::regex("frames: 30 stepped, ([0-9]+) presented, ([0-9]+) unchanged, ([0-9]+) dropped")))
        << out[0];
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_LE(std::stoi(m[1]) + std::stoi(m[2]), 30);
    EXPECT_LE(std::stoi(m[3]), 30 - std::stoi(m[1]) - std::stoi(m[2]));
    EXPECT_TRUE(std::regex_match(
        out[1], std::regex("pixels: [0-9]+ blended, [0-9]+ opaque a presented frame")))
        << out[1];
}

// In a window the script plays on the run's clock too: the gear opens the options.
TEST_F(ProgramTest, AScriptDrivesTheWindowedGameOnTheRunsClock) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LL_REQUIRE_GL")) FAIL() << "no DISPLAY (LL_REQUIRE_GL=1)";
        GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    const std::string script = writeScript("gear.txt", "1.0 down 584 904\n1.1 up 584 904\n");
    // The window loads Mesa, whose driver is gone before a sanitizer's leak check runs.
    const Outcome r = run({"--input", script, "--trace", "--seconds", "1.5", "--window", "320x480",
                           "--data-dir", dataDir()},
                          {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    bool opened = false;
    for (const std::string& line : lines(r.out)) {
        if (line.find(" notify SHOW_OPTION") == std::string::npos) continue;
        opened = true;
        const double at = std::stod(line);
        EXPECT_GE(at, 1.1 - 1e-3) << line;
        EXPECT_LT(at, 1.3) << line;
    }
    EXPECT_TRUE(opened) << r.out;
}

// A window steps the game by exactly the frame interval, as a headless run does, so one
// script gives the same trace in both: through the options, the battery switch (40 frames a
// second, then 60 again), a trip to the background and the quit box.
TEST_F(ProgramTest, AScriptGivesTheSameTraceInAWindowAsHeadless) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LL_REQUIRE_GL")) FAIL() << "no DISPLAY (LL_REQUIRE_GL=1)";
        GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    const std::string script = writeScript("steps.txt",
                                           "0.2 down 584 904\n0.3 up 584 904\n"  // the gear
                                           "1.3 down 120 400\n1.4 up 120 400\n"  // battery on
                                           "1.7 down 120 400\n1.8 up 120 400\n"  // and off
                                           "1.9 down 584 904\n2.0 up 584 904\n"
                                           "2.1 background\n2.2 foreground\n"
                                           "2.8 key back\n3.0 key back\n");  // the quit box
    auto runIn = [&](const std::string& data, bool headless) {
        std::vector<std::string> args = {
            "--input",  script,    "--trace",    "--seconds",           "3.8", "--seed", "3",
            "--window", "320x480", "--data-dir", dataDir() + "/" + data};
        if (headless) {
            args.push_back("--headless");
            return run(args);
        }
        // The window loads Mesa, whose driver is gone before a sanitizer's leak check runs.
        return run(args, {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    };
    const Outcome headless = runIn("headless", true);
    const Outcome windowed = runIn("window", false);
    ASSERT_EQ(headless.status, 0) << headless.err;
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    for (const char* reached : {"notify SHOW_OPTION", "store ENABLE_BATTERY true",
                                "store ENABLE_BATTERY false", "notify REMOVE_MESSAGEBOX"})
        EXPECT_NE(headless.out.find(reached), std::string::npos) << reached << "\n" << headless.out;
    EXPECT_EQ(windowed.out, headless.out);
}

TEST_F(ProgramTest, AMalformedScriptLineIsReportedWithItsNumber) {
    const std::string script =
        writeScript("bad.txt", "# fine so far\n0.5 down 100 200\n0.6 jump 100 200\n");
    const Outcome r = run({"--headless", "--input", script, "--data-dir", dataDir()});
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> message = lines(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_NE(message[0].find("line 3"), std::string::npos) << message[0];
    EXPECT_TRUE(r.out.empty());
}

// A hostile line is quoted in part, on one readable line.
TEST_F(ProgramTest, AHugeMalformedLineIsQuotedShortAndEscaped) {
    std::string junk = "\x1b[2J\x01!";
    while (junk.size() < 3000) junk += "x\x07";
    const std::string script = writeScript("junk.txt", "0.5 " + junk + " 1 2\n");
    const Outcome r = run({"--headless", "--input", script, "--data-dir", dataDir()});
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> message = lines(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_LT(message[0].size(), 400u) << message[0];
    EXPECT_EQ(std::count_if(message[0].begin(), message[0].end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
              0)
        << message[0];
    EXPECT_NE(message[0].find("\\x1B[2J\\x01!"), std::string::npos) << message[0];
}

// ----- the autoplay -----

// An autoplay that cannot go on before the time asked for (here the back key opens the options
// over the run, and nothing lands for a minute) says it is stuck and ends with status 1, in
// infinite mode as in basic, instead of a last line that reads as a normal end.
TEST_F(ProgramTest, AStuckAutoplaySaysSoAndFailsInEitherMode) {
    const std::string script = writeScript("back.txt", "6 key back\n");
    const struct {
        const char* mode;
        const char* line;
    } cases[] = {
        {"basic", R"(autoplay: stuck at level 1 after \d+ attempts)"},
        {"infinite",
         R"(autoplay: stuck in infinite run 1 \(best 0 over 1 runs\), \d+\.\d s of game time)"},
    };
    for (const auto& c : cases) {
        const Outcome r = run({"--headless", "--autoplay", c.mode, "--seconds", "600", "--seed",
                               "1", "--input", script, "--data-dir", dataDir()});
        EXPECT_EQ(r.status, 1) << c.mode << ": " << r.err;
        const std::vector<std::string> out = lines(r.out);
        ASSERT_EQ(out.size(), 1u) << c.mode << ": " << r.out;
        EXPECT_TRUE(std::regex_match(out[0], std::regex(c.line))) << out[0];
    }
}

// Each infinite run starts its watch afresh: the failures of the runs before it do not make
// it wait longer before its first jump (they once added 0.37 s a run, until the driver gave
// up as stuck after about ten hours of game time). Read from the trace: from the score of 0
// a new run shows to its first landing.
TEST_F(ProgramTest, EveryInfiniteRunWaitsForItsFirstJumpAsTheFirstOneDid) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "half an hour of game time: the optimised build plays it";
#endif
    const Outcome r = run({"--headless", "--autoplay", "infinite", "--seconds", "1800", "--seed",
                           "1", "--trace", "--data-dir", dataDir()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<double> waits;
    double runStart = -1.0;
    for (const std::string& line : lines(r.out)) {
        const double at = std::atof(line.c_str());
        if (line.ends_with(" notify UPDATE_SCORE 0")) runStart = at;
        if (line.ends_with(" notify UPDATE_SCORE 1") && runStart >= 0.0) {
            waits.push_back(at - runStart);
            runStart = -1.0;
        }
    }
    // The first run waits for the title's slide as well: the second is the measure.
    ASSERT_GE(waits.size(), 8u) << r.out.substr(r.out.size() - 400);
    for (std::size_t i = 2; i < waits.size(); ++i)
        EXPECT_LT(waits[i], waits[1] + 2.0) << "run " << i + 1 << " waited longer";
}

TEST_F(ProgramTest, AutoplayClearsEveryLevelFromFreshSettings) {
    // Every level can be passed with the obstacles as built.
    expectAutoplayClears({"--seed", "1"});
}

TEST_F(ProgramTest, AutoplayPressesTheModesButtonAndPlaysThroughTouches) {
    struct Case {
        const char* mode;
        const char* lastPlay;  // the mode the title stores when its button is pressed
        int status;
        const char* report;
    };
    // Cut short by the time limit, a basic autoplay has not cleared its levels: it says where
    // it stopped, with status 1. Infinite plays until the limit by design.
    const Case cases[] = {
        {"basic", "store LAST_PLAY 1", 1,
         R"(autoplay: stopped at level \d+ after \d+ attempts \(\d+ failures\), 8\.0 s of game time)"},
        {"infinite", "store LAST_PLAY 2", 0,
         R"(autoplay: infinite best \d+ over 1 runs, 8\.0 s of game time)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Outcome r = run({"--headless", "--autoplay", c.mode, "--trace", "--seconds", "8",
                               "--seed", "3", "--data-dir", dataDir()});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.lastPlay), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("notify START_GAME"), std::string::npos) << r.out;
        const std::vector<std::string> out = lines(r.out);
        ASSERT_FALSE(out.empty());
        EXPECT_TRUE(std::regex_match(out.back(), std::regex(c.report))) << out.back();
    }
}

// ----- help, version, display -----

TEST_F(ProgramTest, HelpListsEveryFlag) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* flag :
         {"--headless", "--frames", "--seconds", "--input", "--trace", "--seed", "--data-dir",
          "--lang", "--window", "--fullscreen", "--screenshot", "--stats", "--debug-shapes",
          "--autoplay", "--autoplay-to", "--version", "--help"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

// The help names the keys of the window and only the languages that have texts.
TEST_F(ProgramTest, HelpTellsTheKeysAndTheLanguages) {
    const std::string help = run({"-h"}).out;
    for (const char* word : {"-h", "F11", "F2", "Escape", "en or ko"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    for (const char* missing : {" de,", " ja,", "de_DE"})
        EXPECT_EQ(help.find(missing), std::string::npos) << missing;
}

TEST_F(ProgramTest, VersionIsOneLine) {
    const Outcome r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(lattice-leap \d+\.\d+\.\d+\n)"))) << r.out;
}

TEST_F(ProgramTest, WithoutADisplayItSuggestsHeadlessOrXvfb) {
    const Outcome r = run({"--frames", "1", "--data-dir", dataDir()},
                          {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> message = lines(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_NE(message[0].find("--headless"), std::string::npos) << message[0];
    EXPECT_NE(message[0].find("xvfb-run"), std::string::npos) << message[0];
}

// A DISPLAY that names no server: SDL tries X11 and Wayland in turn, and what their libraries
// say for themselves (Wayland's "XDG_RUNTIME_DIR is invalid or not set") stays out.
TEST_F(ProgramTest, ADisplayThatIsNotThereIsOneLineToo) {
    const Outcome r =
        run({"--frames", "1", "--data-dir", dataDir()},
            {"DISPLAY=:64999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> message = lines(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_NE(message[0].find("--headless"), std::string::npos) << message[0];
}

}  // namespace

namespace {

// An infinite run chosen on the title screen, four presses of different lengths (which land
// or miss depending on the path drawn from the seed), a restart after a failure: the same seed
// gives the same trace line for line, another seed another run.
TEST_F(ProgramTest, ASeededInfiniteRunRepeatsItself) {
    const std::string script =
        writeScript("infinite.txt",
                    "3.0 down 320 380\n3.1 up 320 380\n"  // the infinite mode's button
                    "7.0 down 320 300\n8.1 up 320 300\n11.0 down 320 300\n12.2 up 320 300\n"
                    "15.0 down 320 300\n16.3 up 320 300\n19.0 down 320 300\n20.0 up 320 300\n");
    auto traceOf = [&](const char* seed, const char* dir) {
        const std::string data = dataDir() + "/" + dir;
        std::filesystem::create_directories(data);
        const Outcome r = run({"--headless", "--input", script, "--trace", "--seconds", "24",
                               "--seed", seed, "--lang", "en", "--data-dir", data},
                              {"LATTICE_LEAP_AD_SECONDS", "LATTICE_LEAP_RESOURCES"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string first = traceOf("4", "a");
    EXPECT_NE(first.find("screen gameover shown"), std::string::npos) << first;
    EXPECT_NE(first.find("notify UPDATE_SCORE 1"), std::string::npos) << first;
    EXPECT_EQ(traceOf("4", "b"), first);
    EXPECT_NE(traceOf("1", "c"), first);
}

}  // namespace
