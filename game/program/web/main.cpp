// lattice-leap in a browser: the game on the SDL2 + WebGL backend (engine/web). The page
// (shell.js) turns its address's query into the program's flags ("?trace=1" is --trace,
// "?lang=ko" --lang ko, "?seed=5" --seed 5), mounts the browser's storage at the data
// directory and calls main, which starts the game and returns; the browser runs its frames.

#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/user_defaults.h"
#include "engine/web/web_runner.h"
#include "game/program/desktop_texts.h"
#include "game/program/options.h"
#include "game/program/trace.h"
#include "game/program/traced_app.h"
#include "game/services/helper_manager.h"
#include "game/services/string_manager.h"
#include "game/shell/app_delegate.h"
#include "platform/desktop/game_services_substitute.h"
#include "platform/desktop/link_notice.h"
#include "platform/desktop/rewarded_video_substitute.h"
#include "platform/plugins/plugins.h"
#include "platform/web/web_share.h"

namespace {

/// Where the page's file system holds the game's resources (its res/ directory), as the
/// desktop keeps them beside the program (game/program/web/CMakeLists.txt puts them there).
constexpr const char* kResourceRoot = "/lattice-leap";

/// The game's delegate as every program traces it (`TracedAppDelegate`), with the page's own
/// step: the stand-ins' texts put into the game's language once it has started.
class WebApp : public TracedAppDelegate {
  public:
    WebApp(Trace* trace, desktop::GameServicesSubstitute& games)
        : TracedAppDelegate(trace), games_(games) {}

    bool applicationDidFinishLaunching() override {
        const bool launched = TracedAppDelegate::applicationDidFinishLaunching();
        applyDesktopTexts(games_);
        // A link the browser would not open (a blocked pop-up) shows its address instead.
        HelperManager::setLinkFailureHandler(
            [](const std::string& url) { desktop::LinkNotice::show(url); });
        return launched;
    }

  private:
    desktop::GameServicesSubstitute& games_;
};

/// Everything the running game holds, alive as long as the page (main returns while the
/// browser goes on running the frames).
struct WebGame {
    ProgramOptions options;
    desktop::RewardedVideoSubstitute ads{
        desktop::RewardedVideoSubstitute::secondsFromEnvironment()};
    desktop::GameServicesSubstitute gameServices;
    web::WebShare share;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<WebApp> app;
    engine::WebRunOptions run;
};

/// Flags that mean nothing in a page.
bool desktopOnly(const ProgramOptions& o) {
    return o.headless || o.frames || o.seconds || !o.inputFile.empty() || o.windowWidth > 0 ||
           o.fullscreen || !o.screenshot.empty() || !o.autoplay.empty();
}

}  // namespace

int main(int argc, char** argv) {
    AppDelegate::configureEngine();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<ProgramOptions> parsed = parseOptions(args, error);
    if (parsed && desktopOnly(*parsed)) {
        error = "the page takes only trace, seed and lang";
        parsed.reset();
    }
    if (!parsed) {
        // The game starts all the same, with the page's own flags only (its data directory,
        // which shell.js puts first).
        std::fprintf(stderr, "%s: %s; starting without the address's flags\n", kProgramName,
                     error.c_str());
        std::string ignored;
        const std::size_t own = args.size() >= 2 && args[0] == "--data-dir" ? 2 : 0;
        parsed = parseOptions(std::vector<std::string>(args.begin(), args.begin() + own), ignored);
        if (!parsed) parsed = ProgramOptions{};
    }
    auto* game = new WebGame();  // lives as long as the page
    game->options = *parsed;
    const ProgramOptions& options = game->options;

    engine::FileUtils::getInstance()->setResourceRoot(kResourceRoot);
    if (!engine::FileUtils::hasResources(kResourceRoot)) {
        std::fprintf(stderr, "%s: the page's files hold no res/ directory\n", kProgramName);
        return 1;
    }
    if (!options.dataDir.empty()) {
        engine::UserDefaults::setDataDirectory(options.dataDir);
        engine::FileUtils::getInstance()->setWritablePath(options.dataDir);
    }
    if (options.seed) engine::Random::seed(*options.seed);
    if (!options.lang.empty()) StringManager::getInstance()->setLanguageOverride(options.lang);

    plugins::setAds(&game->ads);
    plugins::setGameServices(&game->gameServices);
    plugins::setShare(&game->share);

    if (options.trace) {
        game->trace = std::make_unique<Trace>(stdout, [] { return engine::webRunClock(); });
        game->trace->install();
    }
    game->app = std::make_unique<WebApp>(game->trace.get(), game->gameServices);
    game->run.firstFramePresented = [] {
        const double ms = emscripten_get_now();  // from the start of the navigation
        std::printf("%s: first frame %.0f ms after navigation\n", kProgramName, ms);
        std::fflush(stdout);
        EM_ASM(
            {
                if (Module.onFirstFrame) Module.onFirstFrame($0);
            },
            ms);
    };
    game->run.ended = [](int status) {
        EM_ASM(
            {
                if (Module.onGameEnded) Module.onGameEnded($0);
            },
            status);
    };
    return engine::startWebApplication(*game->app, game->run);
}
