// lattice-leap: the game on the desktop, in a window (SDL2 + OpenGL) or headless.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_directory_lock.h"
#include "engine/core/device.h"
#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/file_utils.h"
#include "engine/core/game_area.h"
#include "engine/core/input_script.h"
#include "engine/core/readable_text.h"
#include "engine/core/user_defaults.h"
#include "engine/headless/headless_platform.h"
#include "engine/sdl_gl/sdl_input.h"
#include "engine/sdl_gl/sdl_runner.h"
#include "game/autoplay/autoplay_driver.h"
#include "game/field/debug_shapes.h"
#include "game/program/desktop_texts.h"
#include "game/program/link_failures.h"
#include "game/program/options.h"
#include "game/program/trace.h"
#include "game/program/traced_app.h"
#include "game/services/helper_manager.h"
#include "game/services/string_manager.h"
#include "game/shell/app_delegate.h"
#include "game/state/game_manager.h"
#include "platform/desktop/game_services_substitute.h"
#include "platform/desktop/rewarded_video_substitute.h"
#include "platform/desktop/share_substitute.h"
#include "platform/plugins/plugins.h"

namespace {

/// How far past its last trip to the background a headless run goes on (a tiny part of a
/// frame, so that the trip itself is still handled).
constexpr double kBackgroundEndSlack = 1e-6;

/// The largest side of a headless run's pretend screen, in pixels: beyond it a picture set
/// is chosen all the same, while a larger screen only costs memory and time.
constexpr float kMaxHeadlessSide = 8192.f;

/// The game's delegate as every program traces it (`TracedAppDelegate`), with the desktop's own
/// steps: in a window, F2 turns the play field's debug overlay on and off; with an autoplay,
/// its driver joins the running scene once the game has launched.
class ProgramApp : public TracedAppDelegate {
  public:
    /// `launched` runs once the game has started (its texts are loaded by then).
    ProgramApp(Trace* trace, const ProgramOptions& options, std::function<void()> launched,
               bool debugKey = false)
        : TracedAppDelegate(trace),
          options_(options),
          launched_(std::move(launched)),
          debugKey_(debugKey) {}

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        const bool launched = TracedAppDelegate::applicationDidFinishLaunching();
        if (launched_) launched_();
        if (debugKey_ && director->getRunningScene()) {
            auto* keys = engine::EventListenerKeyboard::create();
            keys->onKeyReleased = [](engine::KeyCode key) {
                if (key == engine::SdlInput::mapKey(SDLK_F2)) setDebugShapesOn(!isDebugShapesOn());
            };
            director->getEventDispatcher().addEventListenerWithSceneGraphPriority(
                keys, director->getRunningScene());
        }
        if (launched && !options_.autoplay.empty() && director->getRunningScene()) {
            autoplay_ = AutoplayDriver::create(options_.autoplay == "infinite"
                                                   ? AutoplayDriver::Mode::Infinite
                                                   : AutoplayDriver::Mode::Basic,
                                               options_.autoplayTo);
            if (autoplay_) director->getRunningScene()->addChild(autoplay_.get());
        }
        return launched;
    }

    /// After the run: the autoplay's line on stdout, and the status it gives (1 when a basic
    /// autoplay has not cleared its levels); `status` as it is otherwise.
    int reportAutoplay(int status) const {
        if (!autoplay_ || status != 0) return status;
        std::printf("%s\n", autoplay_->getReport().c_str());
        // Infinite plays until the time asked for; stuck before it, it failed as basic does.
        const AutoplayDriver::Outcome outcome = autoplay_->getOutcome();
        const bool infinite = options_.autoplay == "infinite";
        const bool done = infinite ? outcome != AutoplayDriver::Outcome::Stuck
                                   : outcome == AutoplayDriver::Outcome::Cleared;
        return done ? 0 : 1;
    }

  private:
    const ProgramOptions& options_;
    std::function<void()> launched_;
    bool debugKey_;
    engine::RefPtr<AutoplayDriver> autoplay_;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
    return 2;
}

/// Without its pictures, sounds and texts the game cannot start: one line on where they were
/// looked for, and how to point at them.
int noResources() {
    std::string places;
    for (const std::string& dir : engine::FileUtils::resourceRootCandidates())
        places += (places.empty() ? "" : ", ") + dir;
    std::fprintf(stderr,
                 "%s: the game's resources (a res/ directory) are not in %s; set %s to the "
                 "directory that holds res/\n",
                 kProgramName, places.c_str(), kResourceVariable);
    return 1;
}

/// Another instance plays on this data directory: one line, and no start.
int anotherInstance(const std::string& directory, long holder) {
    const std::string who = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
    std::fprintf(stderr,
                 "%s: another instance%s is using the data directory %s; quit it first, or "
                 "start this one with --data-dir\n",
                 kProgramName, who.c_str(), engine::readableExcerpt(directory).c_str());
    return 1;
}

/// A script that leaves the game in the background ends the run there: no frame would ever
/// run again, and a frame limit would never be reached.
void endAtFinalBackground(const std::vector<engine::InputEvent>& input,
                          std::optional<double>& maxSeconds) {
    const std::optional<double> last = engine::InputScriptPlayer(input).finalBackgroundTime();
    if (!last) return;
    const double end = *last + kBackgroundEndSlack;
    if (!maxSeconds || *maxSeconds > end) maxSeconds = end;
}

int runHeadless(const ProgramOptions& options, std::vector<engine::InputEvent> input,
                const std::function<void()>& launched) {
    engine::HeadlessRunOptions run;
    if (options.windowWidth > 0) {
        const engine::Size asked(static_cast<float>(options.windowWidth),
                                 static_cast<float>(options.windowHeight));
        run.frameSize = engine::fitWithin(asked, engine::Size(kMaxHeadlessSide, kMaxHeadlessSide));
        if (*run.frameSize != asked)
            std::fprintf(
                stderr,
                "%s: a pretend screen of %d x %d is more than %d on a side: reduced to %d x %d\n",
                kProgramName, options.windowWidth, options.windowHeight,
                static_cast<int>(kMaxHeadlessSide), static_cast<int>(run.frameSize->width),
                static_cast<int>(run.frameSize->height));
    }
    run.maxFrames = options.frames;
    run.maxSeconds = options.seconds;
    endAtFinalBackground(input, run.maxSeconds);
    run.input = std::move(input);

    engine::HeadlessPlatform platform(run);
    platform.renderer().setRecording(false);  // nothing looks at the frames afterwards
    platform.audio().setRecording(false);     // nor at the audio calls (the trace has its own)
    if (!options.lang.empty()) platform.device().setLanguageCode(options.lang);
    std::unique_ptr<Trace> trace;
    if (options.trace) {
        trace = std::make_unique<Trace>(stdout, [&platform] { return platform.getClock(); });
        trace->install();
    }
    int status = 0;
    {
        ProgramApp app(trace.get(), options, launched);
        status = app.reportAutoplay(platform.run(app));
    }
    if (trace) trace->uninstall();
    return status;
}

/// The two lines of --stats.
void printFrameCounts(const engine::FrameCounts& c) {
    std::printf(
        "frames: %llu stepped, %llu presented, %llu unchanged, %llu dropped\n",
        static_cast<unsigned long long>(c.stepped), static_cast<unsigned long long>(c.presented),
        static_cast<unsigned long long>(c.unchanged), static_cast<unsigned long long>(c.dropped));
    const double shown = c.presented > 0 ? static_cast<double>(c.presented) : 1.0;
    std::printf("pixels: %.0f blended, %.0f opaque a presented frame\n", c.blendedPixels / shown,
                c.opaquePixels / shown);
}

int runWindowed(const ProgramOptions& options, std::vector<engine::InputEvent> input,
                const std::function<void()>& launched) {
    engine::SdlRunOptions run;
    run.windowWidth = options.windowWidth;
    run.windowHeight = options.windowHeight;
    run.fullscreen = options.fullscreen;
    run.maxFrames = options.frames;
    run.maxSeconds = options.seconds;
    run.screenshotPath = options.screenshot;
    run.programCacheDirectory = engine::FileUtils::getInstance()->getWritablePath() + "gl-programs";
    if (std::getenv(kFirstFrameMarkVariable))
        run.firstFramePresented = [] {
            std::fprintf(stderr, "%s: %s\n", kProgramName, kFirstFrameMark);
        };
    endAtFinalBackground(input, run.maxSeconds);
    run.input = std::move(input);
    engine::FrameCounts counts;
    if (options.stats) run.frameCounts = &counts;

    std::unique_ptr<Trace> trace;
    if (options.trace) {
        trace = std::make_unique<Trace>(stdout, [] { return engine::sdlRunClock(); });
        trace->install();
    }
    int status = 0;
    {
        ProgramApp app(trace.get(), options, launched, true);
        status = app.reportAutoplay(engine::runSdlApplication(app, run));
    }
    if (trace) trace->uninstall();
    if (options.stats) printFrameCounts(counts);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    AppDelegate::configureEngine();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<ProgramOptions> parsed = parseOptions(args, error);
    if (!parsed) return fail(error + " (see --help)");
    const ProgramOptions& options = *parsed;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", kProgramName, kProgramVersion);
        return 0;
    }

    if (!engine::FileUtils::hasResources(engine::FileUtils::getInstance()->getResourceRoot()))
        return noResources();

    std::vector<engine::InputEvent> input;
    if (!options.inputFile.empty()) {
        std::optional<std::vector<engine::InputEvent>> script =
            engine::loadInputScript(options.inputFile, error);
        if (!script) return fail(error);
        input = std::move(*script);
    }

    // One instance per data directory: a second one would play from older progress beside
    // the first. It refuses to start (the lock lives to the end of the process, past the
    // store's last write at exit).
    const std::string dataDir =
        options.dataDir.empty() ? engine::defaultDataDirectory() : options.dataDir;
    static const engine::DataDirectoryLock instance(dataDir);
    if (instance.state() == engine::DataDirectoryLock::State::HeldByAnother)
        return anotherInstance(dataDir, instance.holder());

    // Before anything reads the store or writes a file.
    if (!options.dataDir.empty()) {
        engine::UserDefaults::setDataDirectory(options.dataDir);
        engine::FileUtils::getInstance()->setWritablePath(options.dataDir);
    }
    if (options.seed) engine::Random::seed(*options.seed);
    setDebugShapesOn(options.debugShapes);
    for (const auto& [option, value] : options.assists)
        GameManager::getInstance()->overrideAssist(option, value);
    if (!options.lang.empty()) StringManager::getInstance()->setLanguageOverride(options.lang);

    // The phone's plug-ins, by their desktop stand-ins.
    desktop::RewardedVideoSubstitute ads(
        desktop::RewardedVideoSubstitute::secondsFromEnvironment());
    desktop::GameServicesSubstitute gameServices;
    desktop::ShareSubstitute share;
    plugins::setAds(&ads);
    plugins::setGameServices(&gameServices);
    plugins::setShare(&share);

    const auto launched = [&gameServices] {
        applyDesktopTexts(gameServices);
        watchLinkFailures();
    };
    const int status = options.headless ? runHeadless(options, std::move(input), launched)
                                        : runWindowed(options, std::move(input), launched);

    HelperManager::setLinkFailureHandler(nullptr);
    plugins::clear();
    std::fflush(stdout);
    return status;
}
