/*
 * Runs per-frame updates over a list of node pointers that may change while it is being walked.
 * Outside a pass a removed node is erased at once; during one its entry is nulled and swept out at
 * the end. Functions queued for the main thread sit in a separate list, and the mutex guards that
 * list only, not the nodes.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* node) {
    if (!node || isScheduled(node)) return;
    nodes_.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it == nodes_.end()) return;
    if (updating_)
        *it = nullptr;  // compacted after the pass so indices stay valid
    else
        nodes_.erase(it);
}

bool Scheduler::isScheduled(const Node* node) const {
    return node && std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end();
}

std::size_t Scheduler::scheduledCount() const {
    return static_cast<std::size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](const Node* n) { return n != nullptr; }));
}

void Scheduler::performInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

void Scheduler::runQueuedFunctions() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Taking the whole batch under the lock and calling it after the lock is released lets a
        // queued function call performInMainThread without deadlock.
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
}

void Scheduler::update(float dt) {
    updating_ = true;
    const std::size_t count = nodes_.size();  // nodes added during the pass wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index because an update may schedule nodes, and the vector may then reallocate.
        Node* n = nodes_[i];
        if (!n || !n->isRunning()) continue;
        n->retain();
        n->update(dt);
        n->release();
    }
    updating_ = false;
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
}

void Scheduler::unscheduleAll() {
    if (updating_)
        std::fill(nodes_.begin(), nodes_.end(), nullptr);
    else
        nodes_.clear();
}

}  // namespace engine
