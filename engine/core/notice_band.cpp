/*
 * Builds a timed text band and runs its whole life from the frame clock. Creation fits the label
 * and the band to each other and schedules updates; each update then adds the frame's time,
 * derives the opacity from the time left and at the end detaches the node. Opacity cascades from
 * layer to label, so fading the layer fades both.
 */
#include "engine/core/notice_band.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/label.h"

namespace engine {

namespace {
constexpr const char* kFont = "Arial";
constexpr double kTimeEpsilon = 1e-6;  // a frame clock that sums 1/60 s lands a hair short
constexpr std::uint8_t kBandOpacity = 220;
/// The smallest the text may be drawn to fit, as a fraction of its size.
constexpr float kSmallestText = 0.5f;
}  // namespace

// The result is autoreleased: a caller must give it a parent or retain it to keep it.
NoticeBand* NoticeBand::create(const std::string& text, float seconds) {
    auto* notice = new NoticeBand();
    if (!notice->initialize(text, seconds)) {
        notice->release();
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

bool NoticeBand::initialize(const std::string& text, float seconds) {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    baseOpacity_ = kBandOpacity;
    if (!initWithColor(Color4B(30, 30, 30, baseOpacity_), visible.width,
                       visible.height * kLineBand)) {
        return false;
    }
    setAnchorPoint(Vec2(0.f, 0.f));
    setPosition(origin.x, origin.y + visible.height * kBottom);
    setCascadeOpacityEnabled(true);
    text_ = text;
    // A negative, infinite or NaN time becomes 0, so such a notice goes at its first update.
    seconds_ = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;

    const float room = visible.height * (kTop - kBottom);
    const float margin = visible.height * kLineBand * 0.4f;
    float fontSize = visible.height * kFontScale;
    Label* label = nullptr;
    // A text of several lines (a long address) gets a taller band, up to the room there is;
    // past that it is drawn smaller.
    for (float scale = 1.f; scale >= kSmallestText - 1e-3f; scale -= 0.1f) {
        // Height 0 leaves the label free to wrap and grow, so its measured height decides whether
        // another, smaller try is needed.
        label = Label::createWithSystemFont(text, kFont, fontSize * scale,
                                            Size(visible.width * 0.9f, 0.f), TextHAlignment::Center,
                                            TextVAlignment::Center);
        if (!label || label->getContentSize().height + margin <= room) break;
    }
    if (label) {
        label->setTextColor(Color4B(Color3B::WHITE, 255));
        // With a visible height of 1000, room is 200 and margin 32: a label 100 high grows the
        // band from 80 to 132.
        const float needed = std::min(room, label->getContentSize().height + margin);
        if (needed > getContentSize().height) setContentSize(Size(visible.width, needed));
        const Size band = getContentSize();
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(band.width * 0.5f, band.height * 0.5f);
        label->setCascadeOpacityEnabled(true);
        addChild(label);
    }
    scheduleUpdate();
    return true;
}

void NoticeBand::update(float dt) {
    if (std::isfinite(dt) && dt > 0.f) elapsed_ += dt;
    const double left = seconds_ - elapsed_;
    if (left <= kTimeEpsilon) {
        // Leaving the parent may destroy this object, so no member is touched afterwards.
        removeFromParent();
        return;
    }
    // With 0.1 s left, fade is 0.25 and the opacity 55.
    const double fade = std::clamp(left / kFadeSeconds, 0.0, 1.0);
    setOpacity(static_cast<std::uint8_t>(std::lround(baseOpacity_ * fade)));
}

}  // namespace engine
