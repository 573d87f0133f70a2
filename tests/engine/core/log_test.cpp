// The engine's one-line messages: a message asked for once per kind is written once, from
// whichever thread and however often it is asked for.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LogLineOnce, EachKindIsWrittenOnceWhateverTheThread) {
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    int wrote = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                engine::logLineOnce("test-kind:" + std::to_string(i % 3), "kind %d from %d", i % 3,
                                    t);
        });
    for (std::thread& t : threads) t.join();
    wrote += engine::logLineOnce("test-kind:0", "again") ? 1 : 0;
    wrote += engine::logLineOnce("test-kind:new", "a new kind") ? 1 : 0;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(wrote, 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
    for (const char* kind : {"kind 0 from", "kind 1 from", "kind 2 from", "a new kind"})
        EXPECT_NE(err.find(kind), std::string::npos) << err;
}

}  // namespace
