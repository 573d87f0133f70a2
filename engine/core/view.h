#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

/// How the design resolution is fitted to the frame.
enum class ResolutionPolicy {
    /// Scaled by the larger of the two frame/design ratios: fills the frame without borders,
    /// keeps the aspect ratio, crops what overflows.
    NoBorder,
    /// Scaled by the smaller ratio: everything visible, bars where the aspects differ.
    ShowAll,
};

/// Pixel format of the display context, in bits per channel.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

/// The display: the frame (in device pixels) and how design points map onto it.
/// Backends derive from it to own a window (or nothing, in headless mode).
///
/// There is no default size: until the game sets a design resolution, the design is the
/// frame itself (one point a pixel); until a backend sets a frame size, the frame is the
/// design at one pixel a point (a pretend screen). With neither, everything is 0 × 0 and
/// nothing is visible.
class View {
  public:
    virtual ~View() = default;

    /// Sets the frame size in pixels (backends call it on creation and on every resize).
    void setFrameSize(float width, float height);
    [[nodiscard]] const Size& getFrameSize() const { return frameSize_; }
    /// Sets the design resolution in points and how it is fitted; a width or height of 0 or
    /// less is ignored.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    [[nodiscard]] const Size& getDesignResolutionSize() const { return designSize_; }
    [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// Pixels per design point.
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }
    /// Where the design rectangle lands on the frame, in pixels (may exceed the frame).
    [[nodiscard]] const Rect& getViewportRect() const { return viewport_; }
    /// The part of the design rectangle that is on screen, in design points.
    [[nodiscard]] Size getVisibleSize() const;
    [[nodiscard]] Vec2 getVisibleOrigin() const;
    /// Frame pixel (origin top left, as windows report them) to design point (origin bottom
    /// left).
    [[nodiscard]] Vec2 frameToDesign(const Vec2& pixelTopLeft) const;

    /// On (a desktop window of any shape): the design is fitted to the game area, the largest
    /// rectangle of the frame in the design's proportions (`fitDesignAspect`), so every design
    /// point is on screen and the rest of the frame is bars; the visible rectangle is then
    /// the whole design. Off (the default, as on a phone): the game area is the whole frame
    /// and the policy fits the design to it. A frame of exactly the design's proportions is
    /// drawn the same either way.
    void setFitsDesignAspect(bool on);
    [[nodiscard]] bool fitsDesignAspect() const { return fitsAspect_; }
    /// The part of the frame the game draws on, in pixels (origin bottom left); nothing is
    /// drawn outside it.
    [[nodiscard]] const Rect& getGameArea() const { return gameArea_; }
    /// Whether a frame pixel (origin top left) is in the game area, not on a bar.
    [[nodiscard]] bool isInGameArea(const Vec2& pixelTopLeft) const;
    /// The colour of the frame under everything drawn, so of the bars around the game area
    /// (opaque black until set).
    void setClearColor(const Color3B& colour) { clearColor_ = colour; }
    [[nodiscard]] const Color3B& getClearColor() const { return clearColor_; }

    virtual void setTitle(const std::string& title) { title_ = title; }
    [[nodiscard]] const std::string& getTitle() const { return title_; }
    /// False once the window was closed (or could not be opened).
    [[nodiscard]] virtual bool isOpen() const { return true; }
    /// Closes the window; the frame loop then ends.
    virtual void end() {}

  protected:
    void updateScale();

    Size frameSize_;
    Size designSize_;
    bool frameGiven_ = false;
    bool designGiven_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    Rect viewport_;
    bool fitsAspect_ = false;
    Rect gameArea_;
    Color3B clearColor_{0, 0, 0};
    std::string title_;
};

}  // namespace engine
