#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/view.h"

struct SDL_Window;

namespace engine {

/// How the window opens.
struct SdlWindowOptions {
    /// Window size in screen coordinates; 0 × 0 fits the usable display at the 2:3
    /// portrait aspect (`defaultWindowSize`). A size larger than the display's usable area
    /// is reduced to fit it, in the same proportions, with one line on stderr.
    int width = 0;
    int height = 0;
    /// Starts as a borderless window covering the display (F11 toggles).
    bool fullscreen = false;
    /// The design fills the largest rectangle of the window in its proportions, with bars
    /// around it (View::setFitsDesignAspect): on by default on the desktop, where a window
    /// takes any shape; off on a phone, whose screen the design fills without borders.
#if defined(__ANDROID__)
    bool fitsDesignAspect = false;
#else
    bool fitsDesignAspect = true;
#endif
};

/// The desktop display: an SDL2 window with an OpenGL 2.1 context (GL ES 2.0 on phones) with
/// the colour bits of `Application::getGLContextAttrs`, no depth buffer (nothing the engine
/// draws is depth-tested) and a stencil of one bit per clipping level the renderer opens
/// (GlRenderer::kMaxClipDepth), whatever the attributes say of those. The frame size is the
/// drawable size in pixels, so high-DPI screens draw at their full resolution; the design
/// resolution's policy and the visible rectangle follow every resize.
///
/// SDL's video subsystem must be initialised first. One window is open at a time.
class SdlGlView : public View {
  public:
    /// Opens the window and makes its context current; none (with one line on stderr) when
    /// no window or context with a stencil buffer can be made.
    static std::unique_ptr<SdlGlView> create(const std::string& title,
                                             const SdlWindowOptions& options = {});
    ~SdlGlView() override;
    SdlGlView(const SdlGlView&) = delete;
    SdlGlView& operator=(const SdlGlView&) = delete;

    /// The portrait window that fits a display whose usable area is `usable` (screen
    /// coordinates): 90 % of its height at width:height = 2:3, narrowed to 90 % of the width
    /// on a display too narrow for that.
    static Size defaultWindowSize(const Rect& usable);

    void setTitle(const std::string& title) override;
    [[nodiscard]] bool isOpen() const override { return open_; }
    /// Hides the window; the frame loop then ends. The window goes away with the view.
    void end() override;

    [[nodiscard]] SDL_Window* getWindow() const { return window_; }
    /// Makes the window's context the current one again (after another window's, say).
    void makeCurrent();
    /// Presents the frame just drawn.
    void swapBuffers();
    /// Presents the frame when the renderer `drawn` it; a frame it left undrawn (it was the
    /// picture on screen already) is not swapped, and under vsync the wait the swap would
    /// have made is slept instead, so the loop keeps its pace.
    void presentFrame(bool drawn);
    /// Whether the window may no longer show the last frame presented (uncovered, resized,
    /// shown again), so the next one must be drawn whatever it holds; a swap clears it.
    [[nodiscard]] bool isPictureLost() const { return pictureLost_; }
    void notePictureLost() { pictureLost_ = true; }
    /// Re-reads the drawable size after the window changed size or display.
    void refreshFrameSize();
    /// The window's size in screen coordinates (what mouse positions are measured in).
    [[nodiscard]] Size getWindowSize() const;

    /// Goes full screen (covering the display the window is on) or back to the window as it
    /// was; the frame size is read again at once, from the size the window really has. With
    /// a window manager that is SDL's desktop full screen; without one (a bare X server),
    /// which would answer no such request, the window itself goes borderless over the
    /// display, and comes back to its place and size. A failure leaves the window as it is,
    /// with one line on stderr.
    void setFullscreen(bool fullscreen);
    [[nodiscard]] bool isFullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }

    /// Uses vsync when a whole number of display refreshes lasts `seconds` (1/60 s on a
    /// 60 Hz or 120 Hz display), and no vsync otherwise.
    void setFrameInterval(double seconds);
    /// True while buffer swaps wait for the display at the frame interval.
    [[nodiscard]] bool isVsyncPacing() const { return swapInterval_ > 0; }
    /// Turns vsync off for good (swaps that do not wait, e.g. on a virtual display).
    void disableVsync();

  private:
    SdlGlView() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::uint64_t contextId_ = 0;
    bool open_ = false;
    bool fullscreen_ = false;
    bool coveringByHand_ = false;  // full screen as a borderless window over the display
    int windowedX_ = 0;            // where that window was before, screen coordinates
    int windowedY_ = 0;
    int windowedW_ = 0;
    int windowedH_ = 0;
    bool vsyncAllowed_ = true;
    int swapInterval_ = 0;
    double frameInterval_ = 0.0;
    bool pictureLost_ = true;
    std::chrono::steady_clock::time_point lastPresent_;
};

}  // namespace engine
