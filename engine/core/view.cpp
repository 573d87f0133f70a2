/*
 * Fits a design rectangle in points onto a frame in pixels. The setters store their input and
 * finish in updateScale, which derives the scales, the viewport and the game area together; the
 * visible-rectangle and pixel-to-point queries then compute from those results on demand. A new
 * input to the fit must therefore end in updateScale too.
 */
#include "engine/core/view.h"

#include <algorithm>

#include "engine/core/game_area.h"

namespace engine {

void View::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    frameGiven_ = true;
    // Until a design is given, it follows the frame through every resize, which keeps the scale at
    // 1.
    if (!designGiven_) designSize_ = frameSize_;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) return;
    designSize_ = Size(width, height);
    designGiven_ = true;
    policy_ = policy;
    if (!frameGiven_) frameSize_ = designSize_;
    updateScale();
}

void View::setFitsDesignAspect(bool on) {
    fitsAspect_ = on;
    updateScale();
}

bool View::isInGameArea(const Vec2& pixelTopLeft) const {
    return isInsideArea(gameArea_, frameSize_.height, pixelTopLeft);
}

void View::updateScale() {
    gameArea_ = Rect(0.f, 0.f, frameSize_.width, frameSize_.height);
    if (designSize_.width <= 0.f || designSize_.height <= 0.f) {
        scaleX_ = scaleY_ = 1.f;
        viewport_ = gameArea_;
        return;
    }
    if (fitsAspect_ && frameSize_.width > 0.f && frameSize_.height > 0.f) {
        // The area has the design's proportions to the pixel: the design fills it exactly
        // (the two scales differ by less than a pixel's worth).
        gameArea_ = fitDesignAspect(frameSize_, designSize_);
        scaleX_ = gameArea_.size.width / designSize_.width;
        scaleY_ = gameArea_.size.height / designSize_.height;
        viewport_ = gameArea_;
        return;
    }
    const float rx = frameSize_.width / designSize_.width;
    const float ry = frameSize_.height / designSize_.height;
    // A 1000 × 500 frame and a 500 × 500 design give ratios 2 and 1. NoBorder takes 2, so the
    // viewport is 1000 × 1000 at (0, -250); ShowAll takes 1, so it is 500 × 500 at (250, 0).
    const float s = policy_ == ResolutionPolicy::NoBorder ? std::max(rx, ry) : std::min(rx, ry);
    // An empty frame gives 0 here, and the queries divide by the scale.
    scaleX_ = scaleY_ = s > 0.f ? s : 1.f;
    const float w = designSize_.width * scaleX_;
    const float h = designSize_.height * scaleY_;
    viewport_ = Rect((frameSize_.width - w) * 0.5f, (frameSize_.height - h) * 0.5f, w, h);
}

Size View::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder || fitsAspect_) return designSize_;
    return Size(std::min(designSize_.width, frameSize_.width / scaleX_),
                std::min(designSize_.height, frameSize_.height / scaleY_));
}

Vec2 View::getVisibleOrigin() const {
    const Size v = getVisibleSize();
    return Vec2((designSize_.width - v.width) * 0.5f, (designSize_.height - v.height) * 0.5f);
}

Vec2 View::frameToDesign(const Vec2& pixelTopLeft) const {
    // The viewport is measured from the bottom, so y is flipped before its offset is taken off.
    const float yUp = frameSize_.height - pixelTopLeft.y;
    return Vec2((pixelTopLeft.x - viewport_.getMinX()) / scaleX_,
                (yUp - viewport_.getMinY()) / scaleY_);
}

}  // namespace engine
