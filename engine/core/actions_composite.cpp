/*
 * Combines actions: one after another, side by side, or over and over. `advance` and `update` of a
 * sequence or spawn both lead to `updateTime`, which works in seconds and shares the time out
 * among the children, starting and stopping them as needed. A child's update may run a call-back
 * that stops or restarts the composite itself. For this reason each start and stop changes
 * `runId_`, and the loops compare it after calling a child and leave at once when it differs,
 * without touching state that now belongs to another run.
 */
#include "engine/core/actions_composite.h"

#include <algorithm>

#include "engine/core/actions_basic.h"

namespace engine {

namespace {

// Leaves out nulls, so a factory that returned none can stand in a list, and the loops over the
// children need no null checks.
std::vector<FiniteTimeAction*> nonNull(std::initializer_list<FiniteTimeAction*> actions) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions)
        if (a) out.push_back(a);
    return out;
}

std::vector<FiniteTimeAction*> nonNull(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions)
        if (a) out.push_back(a);
    return out;
}

}  // namespace

// ----- CompositeAction -----

CompositeAction::CompositeAction(const std::vector<FiniteTimeAction*>& children) {
    for (FiniteTimeAction* c : children) children_.pushBack(c);
}

double CompositeAction::advance(double dt) {
    // The local copy matters: a child may restart this composite during `updateTime`, which resets
    // `elapsed_`, and the time left over must still be that of the run that was advanced.
    const double elapsed = (elapsed_ += dt);
    const bool done = elapsed + TIME_EPSILON >= total_;
    // A finishing step passes exactly the total, never more, so it does not count as an overshoot
    // and the last children can end. The excess is returned to the caller instead.
    updateTime(done ? total_ : elapsed);
    return done ? std::max(elapsed - total_, 0.0) : -1.0;
}

bool CompositeAction::isDone() const { return elapsed_ + TIME_EPSILON >= total_; }

// For a composite driven by normalised time, such as one nested in another. t = 1 gives the exact
// total without rounding; t = 1.1 with a total of 2 gives 2.2, which `updateTime` treats as an
// overshoot.
void CompositeAction::update(float t) { updateTime(t == 1.f ? total_ : t * total_); }

// ----- Sequence -----

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : CompositeAction(actions) {
    double end = 0.0;
    for (FiniteTimeAction* c : children_) {
        // Running end times: durations 1, 0 and 2 give ends 1, 1 and 3. The sum is kept as a
        // double, while the base class stores the duration as a float.
        end += c->getDuration();
        ends_.push_back(end);
    }
    total_ = end;
    initWithDuration(static_cast<float>(total_));
}

bool CompositeAction::cloneChildren(std::vector<FiniteTimeAction*>& copies) const {
    for (FiniteTimeAction* c : children_) {
        FiniteTimeAction* copy = c->clone();
        // One child that cannot be copied makes the whole copy fail. The list may be partly filled
        // by then, and callers discard it.
        if (!copy) return false;
        copies.push_back(copy);
    }
    return true;
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Sequence(nonNull(actions)));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(nonNull(actions)));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    return cloneChildren(copies) ? create(copies) : nullptr;
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Both the order and each child are reversed. Leaving out a child without an opposite would
    // change the timing and the result, so the answer is none in that case.
    for (auto it = children_.raw().rbegin(); it != children_.raw().rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    if (currentStarted_) {  // started again while running: let go of the old run first
        currentStarted_ = false;
        children_[current_]->stop();
    }
    ActionInterval::startWithTarget(target);
    ++runId_;
    current_ = 0;
    if (!children_.empty()) {
        // Only the first child starts now. Later ones start when their time comes, so they read
        // the node as the earlier ones left it.
        children_[0]->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::stop() {
    ++runId_;
    if (currentStarted_) {
        // Cleared before the child is stopped, so a nested or second stop does not stop the child
        // again.
        currentStarted_ = false;
        children_[current_]->stop();
    }
    ActionInterval::stop();
}

// One call may pass through several children. With durations 1, 0 and 2 and a time of 1.5, the
// first gets its final update and is stopped, the second is started, updated and stopped, and the
// third is started and updated with (1.5 − 1) / 2 = 0.25. `current_` only moves forward here, so a
// time that runs back does not revive a finished child.
void Sequence::updateTime(double time) {
    if (!target_) return;
    const std::uint32_t run = runId_;
    const bool overshoot = time > total_ + TIME_EPSILON;
    while (current_ < children_.size()) {
        FiniteTimeAction* child = children_[current_];
        if (!currentStarted_) {
            child->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double end = ends_[current_];
        // While a curve carries the time past the end, the children that end with the
        // sequence follow it there; they end when the time comes back to the end.
        const bool endsWithSequence = end + TIME_EPSILON >= total_;
        if (time + TIME_EPSILON < end || (overshoot && endsWithSequence)) {
            const double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
            // A child that takes no time is only ever updated once reached.
            if (end > start) child->update(static_cast<float>((time - start) / (end - start)));
            return;
        }
        // A child gets its final state even when a long frame jumps over its whole span.
        child->update(1.f);
        if (runId_ != run) return;  // the child stopped (or restarted) this sequence
        currentStarted_ = false;
        child->stop();
        ++current_;
    }
}

// ----- Spawn -----

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : CompositeAction(actions) {
    // The longest child sets the length; shorter ones finish earlier and are marked in
    // `finished_`.
    for (FiniteTimeAction* c : children_) total_ = std::max(total_, double{c->getDuration()});
    finished_.assign(children_.size(), false);
    initWithDuration(static_cast<float>(total_));
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Spawn(nonNull(actions)));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(nonNull(actions)));
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    return cloneChildren(copies) ? create(copies) : nullptr;
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* c : children_) {
        FiniteTimeAction* r = c->reverse();
        if (!r) return nullptr;
        // Shorter children wait first, so that the opposite mirrors the timing. With durations 1
        // and 3, the first ran from 0 to 1 and its opposite must run from 2 to 3, hence a wait of
        // 2.
        const float wait = static_cast<float>(total_ - c->getDuration());
        if (wait > 0.f) r = Sequence::create({DelayTime::create(wait), r});
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    if (target_) {  // started again while running: let go of the old run first
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (!finished_[i]) children_[i]->stop();
    }
    ActionInterval::startWithTarget(target);
    ++runId_;
    finished_.assign(children_.size(), false);
    for (FiniteTimeAction* c : children_) c->startWithTarget(target);
}

void Spawn::stop() {
    ++runId_;
    if (target_) {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (finished_[i]) continue;
            // Marked before the call, so that a nested stop skips this child.
            finished_[i] = true;
            children_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::updateTime(double time) {
    if (!target_) return;
    const std::uint32_t run = runId_;
    const bool overshoot = time > total_ + TIME_EPSILON;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* child = children_[i];
        const double d = child->getDuration();
        // Shorter children end once their time is reached; under a curve that leaves
        // [0, 1] the others follow it (below the start, and the longest past the end).
        const bool endsWithSpawn = d + TIME_EPSILON >= total_;
        // A child without duration is reached at the first update whatever the time, which also
        // keeps the division below from a zero. With durations 1 and 3 and a time of 3.3, the
        // first ends, while the second stays unfinished and gets 1.1.
        const bool reached =
            d <= 0.0 || (time + TIME_EPSILON >= d && !(overshoot && endsWithSpawn));
        child->update(reached ? 1.f : static_cast<float>(time / d));
        if (runId_ != run) return;  // the child stopped (or restarted) this spawn
        if (reached) {
            finished_[i] = true;
            child->stop();
        }
    }
}

// ----- RepeatForever -----

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) {}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    // Also lets `clone` and `reverse` return none when the inner action has no copy or opposite.
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const { return create(inner_->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
    if (target_) inner_->stop();  // started again while running
    Action::startWithTarget(target);
    ++runId_;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    ++runId_;
    if (target_) inner_->stop();
    Action::stop();
}

// Carries left-over time into the next rounds so that the rhythm does not drift with the frame
// rate. With an inner duration of 1, 0.9 elapsed and dt = 0.3, the first advance returns 0.2, the
// inner action restarts, and advancing by 0.2 returns a negative value that ends the loop. A
// left-over of exactly 0 also restarts it, so the node already shows the start of the next round.
void RepeatForever::step(float dt) {
    if (!target_) return;
    const std::uint32_t run = runId_;
    double left = inner_->advance(dt);
    if (runId_ != run) return;
    // A round that takes no time would never use up the frame: run it once a frame.
    const bool instant = inner_->getDuration() <= ActionInterval::TIME_EPSILON;
    while (left >= 0.0) {
        inner_->stop();
        inner_->startWithTarget(target_);
        // The inner action has been started again but not advanced; the next frame runs it.
        if (instant) return;
        left = inner_->advance(left);
        if (runId_ != run) return;
    }
}

}  // namespace engine
