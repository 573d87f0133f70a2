#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || action->managed_) return;
    Entry* e = find(target);
    if (!e) e = &addEntry(target, paused);
    action->retain();
    action->managed_ = true;
    action->addedInPass_ = pass_;  // during a pass: it waits for the next one
    e->actions.push_back(action);
    action->startWithTarget(target);
}

ActionManager::Entry& ActionManager::addEntry(Node* target, bool paused) {
    if (spareIndexNodes_.empty()) {
        index_[target] = entries_.size();
    } else {
        Index::node_type node = std::move(spareIndexNodes_.back());
        spareIndexNodes_.pop_back();
        node.key() = target;
        node.mapped() = entries_.size();
        index_.insert(std::move(node));
    }
    std::vector<Action*> actions;
    if (!spareActionLists_.empty()) {
        actions = std::move(spareActionLists_.back());
        spareActionLists_.pop_back();
    }
    entries_.push_back(Entry{target, std::move(actions), paused});
    return entries_.back();
}

void ActionManager::eraseEntryIfEmpty(Node* target) {
    auto found = index_.find(target);
    if (found == index_.end() || !entries_[found->second].actions.empty()) return;
    const std::size_t pos = found->second;
    spareIndexNodes_.push_back(index_.extract(found));
    // A list that was handed over (emptied by a swap) has no memory worth keeping.
    std::vector<Action*>& actions = entries_[pos].actions;
    if (actions.capacity() > 0) spareActionLists_.push_back(std::move(actions));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    for (std::size_t i = pos; i < entries_.size(); ++i) index_[entries_[i].target] = i;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->managed_) return;
    Node* target = action->getOriginalTarget();
    Entry* e = find(target);
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    e->actions.erase(it);
    action->managed_ = false;
    eraseEntryIfEmpty(target);
    action->stop();
    action->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    std::vector<Action*> actions;
    actions.swap(e->actions);
    eraseEntryIfEmpty(target);
    // Every stop runs before any release: an action may hold the target's last reference
    // (a call-back that keeps its node), and the others must not stop on a freed node.
    for (Action* a : actions) {
        a->managed_ = false;
        a->stop();
    }
    for (Action* a : actions) a->release();
    actions.clear();
    if (actions.capacity() > 0) spareActionLists_.push_back(std::move(actions));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Action* a : e->actions) {
        if (a->getTag() == tag) {
            removeAction(a);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::removeAllActions() {
    while (!entries_.empty()) removeAllActionsFromTarget(entries_.back().target);
}

std::size_t ActionManager::getTotalActionCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.actions.size();
    return n;
}

void ActionManager::update(float dt) {
    // Work on a snapshot: call-backs may add or remove actions and nodes while we step. Its
    // memory is kept from pass to pass, so a frame allocates nothing once it has grown.
    const std::uint64_t pass = ++pass_;
    std::vector<PassItem> items = std::move(snapshot_);
    items.clear();
    items.reserve(getTotalActionCount());
    for (const Entry& e : entries_) {
        if (e.paused) continue;
        for (Action* a : e.actions) {
            e.target->retain();
            a->retain();
            items.push_back({e.target, a});
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        PassItem& it = items[i];
        const Entry* e = find(it.target);
        // Skip what was removed or paused by an earlier call-back of this pass, and what
        // was run (again) by one.
        if (it.action->managed_ && it.action->addedInPass_ != pass && e && !e->paused) {
            it.action->step(dt * it.target->getTreeActionTimeScale());
            if (it.action->managed_ && it.action->isDone()) removeAction(it.action);
        }
    }
    for (PassItem& it : items) {
        it.action->release();
        it.target->release();
    }
    items.clear();
    if (items.capacity() > snapshot_.capacity()) snapshot_ = std::move(items);
}

}  // namespace engine
