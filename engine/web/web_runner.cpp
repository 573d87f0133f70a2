#include "engine/web/web_runner.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/frame_stepper.h"
#include "engine/core/log.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/sdl_gl/mixer_audio_engine.h"
#include "engine/sdl_gl/sdl_input.h"
#include "engine/sdl_gl/sdl_log_route.h"
#include "engine/text/ttf_text_rasterizer.h"
#include "engine/web/web_device.h"

namespace engine {

namespace {

/// performance.now() counts milliseconds.
constexpr double kMillisecondsPerSecond = 1000.0;

/// Everything the run installs on the director, alive as long as the page.
struct WebRun {
    Application* app = nullptr;
    const WebRunOptions* options = nullptr;
    GlRenderer renderer;
    GlTextureFactory textures;
    TtfTextRasterizer text;
    MixerAudioEngine audio;
    WebDevice device;
    std::unique_ptr<SdlInput> input;
    std::unique_ptr<InputScriptPlayer> script;
    FrameStepper stepper;
    SdlGlView* view = nullptr;
    double clock = 0.0;         // seconds: the run's clock
    double lastFrame = 0.0;     // milliseconds (performance.now) of the last frame
    double hiddenSince = -1.0;  // milliseconds, while the tab is hidden
    bool presentedOnce = false;
    bool stopped = false;
};

WebRun* gRun = nullptr;

/// Frames drawn and presented since the page started (what the page's test counts).
unsigned gPresents = 0;

bool coarsePointer() {
    return EM_ASM_INT({ return matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
}

/// The canvas's size in CSS pixels is the viewport's; SDL keeps its drawing buffer at the
/// device's pixels (SDL_WINDOW_ALLOW_HIGHDPI) and sends a resize event, which re-reads the
/// frame size (SdlInput). Called at the start and on every resize and turn.
void fitCanvasToViewport(WebRun& run) {
    const int viewportW = EM_ASM_INT({ return window.innerWidth; });
    const int viewportH = EM_ASM_INT({ return window.innerHeight; });
    if (run.view && run.view->getWindow()) {
        run.view->setFitsDesignAspect(
            !webFillsWithoutBorders(viewportW, viewportH, coarsePointer()));
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(run.view->getWindow(), &w, &h);
        if (w != viewportW || h != viewportH)
            SDL_SetWindowSize(run.view->getWindow(), viewportW, viewportH);
        run.view->refreshFrameSize();
    }
}

void stop(WebRun& run, int status) {
    if (run.stopped) return;
    run.stopped = true;
    emscripten_cancel_main_loop();
    run.audio.end();
    if (run.options->ended) run.options->ended(status);
}

/// The trip to the background and back, handled when the page says so (no animation frame
/// comes while the tab is hidden, so the loop would hear of it only on coming back).
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    WebRun* run = gRun;
    if (!run || run->stopped) return EM_FALSE;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    const double now = emscripten_get_now();
    if (e->hidden) {
        run->hiddenSince = now;
        event.window.event = SDL_WINDOWEVENT_HIDDEN;
        run->input->handleEvent(event);
    } else {
        if (run->hiddenSince >= 0.0) {
            // The clock goes on by the whole intervals the game was away, as on the desktop.
            const double interval = Director::getInstance()->getAnimationInterval();
            const double away = (now - run->hiddenSince) / kMillisecondsPerSecond;
            if (interval > 0.0) run->clock += std::floor(away / interval) * interval;
        }
        run->hiddenSince = -1.0;
        event.window.event = SDL_WINDOWEVENT_SHOWN;
        run->input->handleEvent(event);
        run->lastFrame = now;  // no catching up on the time away
    }
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (gRun && !gRun->stopped) fitCanvasToViewport(*gRun);
    return EM_FALSE;
}

void pollEvents(WebRun& run) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The page's visibility is handled as it happens (onVisibility), not SDL's word of it.
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
             e.window.event == SDL_WINDOWEVENT_RESTORED))
            continue;
        run.input->handleEvent(e);
    }
}

void frame(void*) {
    WebRun& run = *gRun;
    if (run.stopped) return;
    Director* d = Director::getInstance();
    const double now = emscripten_get_now();
    run.stepper.beginPass((now - run.lastFrame) / kMillisecondsPerSecond);
    run.lastFrame = now;

    pollEvents(run);
    if (d->isEnding()) return stop(run, 0);

    int steps = 0;
    while (run.stepper.nextStep(d->getAnimationInterval(), d->isAnimating())) {
        run.script->playUntil(run.clock, run.app);
        const double interval = d->getAnimationInterval();
        run.clock += interval;
        if (!d->isAnimating()) continue;
        d->stepFrame(static_cast<float>(interval));
        ++steps;
        if (d->isEnding()) return stop(run, 0);
    }
    if (d->isAnimating() && steps > 0) {
        run.renderer.beginFrame(run.view);
        d->drawScene();
        run.renderer.endFrame();
        const bool drawn = run.renderer.drewLastFrame();
        run.view->presentFrame(drawn);
        if (drawn) ++gPresents;
        if (!run.presentedOnce) {
            run.presentedOnce = true;
            if (run.options->firstFramePresented) run.options->firstFramePresented();
        }
    }
}

}  // namespace

bool webFillsWithoutBorders(double width, double height, bool coarse) {
    return coarse && height > width;
}

int startWebApplication(Application& app, const WebRunOptions& options) {
    routeSdlLogThroughEngine();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logLine("cannot start the page's video: %s", SDL_GetError());
        if (options.ended) options.ended(1);
        return 1;
    }
    auto* run = new WebRun();  // lives as long as the page
    gRun = run;
    run->app = &app;
    run->options = &options;
    run->text.startLoadingFonts();

    // The loop is set up first and started once the canvas is there: SDL's swap interval
    // asks for a loop's timing while the canvas opens.
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    emscripten_pause_main_loop();

    Director* d = Director::getInstance();
    SdlWindowOptions windowOptions;
    windowOptions.width = EM_ASM_INT({ return window.innerWidth; });
    windowOptions.height = EM_ASM_INT({ return window.innerHeight; });
    windowOptions.fitsDesignAspect =
        !webFillsWithoutBorders(windowOptions.width, windowOptions.height, coarsePointer());
    d->setViewFactory([windowOptions](const std::string& title) -> std::unique_ptr<View> {
        return SdlGlView::create(title, windowOptions);
    });
    d->setRenderer(&run->renderer);
    run->renderer.setSkipsUnchangedFrames(true);
    d->setTextureFactory(&run->textures);
    d->setTextRasterizer(&run->text);
    d->setAudioEngine(&run->audio);
    d->setDevice(&run->device);

    app.initGLContextAttrs();
    bool launched = app.applicationDidFinishLaunching();
    if (launched && !d->getView()) d->createView("");
    run->view = launched ? dynamic_cast<SdlGlView*>(d->getView()) : nullptr;
    if (!run->view) {
        if (launched) logLine("no WebGL canvas could be opened");
        stop(*run, 1);
        return 1;
    }
    run->input = std::make_unique<SdlInput>(&app);
    run->script = std::make_unique<InputScriptPlayer>(options.input);
    fitCanvasToViewport(*run);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_orientationchange_callback(
        nullptr, EM_FALSE, [](int, const EmscriptenOrientationChangeEvent*, void*) -> EM_BOOL {
            if (gRun && !gRun->stopped) fitCanvasToViewport(*gRun);
            return EM_FALSE;
        });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);

    // The first step runs at the first animation frame.
    run->stepper.beginPass(d->getAnimationInterval());
    run->lastFrame = emscripten_get_now();
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_resume_main_loop();
    return 0;
}

double webRunClock() { return gRun ? gRun->clock : 0.0; }

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE unsigned ll_web_presents() { return engine::gPresents; }

extern "C" EMSCRIPTEN_KEEPALIVE double ll_web_clock() { return engine::webRunClock(); }
