#include "game/shell/key_focus.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/node.h"
#include "game/common/palette.h"
#include "game/screens/all_clear_layer.h"
#include "game/screens/game_over_layer.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/message_box_layer.h"
#include "game/screens/option_layer.h"
#include "game/screens/process_layer.h"
#include "game/shell/main_scene.h"

namespace {

/// Above every screen of the scene (the message box is at 50); the desktop stand-ins' own
/// screens lie above the whole scene.
constexpr int kZFocusFrame = 60;
/// The frame's line, and how far it stands out from the button (design units).
constexpr float kFrameRadius = 2.f;
constexpr float kFrameMargin = 6.f;
/// What lies across an arrow counts this many times what lies along it.
constexpr float kAcrossWeight = 2.f;
/// A button less than this far along an arrow (design units) is not that way.
constexpr float kMinAlong = 1.f;

KeyFocus::Observer& observer() {
    static KeyFocus::Observer o;
    return o;
}

/// The frame is drawn anew from the focused button's place just before it is drawn, so it
/// follows the buttons as they slide.
class FocusFrame : public engine::DrawNode {
  public:
    explicit FocusFrame(KeyFocus* focus) : focus_(focus) {}
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override {
        if (focus_) focus_->refreshFrame();
        engine::DrawNode::draw(renderer, nodeToWorld);
    }
    void forget() { focus_ = nullptr; }

  private:
    KeyFocus* focus_;
};

/// The button's bounding box in the scene's coordinates (the scene's layer covers the world
/// from its origin).
engine::Rect sceneBox(const engine::Node* node, const engine::Node* scene) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent) return box;
    const engine::Vec2 a = scene->convertToNodeSpace(parent->convertToWorldSpace(box.origin));
    const engine::Vec2 b = scene->convertToNodeSpace(
        parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY())));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                        std::fabs(b.y - a.y));
}

engine::Vec2 centreOf(const engine::Rect& r) { return engine::Vec2(r.getMidX(), r.getMidY()); }

engine::Vec2 direction(engine::KeyCode arrow) {
    switch (arrow) {
        case engine::KeyCode::UP:
            return engine::Vec2(0.f, 1.f);
        case engine::KeyCode::DOWN:
            return engine::Vec2(0.f, -1.f);
        case engine::KeyCode::LEFT:
            return engine::Vec2(-1.f, 0.f);
        case engine::KeyCode::RIGHT:
            return engine::Vec2(1.f, 0.f);
        default:
            return engine::Vec2();
    }
}

/// A point of `node`'s box that no other button of the screen covers (buttons whose boxes
/// overlap, as the options' two columns do, are hit-tested in the screen's own order): its
/// centre when free, else the first free point of a few across it; the centre when none is.
engine::Vec2 pressPointOf(engine::Node* node, const std::vector<KeyFocus::Button>& buttons,
                          const engine::Node* scene) {
    const engine::Rect box = sceneBox(node, scene);
    for (float fy : {0.5f, 0.25f, 0.75f}) {
        for (float fx : {0.5f, 0.75f, 0.25f, 0.9f, 0.1f}) {
            const engine::Vec2 p(box.getMinX() + fx * box.size.width,
                                 box.getMinY() + fy * box.size.height);
            bool covered = false;
            for (const KeyFocus::Button& b : buttons)
                covered = covered || (b.node != node && sceneBox(b.node, scene).containsPoint(p));
            if (!covered) return p;
        }
    }
    return centreOf(box);
}

void add(std::vector<KeyFocus::Button>& out, engine::Node* node, const char* name) {
    if (node) out.push_back({node, name});
}

}  // namespace

void KeyFocus::setObserver(Observer o) { observer() = std::move(o); }

KeyFocus::~KeyFocus() {
    if (frame_) static_cast<FocusFrame*>(frame_)->forget();
}

std::vector<KeyFocus::Button> KeyFocus::getButtons(const char*& screen) const {
    std::vector<Button> out;
    screen = "none";
    if (MessageBoxLayer* box = scene_.getMessageBoxLayer()) {
        screen = LayerBase::getLayerName(LayerBase::LAYER_MESSAGEBOX);
        // "No" first: a question is not answered yes by a stray key.
        add(out, box->getSecondButton(), "no");
        add(out, box->getFirstButton(), "yes");
        return out;
    }
    if (ProcessLayer* process = scene_.getProcessLayer(); process && process->getDisplay())
        return out;
    auto popup = [&](auto* layer, LayerBase::LAYERTYPE type) {
        screen = LayerBase::getLayerName(type);
        add(out, layer->getRestartButton(), "restart");
        add(out, layer->getContinueButton(), "continue");
        add(out, layer->getExitButton(), "exit");
    };
    if (AllClearLayer* allClear = scene_.getAllClearLayer()) {
        popup(allClear, LayerBase::LAYER_ALLCLEAR);
        return out;
    }
    if (GameOverLayer* gameOver = scene_.getGameOverLayer()) {
        popup(gameOver, LayerBase::LAYER_GAMEOVER);
        return out;
    }
    OptionLayer* option = scene_.getOptionLayer();
    if (option && option->getDisplay()) {
        screen = LayerBase::getLayerName(LayerBase::LAYER_OPTION);
        if (option->isAssistPage()) {
            for (AssistRowNode* row : option->getAssistRows())
                if (row)
                    add(out, row,
                        AssistSettings::rows()[static_cast<std::size_t>(row->getOption())].flagKey);
            add(out, option->getAssistDoneButton(), "assist_done");
            if (scene_.isPlaying()) add(out, option->getBackButton(), "back");
            add(out, option->getOptionButton(), "close");
            return out;
        }
        add(out, option->getMusicToggle(), "music");
        add(out, option->getSoundToggle(), "sound");
        add(out, option->getVibrateToggle(), "vibrate");
        add(out, option->getBatteryToggle(), "battery");
        add(out, option->getLeaderboardButton(), "leaderboard");
        add(out, option->getFeedbackButton(), "feedback");
        add(out, option->getShareButton(), "share");
        add(out, option->getRateButton(), "rate");
        add(out, option->getResetButton(), "reset");
        add(out, option->getAssistButton(), "assist");
        // The back button is in place only during a run.
        if (scene_.isPlaying()) add(out, option->getBackButton(), "back");
        add(out, option->getOptionButton(), "close");
        return out;
    }
    if (MainMenuLayer* menu = scene_.getMainMenuLayer()) {
        screen = LayerBase::getLayerName(LayerBase::LAYER_MAINMENU);
        add(out, menu->getBasicButton(), "basic");
        add(out, menu->getInfiniteButton(), "infinite");
        if (option) add(out, option->getOptionButton(), "option");
    }
    return out;
}

engine::Node* KeyFocus::getFocused() const {
    const char* screen = nullptr;
    for (const Button& b : getButtons(screen))
        if (b.node == focused_.get()) return b.node;
    return nullptr;
}

engine::Node* KeyFocus::settle() {
    const char* screen = nullptr;
    const std::vector<Button> buttons = getButtons(screen);
    for (const Button& b : buttons)
        if (b.node == focused_.get()) return b.node;
    focused_ = buttons.empty() ? nullptr : buttons.front().node;
    if (focused_ && shown_) tell(focused_.get());
    return focused_.get();
}

void KeyFocus::tell(engine::Node* node) const {
    if (!observer() || !node) return;
    const char* screen = nullptr;
    for (const Button& b : getButtons(screen))
        if (b.node == node) observer()(screen, b.name);
}

void KeyFocus::show() {
    if (!frame_) {
        auto* frame = new FocusFrame(this);
        if (!frame->init()) {
            frame->release();
        } else {
            frame_ = engine::autoreleased(frame);
            scene_.addChild(frame_, kZFocusFrame);
        }
    }
    if (shown_) return;
    shown_ = true;
    if (frame_) frame_->setVisible(true);
    // Where it stands now is told: by `settle` when it moves to a screen's first button.
    if (engine::Node* kept = getFocused()) {
        tell(kept);
    } else {
        settle();
    }
}

void KeyFocus::hide() {
    if (!shown_) return;
    shown_ = false;
    if (frame_) frame_->setVisible(false);
}

void KeyFocus::move(engine::KeyCode arrow) {
    if (!shown_) {
        show();
        return;
    }
    engine::Node* from = settle();
    if (!from) return;
    const char* screen = nullptr;
    const engine::Vec2 d = direction(arrow);
    const engine::Vec2 c = centreOf(sceneBox(from, &scene_));
    engine::Node* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Button& b : getButtons(screen)) {
        if (b.node == from) continue;
        const engine::Vec2 v = centreOf(sceneBox(b.node, &scene_)) - c;
        const float along = v.x * d.x + v.y * d.y;
        if (along < kMinAlong) continue;
        const float across = std::fabs(v.x * d.y - v.y * d.x);
        const float score = along + kAcrossWeight * across;
        if (score < bestScore) {
            bestScore = score;
            best = b.node;
        }
    }
    if (!best) return;
    focused_ = best;
    tell(best);
}

void KeyFocus::press() {
    show();
    if (pressing_) return;
    engine::Node* button = settle();
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    if (!button || events.isTouchActive()) return;
    pressed_ = button;
    const char* screen = nullptr;
    pressPoint_ = pressPointOf(button, getButtons(screen), &scene_);
    pressing_ = true;
    events.dispatchTouchBegan(kTouchId, scene_.convertToWorldSpace(pressPoint_));
    // Nobody took it (the screen let it through): there is nothing to release.
    if (!events.isTouchActive()) {
        pressing_ = false;
        pressed_ = nullptr;
    }
}

void KeyFocus::release() {
    if (!pressing_) return;
    pressing_ = false;
    // Where the button is now: one that slid a little since the press is still let go on.
    engine::RefPtr<engine::Node> button = std::move(pressed_);
    if (button && button->isRunning()) {
        const char* screen = nullptr;
        pressPoint_ = pressPointOf(button.get(), getButtons(screen), &scene_);
    }
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    const engine::Vec2 at = scene_.convertToWorldSpace(pressPoint_);
    events.dispatchTouchMoved(kTouchId, at);
    events.dispatchTouchEnded(kTouchId, at);
}

void KeyFocus::cancel() {
    if (!pressing_) return;
    pressing_ = false;
    pressed_ = nullptr;
    engine::EventDispatcher& events = engine::Director::getInstance()->getEventDispatcher();
    events.dispatchTouchCancelled(kTouchId, scene_.convertToWorldSpace(pressPoint_));
}

void KeyFocus::refreshFrame() {
    if (!frame_) return;
    frame_->clear();
    if (!shown_) return;
    engine::Node* node = getFocused();
    if (!node) node = settle();
    if (!node) return;
    const engine::Rect r = sceneBox(node, &scene_);
    const float x0 = r.getMinX() - kFrameMargin;
    const float y0 = r.getMinY() - kFrameMargin;
    const float x1 = r.getMaxX() + kFrameMargin;
    const float y1 = r.getMaxY() + kFrameMargin;
    const engine::Color4F color(kButtonText.r / 255.f, kButtonText.g / 255.f, kButtonText.b / 255.f,
                                1.f);
    frame_->drawSegment({x0, y0}, {x1, y0}, kFrameRadius, color);
    frame_->drawSegment({x1, y0}, {x1, y1}, kFrameRadius, color);
    frame_->drawSegment({x1, y1}, {x0, y1}, kFrameRadius, color);
    frame_->drawSegment({x0, y1}, {x0, y0}, kFrameRadius, color);
}
