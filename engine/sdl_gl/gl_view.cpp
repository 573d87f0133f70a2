/*
 * Opens the SDL window with its OpenGL context, keeps the frame size in step with it and paces the
 * presenting of frames. Creation picks a window size, tries pixel formats until one gives both a
 * window and a context, then checks the stencil and loads the GL functions before the view counts
 * as open. After that the frame size is read again at creation and after each successful
 * full-screen switch, which also marks the picture on screen as lost until the next swap. The swap
 * interval, the frame interval and the time of the last present are shared between the vsync
 * setting and the presenting, so that a skipped frame can take as long as a swapped one.
 */
#include "engine/sdl_gl/gl_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/game_area.h"
#include "engine/core/log.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/window_manager.h"

namespace engine {

namespace {

/// One try at a pixel format; the later one gives up what a virtual display may lack.
struct FormatTry {
    int alphaBits;
};

// SDL keeps these attributes globally and reads them when a window and its context are made, so
// this must run before each SDL_CreateWindow. The reset drops whatever an earlier try or other
// code had set.
void setContextAttributes(const GLContextAttrs& a, const FormatTry& f) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, f.alphaBits);
    // Nothing is depth-tested; clipping needs the stencil, one bit a level: never given up.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, GlRenderer::kMaxClipDepth);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#if defined(__ANDROID__) || defined(LL_GLES2)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
#endif
}

}  // namespace

// For a usable area of 1280 x 800 the height is 720 and the width 480, well under the limit of
// 1152. For 400 x 800 the width 480 exceeds 360, so the window becomes 360 x 540. The floor of 64
// x 96 has the same 2:3 shape and equals the minimum size that create gives the window.
Size SdlGlView::defaultWindowSize(const Rect& usable) {
    float h = std::floor(usable.size.height * 0.9f);
    float w = std::floor(h * 2.f / 3.f);
    const float maxW = std::floor(usable.size.width * 0.9f);
    if (w > maxW) {
        w = maxW;
        h = std::floor(w * 3.f / 2.f);
    }
    return Size(std::max(w, 64.f), std::max(h, 96.f));
}

std::unique_ptr<SdlGlView> SdlGlView::create(const std::string& title,
                                             const SdlWindowOptions& options) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        logLine("cannot open a window: video is not initialised");
        return nullptr;
    }
    int w = options.width;
    int h = options.height;
    SDL_Rect usable{0, 0, 0, 0};
    // The full display bounds serve when the usable ones cannot be had; the flag is false only
    // when both queries fail.
    const bool knowsUsable =
        SDL_GetDisplayUsableBounds(0, &usable) == 0 || SDL_GetDisplayBounds(0, &usable) == 0;
    // One missing side is enough to drop both: 800 x 0 takes the default size, not a width of 800.
    if (w <= 0 || h <= 0) {
        if (!knowsUsable) usable = SDL_Rect{0, 0, 1280, 800};
        const Size s =
            defaultWindowSize(Rect(static_cast<float>(usable.x), static_cast<float>(usable.y),
                                   static_cast<float>(usable.w), static_cast<float>(usable.h)));
        w = static_cast<int>(s.width);
        h = static_cast<int>(s.height);
    } else if (knowsUsable) {
        const Size fitted =
            fitWithin(Size(static_cast<float>(w), static_cast<float>(h)),
                      Size(static_cast<float>(usable.w), static_cast<float>(usable.h)));
        if (fitted.width < static_cast<float>(w) || fitted.height < static_cast<float>(h)) {
            logLine("a window of %d x %d does not fit the screen's %d x %d: reduced to %d x %d", w,
                    h, usable.w, usable.h, static_cast<int>(fitted.width),
                    static_cast<int>(fitted.height));
            w = static_cast<int>(fitted.width);
            h = static_cast<int>(fitted.height);
        }
    }
    // Full screen comes once the window is there (see setFullscreen).
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

    const GLContextAttrs& attrs = Application::getGLContextAttrs();
    // Only the alpha bits differ between the tries. The window is made anew for each, because its
    // pixel format is settled when it is created.
    const FormatTry tries[] = {{attrs.alphaBits}, {0}};
    auto view = std::unique_ptr<SdlGlView>(new SdlGlView());
    std::string lastError;
    for (const FormatTry& f : tries) {
        setContextAttributes(attrs, f);
        view->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!view->window_) {
            // Copied at once, since later SDL calls may overwrite the error text.
            lastError = SDL_GetError();
            continue;
        }
        view->context_ = SDL_GL_CreateContext(view->window_);
        if (view->context_) break;
        lastError = SDL_GetError();
        SDL_DestroyWindow(view->window_);
        view->window_ = nullptr;
    }
    if (!view->context_) {
        logLine("cannot open an OpenGL window: %s", lastError.c_str());
        return nullptr;
    }
    SDL_GL_MakeCurrent(view->window_, view->context_);
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    // What was asked for is not always what the driver gives, so the real stencil size is read
    // back. The pointers are cleared after the deletion because the view's destructor still runs
    // on return and would otherwise free both again.
    if (stencil < 1 || !gl::loadFunctions()) {
        if (stencil < 1) logLine("the OpenGL context has no stencil buffer");
        SDL_GL_DeleteContext(view->context_);
        SDL_DestroyWindow(view->window_);
        view->context_ = nullptr;
        view->window_ = nullptr;
        return nullptr;
    }
    view->contextId_ = gl::registerContext();
    SDL_SetWindowMinimumSize(view->window_, 64, 96);
    view->open_ = true;
    view->title_ = title;
    view->setFitsDesignAspect(options.fitsDesignAspect);
    // Matches the initial swapInterval_ of 0. setFrameInterval skips the SDL call when the
    // interval it wants is already recorded, so the driver's own default must not linger here.
    SDL_GL_SetSwapInterval(0);
    view->refreshFrameSize();
    if (options.fullscreen) view->setFullscreen(true);
    return view;
}

// Also runs for a view that create gave up on, hence the null checks. The context is released from
// the thread before it is deleted, and goes before its window.
SdlGlView::~SdlGlView() {
    gl::unregisterContext(contextId_);
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
}

void SdlGlView::setTitle(const std::string& title) {
    View::setTitle(title);
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// Window and context live on until the destructor.
void SdlGlView::end() {
    open_ = false;
    if (window_) SDL_HideWindow(window_);
}

void SdlGlView::makeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

void SdlGlView::swapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
    pictureLost_ = false;
    lastPresent_ = std::chrono::steady_clock::now();
}

void SdlGlView::presentFrame(bool drawn) {
    if (drawn) {
        swapBuffers();
        return;
    }
    if (swapInterval_ <= 0 || frameInterval_ <= 0.0) return;  // the loop sleeps itself
    const auto due = lastPresent_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(frameInterval_));
    const auto now = std::chrono::steady_clock::now();
    if (due > now) std::this_thread::sleep_until(due);
    // Counting from the due time keeps an oversleep from adding up over frames. With a 10 ms
    // interval, a frame 4 ms after the last present sleeps 6 ms and records 10; one arriving at 13
    // ms does not sleep and records 13, so lost time is not caught up in a burst.
    lastPresent_ = due > now ? due : now;
}

void SdlGlView::refreshFrameSize() {
    if (!window_) return;
    int pw = 0;
    int ph = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    if (pw <= 0 || ph <= 0) return;  // minimised: keep the last real size
    setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
    pictureLost_ = true;
}

Size SdlGlView::getWindowSize() const {
    if (!window_) return frameSize_;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

// Leaving full screen follows coveringByHand_, not a new look for a window manager, so it undoes
// whichever way was used to enter.
void SdlGlView::setFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == fullscreen_) return;
    if (fullscreen && !hasWindowManager(window_)) {
        // Nobody would answer SDL's request: cover the display with the window itself.
        SDL_Rect display{0, 0, 0, 0};
        const int index = SDL_GetWindowDisplayIndex(window_);
        if (SDL_GetDisplayBounds(index >= 0 ? index : 0, &display) != 0 || display.w <= 0 ||
            display.h <= 0) {
            logLine("cannot switch full screen: %s", SDL_GetError());
            return;
        }
        // Place and size must be saved before the border goes and the window is moved, or there
        // would be nothing to return to.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        coveringByHand_ = true;
    } else if (!fullscreen && coveringByHand_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        coveringByHand_ = false;
    } else if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
               0) {
        logLine("cannot switch full screen: %s", SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    refreshFrameSize();
}

void SdlGlView::setFrameInterval(double seconds) {
    if (!window_ || seconds <= 0.0 || seconds == frameInterval_) return;
    frameInterval_ = seconds;
    int wanted = 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (vsyncAllowed_ && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
        mode.refresh_rate > 0) {
        const double refreshes = seconds * mode.refresh_rate;
        const double n = std::round(refreshes);
        // Accepts one to four refreshes a frame, within 2 %. At 1/60 s, 120 Hz gives 2 and 59 Hz
        // gives about 0.983, taken as 1; 144 Hz gives 2.4, so vsync stays off.
        if (n >= 1.0 && n <= 4.0 && std::abs(refreshes - n) < 0.02 * n)
            wanted = static_cast<int>(n);
    }
    if (wanted == swapInterval_) return;
    // A refused interval falls back to no vsync, and recording 0 stops presentFrame from sleeping
    // in place of a swap.
    if (SDL_GL_SetSwapInterval(wanted) != 0) {
        SDL_GL_SetSwapInterval(0);
        wanted = 0;
    }
    swapInterval_ = wanted;
}

// Nothing here sets vsyncAllowed_ again, so later calls of setFrameInterval still store the
// interval but want no vsync.
void SdlGlView::disableVsync() {
    vsyncAllowed_ = false;
    if (swapInterval_ != 0) SDL_GL_SetSwapInterval(0);
    swapInterval_ = 0;
}

}  // namespace engine
