// Long play that must stay flat: the whole game, headless, in infinite mode played by the
// autoplay through touches, as `lattice-leap --headless --autoplay infinite` runs it. After a
// warm-up it reads the live heap (blocks and bytes from operator new not yet deleted) at
// steps of game time and prints what each step added per jump: nothing kept per event may
// grow without bound, so the figures after the warm-up should be close to 0.
//
//   build/bench/bench_game_long_play [seconds of game time, default 7200]
#include <malloc.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/user_defaults.h"
#include "engine/headless/headless_platform.h"
#include "game/autoplay/autoplay_driver.h"
#include "game/common/notification_names.h"
#include "game/shell/app_delegate.h"
#include "platform/desktop/game_services_substitute.h"
#include "platform/desktop/rewarded_video_substitute.h"
#include "platform/desktop/share_substitute.h"
#include "platform/plugins/plugins.h"
#include "support/counting_allocator.h"

namespace {

/// The process's resident set in KB, from /proc (0 where there is none).
long residentKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

constexpr double kWarmUpSeconds = 600.0;  // game time before the first reading
constexpr int kSteps = 4;                 // lines printed after the first reading
constexpr std::size_t kMaxReadings = 100000;

/// The game's delegate with the autoplay joining the scene once the game has launched.
class AutoplayApp : public AppDelegate {
  public:
    bool applicationDidFinishLaunching() override {
        const bool launched = AppDelegate::applicationDidFinishLaunching();
        engine::Director* director = engine::Director::getInstance();
        if (launched && director->getRunningScene()) {
            driver_ = AutoplayDriver::create(AutoplayDriver::Mode::Infinite, 0);
            if (driver_) director->getRunningScene()->addChild(driver_.get());
        }
        return launched && driver_;
    }

  private:
    engine::RefPtr<AutoplayDriver> driver_;
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 7200.0;
    if (!(seconds > kWarmUpSeconds)) {
        std::fprintf(stderr, "bench_game_long_play: give more than %.0f seconds\n", kWarmUpSeconds);
        return 2;
    }
    AppDelegate::configureEngine();
    engine::FileUtils::getInstance()->setResourceRoot(LL_SOURCE_DIR);
    const std::string data =
        (std::filesystem::temp_directory_path() / ("ll-long-play-" + std::to_string(::getpid())))
            .string();
    engine::UserDefaults::setDataDirectory(data);
    engine::FileUtils::getInstance()->setWritablePath(data);
    engine::Random::seed(1);

    // The phone's plug-ins by their desktop stand-ins, as in the program: every score goes to
    // the desktop leaderboards.
    desktop::RewardedVideoSubstitute ads(0);
    desktop::GameServicesSubstitute gameServices;
    desktop::ShareSubstitute share;
    plugins::setAds(&ads);
    plugins::setGameServices(&gameServices);
    plugins::setShare(&share);

    engine::HeadlessPlatform platform;
    platform.renderer().setRecording(false);
    platform.audio().setRecording(false);
    AutoplayApp app;
    if (!platform.launch(app)) {
        std::fprintf(stderr, "bench_game_long_play: the game did not start\n");
        return 1;
    }
    // Every landing scores. The heap is read at the first landing of each run, when the
    // field is as new as it gets, so that readings compare like with like.
    struct Reading {
        double clock;
        std::uint64_t scores;
        std::int64_t blocks;
        std::int64_t bytes;
        std::size_t mallocBytes;  // all of malloc's blocks in use, the C libraries' too
        long rssKb;
    };
    std::vector<Reading> readings;
    readings.reserve(kMaxReadings);
    std::uint64_t scores = 0;
    engine::RefPtr<engine::Ref> counter(engine::Integer::create(0));
    engine::NotificationCenter::getInstance()->addObserver(
        counter.get(),
        [&](engine::Ref* payload) {
            const auto* score = dynamic_cast<const engine::Integer*>(payload);
            if (!score || score->getValue() == 0) return;
            ++scores;
            if (score->getValue() == 1 && readings.size() < kMaxReadings &&
                platform.getClock() >= kWarmUpSeconds)
                readings.push_back(Reading{platform.getClock(), scores, bench::heapLiveBlocks(),
                                           bench::heapLiveBytes(), mallinfo2().uordblks,
                                           residentKb()});
        },
        kNotifyUpdateScore);

    platform.stepSeconds(seconds);
    if (readings.size() < 2) {
        std::fprintf(stderr, "bench_game_long_play: fewer than two runs after the warm-up\n");
        return 1;
    }
    const Reading& first = readings.front();
    std::printf("game time %.0f s, %zu runs read after %.0f s of warm-up\n", platform.getClock(),
                readings.size(), kWarmUpSeconds);
    for (int i = 0; i <= kSteps; ++i) {
        const Reading& r = readings[(readings.size() - 1) * static_cast<std::size_t>(i) / kSteps];
        const double n =
            r.scores > first.scores ? static_cast<double>(r.scores - first.scores) : 1.0;
        std::printf(
            "at %7.0f s: %6" PRIu64 " scores, %6" PRId64 " live blocks, %9" PRId64
            " live bytes, %9zu in malloc, %6ld KB resident; since the first reading "
            "%+.3f blocks, %+.1f bytes and %+.1f malloc bytes a score\n",
            r.clock, r.scores, r.blocks, r.bytes, r.mallocBytes, r.rssKb,
            static_cast<double>(r.blocks - first.blocks) / n,
            static_cast<double>(r.bytes - first.bytes) / n,
            (static_cast<double>(r.mallocBytes) - static_cast<double>(first.mallocBytes)) / n);
    }
    engine::NotificationCenter::getInstance()->removeAllObservers(counter.get());
    plugins::clear();
    std::filesystem::remove_all(data);
    return 0;
}
