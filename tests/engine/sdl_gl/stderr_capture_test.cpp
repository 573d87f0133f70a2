// What libraries print on stderr during one of their calls is kept and handed back in lines,
// from whichever thread it came, and the terminal gets its stderr back afterwards.
#include "engine/sdl_gl/stderr_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app_config.h"
#include "engine/core/log.h"

namespace {

struct Case {
    const char* name;
    std::function<void()> print;
    std::vector<std::string> lines;
    std::string passedOn = {};  // what reaches the terminal all the same
};

TEST(StderrCapture, KeepsWhatIsPrintedMeanwhileAndGivesTheTerminalBack) {
    const std::string longLine(1000, 'x');
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"stdio lines, blank ones dropped",
         [] { std::fprintf(stderr, "libpng error: IDAT: CRC error\n\n   \n  Note: resync  \n"); },
         {"libpng error: IDAT: CRC error", "Note: resync"}},
        {"a raw write from another thread, without a line break",
         [] { std::thread([] { (void)!::write(2, "from a thread", 13); }).join(); },
         {"from a thread"}},
        {"a sanitizer's report, which goes on whole",
         [] { std::fprintf(stderr, "==1==WARNING: ThreadSanitizer: data race\n  #0 here\n"); },
         {},
         "==1==WARNING: ThreadSanitizer: data race\n  #0 here\n"},
        {"the engine's own line, from another thread, which goes on",
         [] {
             std::thread([] { engine::logLine("audio: no device"); }).join();
             std::fprintf(stderr, "libpng warning: iCCP\n");
         },
         {"libpng warning: iCCP"},
         engine::applicationName() + ": audio: no device\n"},
        {"control bytes and a long line",
         [&longLine] { std::fprintf(stderr, "a\tb\x01\n%s\n", longLine.c_str()); },
         {"a\\tb\\x01", longLine.substr(0, engine::StderrCapture::kMaxLineBytes)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        std::vector<std::string> got;
        {
            engine::StderrCapture capture;
            c.print();
            got = capture.finish();
            EXPECT_TRUE(capture.finish().empty());  // the second time, nothing
        }
        std::fprintf(stderr, "after\n");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.passedOn + "after\n");
        ASSERT_EQ(got.size(), c.lines.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].substr(0, c.lines[i].size()), c.lines[i]) << got[i];
    }
}

TEST(StderrCapture, AFloodIsCutToTheMostLinesKept) {
    engine::StderrCapture capture;
    for (int i = 0; i < 5000; ++i)
        std::fprintf(stderr, "[layer3.c:%d] error: dequantization failed!\n", i);
    const std::vector<std::string> got = capture.finish();
    EXPECT_EQ(got.size(), engine::StderrCapture::kMaxLines);
    EXPECT_EQ(engine::summarizeLines(got).rfind("[layer3.c:0] error", 0), 0u);
    EXPECT_NE(engine::summarizeLines(got).find("(and 199 more)"), std::string::npos);
    EXPECT_EQ(engine::summarizeLines({"one"}), "one");
    EXPECT_EQ(engine::summarizeLines({}), "");
}

// Two threads decoding at once (pictures on one, a sound on the other) each keep what was
// printed during their own capture: the second waits for the first to finish.
TEST(StderrCapture, CapturesOnTwoThreadsTakeTurns) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::thread other;
    {
        engine::StderrCapture capture;
        std::fprintf(stderr, "first: one\n");
        other = std::thread([&] {
            engine::StderrCapture mine;
            std::fprintf(stderr, "second: only\n");
            second = mine.finish();
        });
        // The other thread is waiting for its turn meanwhile, printing nothing yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::fprintf(stderr, "first: two\n");
        first = capture.finish();
    }
    other.join();
    EXPECT_EQ(first, (std::vector<std::string>{"first: one", "first: two"}));
    EXPECT_EQ(second, (std::vector<std::string>{"second: only"}));
}

}  // namespace
