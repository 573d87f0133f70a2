#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Node;

/// Calls `Node::update` once a frame on the nodes that switched it on, in the order they
/// did, and runs functions queued for the main thread.
///
/// Nodes are not retained between frames; a node that is destroyed unschedules itself.
/// During a pass each node is retained while its `update` runs. A node scheduled during a
/// pass gets its first update in the next frame.
class Scheduler {
  public:
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    [[nodiscard]] bool isScheduled(const Node* node) const;
    [[nodiscard]] std::size_t scheduledCount() const;

    /// Queues `fn` to run on the main thread at the start of the next frame. Thread-safe:
    /// this is how other threads (plug-ins, audio) hand work to the game.
    void performInMainThread(std::function<void()> fn);
    /// Runs what was queued so far (functions queued while running wait for the next frame).
    void runQueuedFunctions();

    /// Updates every scheduled node that is running.
    void update(float dt);
    void unscheduleAll();

  private:
    std::vector<Node*> nodes_;  // null entries are removed at the end of a pass
    bool updating_ = false;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
