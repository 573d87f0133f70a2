#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/screens/layer_base.h"
#include "game/screens/text_button_node.h"

/// The modal confirmation box: a message and one or two text buttons on a slanted, dim frame.
///
/// Its owner gives it the (already localised) text and one action per button, and closes it
/// with `hideNode`; the box runs the action of the button that is released and knows nothing
/// else about it. It takes one decision: once an action has run, or once it is closing, its
/// buttons ignore every further press while it leaves. While it is on display it swallows
/// every touch.
class MessageBoxLayer : public LayerBase {
  public:
    enum MESSAGEBOXTYPE : std::int32_t {
        MESSAGEBOX_NONE = 0,
        MESSAGEBOX_CLOSE = 1,
        MESSAGEBOX_OK = 2,
        MESSAGEBOX_YESNO = 3,
        MESSAGEBOX_OKCANCEL = 4,
    };
    using Callback = std::function<void()>;

    static constexpr const char* kFramePicture = "nodebase.png";
    static constexpr const char* kRemoveNotification = "REMOVE_MESSAGEBOX";

    /// None when the screen cannot be initialised.
    static MessageBoxLayer* create();

    /// Stores the type, builds frame, buttons and message, and keeps the two actions.
    void onInitialize(LAYERTYPE type, MESSAGEBOXTYPE boxType, const std::string& text,
                      Callback first, Callback second);

    void createFrameNode();
    void removeFrameNode();
    void createButtonNodes(MESSAGEBOXTYPE boxType);
    void removeButtonNodes();
    void createMessageNode(const std::string& text);
    void removeMessageNode();

    /// The slide-in has ended: the box's own animation starts.
    void onShowDone() override;
    void showNode();
    void showButtonNodes();
    /// Closes the box; 0.7 s later it asks to be removed.
    void hideNode();
    /// Posts "REMOVE_MESSAGEBOX".
    void hideNodeDone();

    void onExecuteButton1_Callback();
    void onExecuteButton2_Callback();

    bool touchBegan(const engine::Vec2& point);
    void touchEnd(const engine::Vec2& point);

    /// 0 none, 1 the first (upper) button, 2 the second.
    [[nodiscard]] std::int32_t getPressedButton() const { return pressedButton; }
    [[nodiscard]] engine::Sprite* getFrameNode() const { return frameNode; }
    [[nodiscard]] engine::Label* getMessageNode() const { return messageNode; }
    [[nodiscard]] TextButtonNode* getFirstButton() const { return firstButton; }
    [[nodiscard]] TextButtonNode* getSecondButton() const { return secondButton; }
    /// True once an action has run or the box is closing.
    [[nodiscard]] bool isDecided() const { return decided; }

    MessageBoxLayer() = default;

  protected:
    ~MessageBoxLayer() override;

  private:
    void createSingleButton(TextButtonNode::BUTTONTYPE type);
    void createTwoButton(TextButtonNode::BUTTONTYPE firstType,
                         TextButtonNode::BUTTONTYPE secondType);
    TextButtonNode* makeButton(TextButtonNode::BUTTONTYPE type, const engine::Vec2& position);
    [[nodiscard]] engine::Size getButtonSize() const;

    Callback firstCallback;
    Callback secondCallback;
    std::int32_t pressedButton = 0;
    engine::Sprite* frameNode = nullptr;
    engine::Label* messageNode = nullptr;
    TextButtonNode* firstButton = nullptr;
    TextButtonNode* secondButton = nullptr;
    bool decided = false;
    bool closing = false;
};
