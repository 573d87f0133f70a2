#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/action.h"

namespace engine {

/// Common ground of sequence and spawn: both map their own time, in seconds, onto their
/// children. `advance` hands them the exact elapsed time (no round trip through a float
/// fraction), `update(t)` (from an easing) the time t · duration.
///
/// A call-back among the children may stop the composite (stopping its target's actions,
/// removing the target); `runId_` changes on every start and stop, so the composite can tell
/// after each child update and leave its children alone from then on.
class CompositeAction : public ActionInterval {
  public:
    double advance(double dt) override;
    [[nodiscard]] bool isDone() const override;
    void update(float t) override;
    [[nodiscard]] std::size_t getChildCount() const { return children_.size(); }

  protected:
    explicit CompositeAction(const std::vector<FiniteTimeAction*>& children);

    /// Applies the composite's time in seconds (may lie outside [0, total] under easings).
    virtual void updateTime(double time) = 0;
    /// Fresh copies of the children, in order; false when one of them cannot be copied.
    [[nodiscard]] bool cloneChildren(std::vector<FiniteTimeAction*>& copies) const;

    RefVector<FiniteTimeAction> children_;
    double total_ = 0.0;  // exact duration, in double
    std::uint32_t runId_ = 0;
};

/// Runs its children one after the other; duration = the sum of theirs.
///
/// Time left over when a child ends goes on into the next one, so a chain ends within one
/// frame of the sum of its durations. Each child reads its start values when it is reached;
/// every child whose end has been reached gets its final update and is stopped, in order, so
/// call-backs fire exactly once, on the frame their time comes (several in one frame if
/// need be). Stopping the sequence stops the running child and fires nothing.
///
/// Under a curve that leaves [0, 1] (back easings), the first child follows it below the
/// start and the last one past the end; a call-back at the very end waits for the curve to
/// come back to the end.
class Sequence : public CompositeAction {
  public:
    /// Null entries are skipped; an empty sequence takes no time and does nothing.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    [[nodiscard]] Sequence* clone() const override;
    /// The children reversed, in the opposite order; none when a child has no reverse.
    [[nodiscard]] Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

  protected:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    void updateTime(double time) override;

  private:
    std::vector<double> ends_;  // end time of each child
    std::size_t current_ = 0;   // first child that has not ended
    bool currentStarted_ = false;
};

/// Runs its children side by side, all started together; duration = the longest of theirs.
/// Each child gets its share of the time and is stopped once it has had its final update
/// (on the frame its own duration is reached).
///
/// Under a curve that leaves [0, 1] (back easings), the children follow the curve below the
/// start, and those lasting as long as the spawn follow it past the end too; they end when
/// the time comes back to the end.
class Spawn : public CompositeAction {
  public:
    /// Null entries are skipped.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    [[nodiscard]] Spawn* clone() const override;
    /// Each child reversed, shorter ones delayed so that all end together; none when a
    /// child has no reverse.
    [[nodiscard]] Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

  protected:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    void updateTime(double time) override;

  private:
    std::vector<bool> finished_;
};

/// Runs an interval action again and again, never done.
///
/// Time left over when a round ends goes into the next round, so the phase stays right at
/// any frame rate; a round that takes no time runs at most once a frame. Each round reads
/// its start values anew (a rotate-by keeps turning, a move-to goes to the same place).
class RepeatForever : public Action {
  public:
    /// None without an action.
    static RepeatForever* create(ActionInterval* action);

    [[nodiscard]] RepeatForever* clone() const override;
    /// Repeats the inner action's reverse; none when it has none.
    [[nodiscard]] RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return false; }
    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    explicit RepeatForever(ActionInterval* action);

  private:
    RefPtr<ActionInterval> inner_;
    std::uint32_t runId_ = 0;
};

}  // namespace engine
