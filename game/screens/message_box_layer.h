#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/screens/popup_layer.h"
#include "game/screens/text_button_node.h"

/// The modal confirmation box: a message and one or two text buttons on a slanted, dim frame.
///
/// Its owner gives it the (already localised) text and one action per button, and closes it
/// with `hideNode`; the box runs the action of the button that is released and knows nothing
/// else about it. It takes one decision: once an action has run, or once it is closing, its
/// buttons ignore every further press while it leaves. While it is on display it swallows
/// every touch.
class MessageBoxLayer : public PopupLayer {
  public:
    enum MESSAGEBOXTYPE : std::int32_t {
        MESSAGEBOX_NONE = 0,
        MESSAGEBOX_CLOSE = 1,
        MESSAGEBOX_OK = 2,
        MESSAGEBOX_YESNO = 3,
        MESSAGEBOX_OKCANCEL = 4,
    };
    using Callback = std::function<void()>;

    /// None when the screen cannot be initialised.
    static MessageBoxLayer* create();

    /// Stores the type, builds frame, buttons and message, and keeps the two actions.
    void onInitialize(LAYERTYPE type, MESSAGEBOXTYPE boxType, const std::string& text,
                      Callback first, Callback second);

    void createButtonNodes(MESSAGEBOXTYPE boxType);
    void removeButtonNodes();
    void createMessageNode(const std::string& text);
    void removeMessageNode();

    /// The buttons slide in and the message rises onto the frame.
    void showButtonNodes() override;

    void onExecuteButton1_Callback();
    void onExecuteButton2_Callback();

    // Button ids (`getPressedButton`): 1 the first (upper) button, 2 the second.
    [[nodiscard]] engine::Label* getMessageNode() const { return messageNode; }
    [[nodiscard]] TextButtonNode* getFirstButton() const { return firstButton; }
    [[nodiscard]] TextButtonNode* getSecondButton() const { return secondButton; }

    MessageBoxLayer() = default;

  protected:
    ~MessageBoxLayer() override;

    [[nodiscard]] const char* getPopupRemoveNotification() const override;
    [[nodiscard]] std::vector<TextButtonNode*> getPressableButtons() const override;
    /// A button decides when it has an action; an empty action decides nothing.
    [[nodiscard]] bool decidesOn(std::int32_t id) const override;
    void onButtonReleased(std::int32_t id) override;
    void hideContent() override;

  private:
    void createSingleButton(TextButtonNode::BUTTONTYPE type);
    void createTwoButton(TextButtonNode::BUTTONTYPE firstType,
                         TextButtonNode::BUTTONTYPE secondType);
    [[nodiscard]] engine::Size getButtonSize() const;

    Callback firstCallback;
    Callback secondCallback;
    engine::Label* messageNode = nullptr;
    TextButtonNode* firstButton = nullptr;
    TextButtonNode* secondButton = nullptr;
};
