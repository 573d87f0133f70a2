#pragma once

#include <cstdint>

#include "engine/core/label.h"
#include "engine/core/node.h"
#include "game/common/assist_settings.h"
#include "game/screens/button_base.h"

/// One row of the assist screen: the option's name on the left, its value on the right ("80 %",
/// "On", "Off"), and its one-line explanation below in smaller text. The whole row is the
/// button: the options screen hit-tests its box and, on a press that ends on it, changes the
/// option (a switch flips, the speed steps down by 10 % and wraps from 50 % to 100 %).
///
/// Like a text button it slides in from the middle toward its rest place while fading in, and
/// is ready (pressable) only once its slide has ended; `hideButton` makes it not ready at once.
/// The creator sets anchor, content size and position, then calls `initialize`, then
/// `hideButton(0, 0)`. A missing locale text leaves that label out, without error.
class AssistRowNode : public ButtonBase {
  public:
    /// Parts of the row's height: the name and value line, and the explanation's text size.
    static constexpr float kNameLine = 0.6f;
    static constexpr float kNameTextSize = 0.36f;
    static constexpr float kInfoTextSize = 0.2f;

    static AssistRowNode* create();

    /// Builds the labels for the option's row, showing `value`.
    void initialize(AssistSettings::Option option, std::int32_t value);
    /// Shows a new value ("80 %", "On", "Off").
    void updateValue(std::int32_t value);
    [[nodiscard]] AssistSettings::Option getOption() const { return option_; }
    [[nodiscard]] std::int32_t getValue() const { return value_; }

    void showButton(float delay, float duration);
    void hideButton(float delay, float duration);
    [[nodiscard]] bool getReady() const { return ready_; }
    void setReady(bool ready) { ready_ = ready; }

    void select() override;
    void unselect() override;

    [[nodiscard]] engine::Node* getContentNode() const { return contentNode_; }
    [[nodiscard]] engine::Label* getNameLabel() const { return nameLabel_; }
    [[nodiscard]] engine::Label* getValueLabel() const { return valueLabel_; }
    [[nodiscard]] engine::Label* getInfoLabel() const { return infoLabel_; }

    AssistRowNode() = default;

  protected:
    ~AssistRowNode() override;

  private:
    AssistSettings::Option option_ = AssistSettings::Option::SPEED;
    std::int32_t value_ = 0;
    bool ready_ = false;
    engine::Node* contentNode_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    engine::Label* valueLabel_ = nullptr;
    engine::Label* infoLabel_ = nullptr;
};
