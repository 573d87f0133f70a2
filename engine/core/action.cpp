/*
 * Keeps the clock of an action: a start resets it, each `advance` of an interval adds to it,
 * passes `update` the elapsed share of the duration and returns the time left over.
 */
#include "engine/core/action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.f);
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

double ActionInterval::advance(double dt) {
    elapsed_ += dt;
    const double d = duration_;
    // At duration 0 this holds from the first step, so t is 1 without a division. With duration 1,
    // an elapsed time of 1.25 gives t = 1 and returns 0.25.
    const bool done = elapsed_ + TIME_EPSILON >= d;
    const double t = done ? 1.0 : elapsed_ / d;
    update(static_cast<float>(t));
    return done ? std::max(elapsed_ - d, 0.0) : -1.0;
}

bool ActionInterval::isDone() const { return elapsed_ + TIME_EPSILON >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double ActionInstant::advance(double dt) {
    // Set before the update: a call-back that runs this action again resets the flag, and setting
    // it afterwards would end the new run at once.
    done_ = true;
    update(1.f);
    return std::max(dt, 0.0);
}

}  // namespace engine
