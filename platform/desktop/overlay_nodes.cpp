/*
 * Builds the two full-screen panels the desktop puts over the running scene: a count-down that
 * ends by itself and a list the player closes. Each `create` makes the object, lets `initialize`
 * lay out its labels and input listeners, and gives null if that fails; putting the panel into a
 * scene is a separate step, which `addToRunningScene` can do. The count-down is driven by
 * `update`, which adds up frame time, redraws through `refresh` and reports the end once. The list
 * stands still until a lifted finger or a key release reaches `close`.
 */
#include "platform/desktop/overlay_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/label.h"
#include "platform/desktop/overlay_texts.h"

namespace desktop {
namespace {

constexpr const char* kFont = "Arial";
constexpr double kTimeEpsilon = 1e-6;  // a frame clock that sums 1/60 s lands a hair short

// Null when the engine makes no label; each caller then leaves that text out and builds the rest
// of its panel.
engine::Label* makeLabel(const std::string& text, float fontSize, float width,
                         engine::TextHAlignment align, const engine::Color3B& color) {
    engine::Label* label = engine::Label::createWithSystemFont(
        text, kFont, fontSize, engine::Size(width, 0.f), align, engine::TextVAlignment::Center);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(color, 255));
    return label;
}

/// Full-screen set-up shared by the overlays: the visible area, anchored at its corner.
void coverVisibleArea(engine::Node* node) {
    engine::Director* director = engine::Director::getInstance();
    node->setAnchorPoint(engine::Vec2(0.f, 0.f));
    node->setContentSize(director->getVisibleSize());
    node->setPosition(director->getVisibleOrigin());
}

/// A touch listener that takes every touch; `ended` runs when the finger lifts.
void swallowTouches(engine::Node* node, std::function<void()> ended) {
    auto* touches = engine::EventListenerTouchOneByOne::create();
    if (!touches) return;
    touches->swallowTouches = true;
    touches->onTouchBegan = [](engine::Touch*) { return true; };
    touches->onTouchMoved = [](engine::Touch*) {};
    // `ended` may be empty, as it is for the advertisement: the touch is then taken and nothing
    // follows.
    touches->onTouchEnded = [ended = std::move(ended)](engine::Touch*) {
        if (ended) ended();
    };
    // A cancelled touch does not run `ended`, so it cannot close a list.
    touches->onTouchCancelled = [](engine::Touch*) {};
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
        touches, node);
}

/// A keyboard listener that takes every key; `back` runs when the back key is released.
void swallowKeys(engine::Node* node, std::function<void()> back) {
    auto* keys = engine::EventListenerKeyboard::create();
    if (!keys) return;
    keys->swallowKeys = true;
    keys->onKeyPressed = [](engine::KeyCode) {};
    keys->onKeyReleased = [back = std::move(back)](engine::KeyCode key) {
        // Enter (a pad's south button) closes what the back key closes.
        if ((key == engine::KeyCode::BACK || key == engine::KeyCode::ENTER) && back) back();
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
        keys, node);
}

}  // namespace

bool addToRunningScene(engine::Node* node, int z) {
    // On false the node has gained no parent, so keeping or dropping it stays with the caller.
    if (!node) return false;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    scene->addChild(node, z);
    return true;
}

// ----- AdvertisementOverlay -----

AdvertisementOverlay* AdvertisementOverlay::create(float seconds, std::function<void()> finished) {
    auto* overlay = new AdvertisementOverlay();
    if (!overlay->initialize(seconds, std::move(finished))) {
        overlay->release();
        return nullptr;
    }
    // The caller gets an autoreleased object and has to add it to a scene or hold a reference for
    // it to last.
    overlay->autorelease();
    return overlay;
}

std::string AdvertisementOverlay::countdownText(double remaining) {
    // Taking the epsilon off before rounding up hides clock error: 3.0000005 s left shows 3, where
    // a plain round-up would show 4, while 3.2 still shows 4. The lower bound keeps a negative
    // input at 0.
    const long whole = std::max(0L, static_cast<long>(std::ceil(remaining - kTimeEpsilon)));
    std::string text = overlayTexts().rewardCountdown;
    constexpr std::string_view kSeconds = "{seconds}";
    // Only the first placeholder is filled in; a second one would be shown as written.
    if (const std::size_t at = text.find(kSeconds); at != std::string::npos)
        text.replace(at, kSeconds.size(), std::to_string(whole));
    return text;
}

bool AdvertisementOverlay::initialize(float seconds, std::function<void()> finished) {
    if (!initWithColor(engine::Color4B(16, 18, 26, 240), 0.f, 0.f)) return false;
    // Has to come before the layout: the layer is created with no size, and the sizes and
    // positions below are fractions of the one set here.
    coverVisibleArea(this);
    // A negative or non-finite length becomes 0. Such a panel finishes on its first `update`, not
    // inside `create`, so the caller has the object before the call-back runs.
    seconds_ = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
    onFinished_ = std::move(finished);

    const engine::Size size = getContentSize();
    countdown_ = makeLabel(countdownText(seconds_), size.height * 0.032f, size.width * 0.9f,
                           engine::TextHAlignment::Center, engine::Color3B{235, 235, 235});
    if (countdown_) {
        countdown_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        countdown_->setPosition(size.width * 0.5f, size.height * 0.55f);
        addChild(countdown_);
    }
    if (engine::Label* note = makeLabel(
            "A stand-in for the rewarded video on the desktop", size.height * 0.02f,
            size.width * 0.9f, engine::TextHAlignment::Center, engine::Color3B{150, 150, 150})) {
        note->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        note->setPosition(size.width * 0.5f, size.height * 0.47f);
        addChild(note);
    }
    barWidth_ = size.width * 0.6f;
    bar_ = engine::LayerColor::create(engine::Color4B(240, 185, 49, 255), barWidth_,
                                      size.height * 0.008f);
    if (bar_) {
        bar_->setPosition(size.width * 0.2f, size.height * 0.41f);
        addChild(bar_);
    }
    swallowTouches(this, nullptr);  // the video cannot be tapped away
    swallowKeys(this, nullptr);     // nor can the back key reach the game under it
    scheduleUpdate();
    refresh();
    return true;
}

double AdvertisementOverlay::getRemaining() const { return std::max(0.0, seconds_ - elapsed_); }

const std::string& AdvertisementOverlay::getText() const {
    // Static because a reference is returned: the empty fallback must outlive the call.
    static const std::string none;
    return countdown_ ? countdown_->getString() : none;
}

void AdvertisementOverlay::refresh() {
    if (countdown_) countdown_->setString(countdownText(getRemaining()));
    if (bar_) {
        // With 5 s in all and 2 s gone, 3 / 5 scales the bar to 0.6 of its width. A length of 0
        // gives an empty bar instead of a division by zero.
        const double left = seconds_ > 0.0 ? getRemaining() / seconds_ : 0.0;
        bar_->setScaleX(static_cast<float>(left));
    }
}

void AdvertisementOverlay::update(float dt) {
    if (finished_) return;
    // A NaN added here would stay in the sum and make the test below fail to return, ending the
    // count-down at once; a negative step would lengthen it.
    if (std::isfinite(dt) && dt > 0.f) elapsed_ += dt;
    refresh();
    // The same tolerance as in the text: a sum of 4.9999999 counts as 5 s, so the end does not
    // slip by a frame.
    if (elapsed_ + kTimeEpsilon < seconds_) return;
    // The state is settled before the call-back, which is moved into a local and run last: it may
    // let go of this overlay, since no member is touched afterwards.
    finished_ = true;
    unscheduleUpdate();
    if (auto callback = std::move(onFinished_)) callback();
}

// ----- ListOverlay -----

ListOverlay* ListOverlay::create(const std::string& title, const std::vector<Line>& lines,
                                 std::function<void()> closed) {
    auto* overlay = new ListOverlay();
    if (!overlay->initialize(title, lines, std::move(closed))) {
        overlay->release();
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool ListOverlay::initialize(const std::string& title, const std::vector<Line>& lines,
                             std::function<void()> closed) {
    if (!initWithColor(engine::Color4B(20, 22, 28, 235), 0.f, 0.f)) return false;
    coverVisibleArea(this);
    title_ = title;
    lines_ = lines;
    onClosed_ = std::move(closed);

    const engine::Size size = getContentSize();
    if (engine::Label* heading =
            makeLabel(title, size.height * 0.045f, size.width * 0.9f,
                      engine::TextHAlignment::Center, engine::Color3B{235, 235, 235})) {
        heading->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        heading->setPosition(size.width * 0.5f, size.height * 0.9f);
        addChild(heading);
    }
    // The lines share the band between the title and the hint; they shrink when many.
    const float top = size.height * 0.83f;
    const float bottom = size.height * 0.12f;
    // A line takes 4% of the height while the band (71%) has room, which is up to 17 lines; 20
    // lines get 3.55% each. An empty list skips the division.
    const float step = lines.empty() ? 0.f
                                     : std::min(size.height * 0.04f,
                                                (top - bottom) / static_cast<float>(lines.size()));
    float y = top;
    for (const Line& line : lines) {
        const float fontSize = step * (line.heading ? 0.8f : 0.7f);
        engine::Label* label = makeLabel(line.text, fontSize, size.width * 0.8f,
                                         engine::TextHAlignment::Left, line.color);
        if (label) {
            label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
            // `y` is the top edge of the line's slot and the label is anchored at its vertical
            // middle, hence the half step down. Entries start further right than headings.
            label->setPosition(size.width * (line.heading ? 0.1f : 0.14f), y - step * 0.5f);
            addChild(label);
        }
        y -= step;
    }
    if (engine::Label* hint =
            makeLabel(overlayTexts().closeHint, size.height * 0.022f, size.width * 0.9f,
                      engine::TextHAlignment::Center, engine::Color3B{150, 150, 150})) {
        hint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        hint->setPosition(size.width * 0.5f, size.height * 0.06f);
        addChild(hint);
    }

    swallowTouches(this, [this] { close(); });
    swallowKeys(this, [this] { close(); });  // the back key closes the list, not what is below
    return true;
}

void ListOverlay::close() {
    // Makes a repeated call harmless, for instance one made from within the close call-back.
    if (closed_) return;
    closed_ = true;
    // The scene may hold the last reference, so removal could destroy this object while
    // `onClosed_` is still to be read; `keep` holds it until the method returns.
    engine::RefPtr<ListOverlay> keep(this);
    removeFromParent();
    // Runs after the removal, so the call-back finds the list already off the scene and can put up
    // another.
    if (auto callback = std::move(onClosed_)) callback();
}

}  // namespace desktop
