#pragma once

#include <string>

#include "engine/core/action.h"
#include "engine/core/label.h"

namespace Kestrel {

/// Counts a whole number on a text label from a start value to an end value, showing
/// before text + number + after text. On a node that is not a label it does nothing.
///
/// It has no copy and no reverse (both none).
class LabelCounter : public engine::ActionInterval {
  public:
    /// Note the order: the end value comes before the start value.
    static LabelCounter* create(float duration, int endValue, int startValue);

    [[nodiscard]] LabelCounter* clone() const override;
    [[nodiscard]] LabelCounter* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    /// Replace the texts around the number; the change shows at the next `setValue`.
    virtual void setBeforeText(const std::string& text);
    virtual void setAfterText(const std::string& text);
    /// Writes `value` on the label; nothing unless the action is running on a label.
    virtual void setValue(int value);

  protected:
    LabelCounter(int endValue, int startValue);

    engine::Label* label_ = nullptr;  // the target, when it is a label; not owned
    std::string beforeText_;
    std::string afterText_;
    int endValue_;
    int startValue_;
    int difference_ = 0;
};

/// A counter that shows its value as a clock of seconds, "HH:MM:SS" (three or more hour
/// digits from 100 hours on), between the before and after texts.
class LabelTimeCounter : public LabelCounter {
  public:
    static LabelTimeCounter* create(float duration, int endValue, int startValue);

    void setValue(int value) override;

  protected:
    LabelTimeCounter(int endValue, int startValue) : LabelCounter(endValue, startValue) {}
};

}  // namespace Kestrel
