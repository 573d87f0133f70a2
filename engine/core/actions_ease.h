#pragma once

#include "engine/core/action.h"

namespace engine {

/// Runs an interval action through a curve: same duration, and each update(t) becomes
/// inner.update(ease(t)). Every curve maps 0 to 0 and 1 to 1 exactly; in between it may
/// leave [0, 1] (the back curves overshoot).
class ActionEase : public ActionInterval {
  public:
    /// The curve: the inner action's time for the easing's time t.
    [[nodiscard]] virtual float ease(float t) const = 0;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    explicit ActionEase(ActionInterval* action);

    RefPtr<ActionInterval> inner_;
};

/// Starts slowly: t^rate.
class EaseIn : public ActionEase {
  public:
    /// None without an action.
    static EaseIn* create(ActionInterval* action, float rate);

    [[nodiscard]] float ease(float t) const override;
    [[nodiscard]] EaseIn* clone() const override;
    /// The reversed action, run through the mirror-image curve t^(1/rate).
    [[nodiscard]] ActionEase* reverse() const override;
    [[nodiscard]] float getRate() const { return rate_; }

  protected:
    EaseIn(ActionInterval* action, float rate);

    float rate_;
};

/// Ends slowly: t^(1/rate).
class EaseOut : public ActionEase {
  public:
    /// None without an action.
    static EaseOut* create(ActionInterval* action, float rate);

    [[nodiscard]] float ease(float t) const override;
    [[nodiscard]] EaseOut* clone() const override;
    /// The reversed action, run through the mirror-image curve t^rate.
    [[nodiscard]] ActionEase* reverse() const override;
    [[nodiscard]] float getRate() const { return rate_; }

  protected:
    EaseOut(ActionInterval* action, float rate);

    float rate_;
};

/// Backs up a little before going: t²·((s + 1)·t − s) with overshoot s = 1.70158.
class EaseBackIn : public ActionEase {
  public:
    static constexpr float OVERSHOOT = 1.70158f;

    /// None without an action.
    static EaseBackIn* create(ActionInterval* action);

    [[nodiscard]] float ease(float t) const override;
    [[nodiscard]] EaseBackIn* clone() const override;
    /// The reversed action with back-out.
    [[nodiscard]] ActionEase* reverse() const override;

  protected:
    explicit EaseBackIn(ActionInterval* action);
};

/// Overshoots the end and settles: with u = t − 1, u²·((s + 1)·u + s) + 1 (s = 1.70158).
class EaseBackOut : public ActionEase {
  public:
    static constexpr float OVERSHOOT = 1.70158f;

    /// None without an action.
    static EaseBackOut* create(ActionInterval* action);

    [[nodiscard]] float ease(float t) const override;
    [[nodiscard]] EaseBackOut* clone() const override;
    /// The reversed action with back-in.
    [[nodiscard]] ActionEase* reverse() const override;

  protected:
    explicit EaseBackOut(ActionInterval* action);
};

/// Fast start, long soft landing: 1 − (t − 1)⁴ (the jump of the piece).
class EaseQuarticActionOut : public ActionEase {
  public:
    /// None without an action.
    static EaseQuarticActionOut* create(ActionInterval* action);

    [[nodiscard]] float ease(float t) const override;
    [[nodiscard]] EaseQuarticActionOut* clone() const override;
    /// The reversed action through the mirror-image curve t⁴.
    [[nodiscard]] ActionEase* reverse() const override;

  protected:
    explicit EaseQuarticActionOut(ActionInterval* action);
};

}  // namespace engine
