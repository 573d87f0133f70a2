#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Node;

/// Something that changes a node over time, run by the action manager.
///
/// Life of an action: `startWithTarget` once when it is run on a node (start values are read
/// there, not when the action is built), then `step(dt)` once a frame, and `stop` when it is
/// done or removed. Derived actions override `startWithTarget`, `update` and `stop`.
class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh copy that has not started (autoreleased); none when the action cannot copy.
    [[nodiscard]] virtual Action* clone() const = 0;
    /// The opposite action (autoreleased), or none when there is no such thing.
    [[nodiscard]] virtual Action* reverse() const = 0;

    virtual void startWithTarget(Node* target);
    /// Detaches from the target; fires no call-backs. Safe to call more than once.
    virtual void stop();
    /// Advances by one frame of `dt` seconds.
    virtual void step(float dt) = 0;
    /// Applies the normalised time t (0 at the start, 1 at the end; easings may overshoot).
    virtual void update(float t);
    [[nodiscard]] virtual bool isDone() const = 0;

    [[nodiscard]] Node* getTarget() const { return target_; }
    /// The node the action was run on (stays set after stop, for bookkeeping).
    [[nodiscard]] Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }

  protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

  private:
    friend class ActionManager;
    int tag_ = INVALID_TAG;
    bool managed_ = false;           // registered with the action manager
    std::uint64_t addedInPass_ = 0;  // the manager's pass when it was last added
};

/// An action with a known duration (instant actions have duration 0).
class FiniteTimeAction : public Action {
  public:
    [[nodiscard]] float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

    /// Advances by `dt` and returns the time left over once the action has finished
    /// (≥ 0), or a negative value while it is still running. Sequences and repeats use it
    /// to carry left-over time into the next element.
    virtual double advance(double dt) = 0;

    [[nodiscard]] FiniteTimeAction* clone() const override = 0;
    [[nodiscard]] FiniteTimeAction* reverse() const override = 0;

  protected:
    float duration_ = 0.f;
};

/// An action spread over a duration: each step adds dt to the elapsed time (from the very
/// first step) and calls `update(min(elapsed / duration, 1))`. It is done once the elapsed
/// time reaches the duration (within a microsecond, so that frame-sized steps that add up
/// to the duration finish on that frame).
class ActionInterval : public FiniteTimeAction {
  public:
    static constexpr double TIME_EPSILON = 1e-6;

    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    double advance(double dt) override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] double getElapsed() const { return elapsed_; }

    [[nodiscard]] ActionInterval* clone() const override = 0;
    [[nodiscard]] ActionInterval* reverse() const override = 0;

  protected:
    double elapsed_ = 0.0;
};

/// An action that takes no time: its `update(1)` runs on the step it is reached.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    double advance(double dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }

    [[nodiscard]] ActionInstant* clone() const override = 0;
    [[nodiscard]] ActionInstant* reverse() const override = 0;

  private:
    bool done_ = false;
};

/// Runs actions on their nodes, once a frame, in the order they were run.
///
/// The target and the action are retained while a step runs, so a call-back may remove the
/// node or stop any action (its own included) without anything being freed under it.
/// Actions added during an update pass take their first step in the next frame, also one
/// that was stopped and run again before its turn came in that pass. A node
/// that is destroyed takes its actions with it (its destructor removes them).
///
/// The memory of a node's bookkeeping is kept when its last action goes and given to the next
/// node that gets one, so actions coming and going from node to node allocate nothing once
/// the most nodes ever running actions at once have had theirs.
class ActionManager {
  public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    /// Starts `action` on `target`. `paused` holds it until the target is resumed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    [[nodiscard]] std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Removes everything (end of the application, tests).
    void removeAllActions();
    [[nodiscard]] std::size_t getTotalActionCount() const;

    void update(float dt);

  private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // each retained
        bool paused = false;
    };
    /// One action of an update pass's snapshot, with its target.
    struct PassItem {
        Node* target;
        Action* action;
    };
    using Index = std::unordered_map<const Node*, std::size_t>;

    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    /// A new entry for `target` at the end, made of kept memory when there is some.
    Entry& addEntry(Node* target, bool paused);
    void eraseEntryIfEmpty(Node* target);

    std::vector<Entry> entries_;                          // in order of first action
    Index index_;                                         // target → position in entries_
    std::vector<Index::node_type> spareIndexNodes_;       // of targets that had their last action
    std::vector<std::vector<Action*>> spareActionLists_;  // likewise, emptied
    std::uint64_t pass_ = 0;                              // update passes begun so far
    std::vector<PassItem> snapshot_;  // the memory of the last pass's snapshot, kept for the next
};

}  // namespace engine
