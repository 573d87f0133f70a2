#include "engine/sdl_gl/sdl_runner.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/frame_stepper.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/sdl_gl/desktop_device.h"
#include "engine/sdl_gl/gl_program_cache.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/sdl_gl/mixer_audio_engine.h"
#include "engine/sdl_gl/screenshot.h"
#include "engine/sdl_gl/sdl_input.h"
#include "engine/sdl_gl/sdl_log_route.h"
#include "engine/sdl_gl/stderr_capture.h"
#include "engine/text/ttf_text_rasterizer.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

/// The clock of the run in progress: the steps run, frame interval by frame interval, and in
/// the background the intervals that pass.
double gRunClock = 0.0;

#if defined(__GLIBC__)
/// Heaps (malloc arenas) the run's threads share.
constexpr int kMallocArenas = 2;
#endif

/// A few nanoseconds of slack so that a limit at exactly a step's time ends the run there.
constexpr double kClockSlack = 1e-9;

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

/// Passes in a row that came much faster than the interval before vsync is taken as not
/// really waiting (a virtual display) and the loop paces itself.
constexpr int kFastPassesBeforeDroppingVsync = 30;

/// Everything the run installs on the director, alive for the run.
struct Services {
    GlRenderer renderer;
    GlTextureFactory textures;
    TtfTextRasterizer text;
    MixerAudioEngine audio;
    DesktopDevice device;
};

/// Game pads are not needed for the first frame: their subsystem (which reads the devices
/// and may start a thread of its own) comes up once it is on screen. The pads already
/// plugged in then arrive as connections.
void startGamepads() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        logLine("game pads are not available: %s", SDL_GetError());
}

int runLoop(Application& app, const SdlRunOptions& options, Services& services) {
    Director* d = Director::getInstance();
    SdlWindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    d->setViewFactory([windowOptions](const std::string& title) -> std::unique_ptr<View> {
        return SdlGlView::create(title, windowOptions);
    });
    d->setRenderer(&services.renderer);
    services.renderer.setSkipsUnchangedFrames(true);  // every frame drawn is presented
    FrameCounts* counts = options.frameCounts;
    services.renderer.setCountsPixels(counts != nullptr);
    d->setTextureFactory(&services.textures);
    d->setTextRasterizer(&services.text);
    d->setAudioEngine(&services.audio);
    d->setDevice(&services.device);

    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) return 1;
    if (!d->getView()) d->createView("");
    auto* view = dynamic_cast<SdlGlView*>(d->getView());
    if (!view) {
        logLine("no window could be opened");
        return 1;
    }

    SdlInput input(&app);
    services.device.setRumble([&input](float seconds) { input.gamepads().rumble(seconds); });
    struct RumbleGone {  // the input goes before the device
        DesktopDevice& device;
        ~RumbleGone() { device.setRumble(nullptr); }
    } rumbleGone{services.device};
    InputScriptPlayer script(options.input);
    FrameStepper stepper;
    std::uint64_t frames = 0;
    int fastPasses = 0;
    bool presentedOnce = false;
    gRunClock = 0.0;
    auto limitReached = [&] {
        return (options.maxFrames && frames >= *options.maxFrames) ||
               (options.maxSeconds && gRunClock + kClockSlack >= *options.maxSeconds);
    };
    // The first step runs at once.
    Clock::time_point last = Clock::now();
    stepper.beginPass(d->getAnimationInterval());

    for (;;) {
        input.pollEvents();
        if (d->isEnding() || !view->isOpen()) break;

        // As many whole steps as the real time since the last pass holds: each plays the
        // script up to its start, then advances the game by exactly the interval (or, in the
        // background, only the clock), as a headless step does.
        int steps = 0;
        bool stop = false;
        while (stepper.nextStep(d->getAnimationInterval(), d->isAnimating())) {
            if (limitReached()) {
                stop = true;
                break;
            }
            script.playUntil(gRunClock, &app);
            const double interval = d->getAnimationInterval();
            gRunClock += interval;
            if (!d->isAnimating()) continue;
            if (counts && steps > 0) {
                // The picture of the step before is never to be shown.
                services.renderer.beginFrame(view);
                d->drawScene();
                if (services.renderer.endFrameUnshown()) ++counts->dropped;
            }
            d->stepFrame(static_cast<float>(interval));
            ++frames;
            ++steps;
            if (counts) ++counts->stepped;
            if (d->isEnding()) {
                stop = true;
                break;
            }
        }

        const double interval = d->getAnimationInterval();
        const bool animating = d->isAnimating();
        if (animating) view->setFrameInterval(interval);
        // With vsync the swap is the wait, so a pass without a step shows the same picture
        // again; without it only a pass that stepped draws.
        const bool vsync = animating && view->isVsyncPacing();
        if (animating && (steps > 0 || vsync)) {
            services.renderer.beginFrame(view);
            d->drawScene();
            services.renderer.endFrame();
            const bool drawn = services.renderer.drewLastFrame();
            view->presentFrame(drawn);
            if (counts) {
                const GlRenderStats& stats = services.renderer.getStatsLastFrame();
                ++(drawn ? counts->presented : counts->unchanged);
                if (drawn) {
                    counts->blendedPixels += stats.blendedPixels;
                    counts->opaquePixels += stats.opaquePixels;
                }
            }
            if (!presentedOnce) {
                presentedOnce = true;
                if (options.firstFramePresented) options.firstFramePresented();
                startGamepads();
            }
        }
        if (stop || limitReached()) break;

        Clock::time_point now = Clock::now();
        if (!animating) {
            // In the background: no drawing, just wait for the window to come back (or for
            // the script to bring it back); the run's clock goes on with the real one.
            SDL_Event e;
            const int waitMs = script.finished() ? 100 : 10;
            if (SDL_WaitEventTimeout(&e, waitMs)) input.handleEvent(e);
        } else if (vsync) {
            // The swap waited for the display, unless the display only pretends to.
            const double pass = secondsBetween(last, now);
            fastPasses = frames > 1 && pass < interval * 0.75 ? fastPasses + 1 : 0;
            if (fastPasses >= kFastPassesBeforeDroppingVsync) view->disableVsync();
        } else {
            // Until a whole interval has built up since this pass began.
            std::this_thread::sleep_until(
                last + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(stepper.secondsUntilDue(interval))));
        }
        now = Clock::now();
        stepper.beginPass(secondsBetween(last, now));
        last = now;
    }

    if (!options.screenshotPath.empty()) {
        // The picture of the last frame, drawn again without advancing anything.
        services.renderer.redrawNextFrame();
        services.renderer.beginFrame(view);
        if (Scene* scene = d->getRunningScene())
            scene->visit(services.renderer, AffineTransform::identity());
        services.renderer.endFrame();
        if (!saveScreenshotPng(options.screenshotPath)) return 1;
    }
    return 0;
}

}  // namespace

namespace {

void reportNoDisplay(const char* why) {
    logLine("cannot open a display (%s); run with --headless, or under xvfb-run", why);
}

}  // namespace

int runSdlApplication(Application& app, const SdlRunOptions& options) {
#if defined(__GLIBC__)
    // The threads started from here on (the driver's rasterisers, the picture decoders, the
    // font and audio loaders) share two heaps: with one each, every heap kept a megabyte or
    // so of what its thread had freed.
    mallopt(M_ARENA_MAX, kMallocArenas);
#endif
    routeSdlLogThroughEngine();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#if (defined(__linux__) || defined(__FreeBSD__)) && !defined(__ANDROID__)
    // Asked without a display server, the client libraries print noise of their own first.
    if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        reportNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
#endif
    // No timer subsystem: nothing here uses SDL's timers, and its thread, started before the
    // video, would make the C library lock every character the X input method reads from
    // its locale files (a few milliseconds before the first frame).
    // The display libraries SDL tries in turn say why they cannot connect on the standard
    // error for themselves (Wayland's "XDG_RUNTIME_DIR is invalid or not set"): without a
    // display the game says so in its one line; with one, what they said goes on as it was.
    StderrCapture initCapture;
    const bool initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    const std::vector<std::string> said = initCapture.finish();
    if (!initialised) {
        reportNoDisplay(SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to drawing off screen, which nobody would see: only
    // when asked for by name (SDL_VIDEODRIVER) is that a window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        reportNoDisplay("no X11 or Wayland server");
        SDL_Quit();
        return 1;
    }
    for (const std::string& line : said) std::fprintf(stderr, "%s\n", line.c_str());
    setProgramCacheDirectory(options.programCacheDirectory);
    int status = 0;
    {
        auto services = std::make_unique<Services>();
        // After SDL's start-up, which may fork: the fonts load while the window opens.
        services->text.startLoadingFonts();
        status = runLoop(app, options, *services);
        services->audio.end();
        services->renderer.releaseGl();
        // Nodes, textures and programs go while the window's context still exists.
        Director::getInstance()->reset();
    }
    setProgramCacheDirectory("");
    SDL_Quit();
    gRunClock = 0.0;
    return status;
}

double sdlRunClock() { return gRunClock; }

}  // namespace engine
