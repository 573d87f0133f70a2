#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/screens/layer_base.h"
#include "game/screens/text_button_node.h"

/// What the pop-up screens (message box, game over, all clear) have in common: the dim,
/// slanted frame that drops into the middle of the screen after the slide-in and leaves with
/// everything else when the owner calls `hideNode`, the one-decision guards and the press
/// protocol over the screen's buttons.
///
/// A screen says which buttons take presses (in the order of their ids, from 1), which of them
/// decide, what a release runs, what comes in once the frame is down, what leaves with it and
/// which notification asks for its removal at the end. Once it is closing, or once a deciding
/// button has been released, its buttons ignore every further press. While it is on display it
/// swallows every touch.
class PopupLayer : public LayerBase {
  public:
    static constexpr const char* kFramePicture = "nodebase.png";
    /// How long the frame takes to drop in, and to rise away with everything else (seconds).
    static constexpr float kFrameDropSeconds = 0.3f;
    static constexpr float kFrameRiseSeconds = 0.7f;
    /// How long each button takes to slide in, and out (seconds).
    static constexpr float kButtonShowSeconds = 0.5f;
    static constexpr float kButtonHideSeconds = 0.3f;

    void createFrameNode();
    void removeFrameNode();

    /// The slide-in has ended: the screen's own animation starts.
    void onShowDone() override;
    /// The frame drops in (kFrameDropSeconds), then `showButtonNodes`.
    void showNode();
    /// What comes in once the frame is down.
    virtual void showButtonNodes() = 0;
    /// Everything leaves; kFrameRiseSeconds later the screen asks to be removed.
    void hideNode();
    /// Posts the screen's removal notification.
    void hideNodeDone();

    /// The first pressable button under the point is pressed (once it is ready, when the
    /// screen's presses wait for the buttons' show); otherwise the screen takes the touch while
    /// it is on display.
    bool touchBegan(const engine::Vec2& point) override;
    /// Runs the pressed button's action when the touch ends on it.
    void touchEnd(const engine::Vec2& point) override;

    /// 0 none, otherwise the id of the button held down.
    [[nodiscard]] std::int32_t getPressedButton() const { return pressedButton; }
    [[nodiscard]] engine::Sprite* getFrameNode() const { return frameNode; }
    /// True once a deciding button has been released or the screen is closing.
    [[nodiscard]] bool isDecided() const { return decided; }
    /// True once `hideNode` has run.
    [[nodiscard]] bool isLeaving() const override { return closing || LayerBase::isLeaving(); }

    PopupLayer() = default;

  protected:
    ~PopupLayer() override;

    /// The notification `hideNodeDone` posts.
    [[nodiscard]] virtual const char* getPopupRemoveNotification() const = 0;
    /// The buttons that take presses; the one at index i has the id i + 1. Missing ones may be
    /// null.
    [[nodiscard]] virtual std::vector<TextButtonNode*> getPressableButtons() const = 0;
    /// Whether releasing the button `id` is the screen's decision.
    [[nodiscard]] virtual bool decidesOn(std::int32_t id) const = 0;
    /// The button `id` was pressed and released on it.
    virtual void onButtonReleased(std::int32_t id) = 0;
    /// What leaves while the frame rises away.
    virtual void hideContent() = 0;
    /// Whether a button takes a press only once its slide-in has ended (it is ready); until
    /// then a press on it is swallowed like one beside the buttons. No by default.
    [[nodiscard]] virtual bool pressesWaitForShow() const { return false; }

    /// The frame's bounding box; an empty rectangle without a frame.
    [[nodiscard]] engine::Rect getFrameRect() const;
    /// A hidden text button of `size` at `position`, added to the screen; none on failure.
    TextButtonNode* makeButton(TextButtonNode::BUTTONTYPE type, const engine::Vec2& position,
                               const engine::Vec2& anchor, const engine::Size& size);
    /// The present buttons slide in (or out) one after the other (`slideButtonsInTurn`).
    static void showButtonsInTurn(std::initializer_list<TextButtonNode*> buttons, float duration);
    static void hideButtonsInTurn(std::initializer_list<TextButtonNode*> buttons, float duration);

  private:
    std::int32_t pressedButton = 0;
    engine::Sprite* frameNode = nullptr;
    bool decided = false;
    bool closing = false;
};
