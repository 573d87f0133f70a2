/*
 * Bends the time of an inner interval action: the base class takes over the inner action's
 * duration, forwards start and stop to it, and hands it ease(t) in place of t. Each subclass
 * supplies the curve, routed through pinned so that both ends are exact. The create functions turn
 * a null action into a null result before any constructor dereferences it, and clone and reverse
 * rely on this when the inner action yields null.
 */
#include "engine/core/actions_ease.h"

#include <cmath>

namespace engine {

namespace {

/// Pins the ends: each curve is exactly 0 at t = 0 and exactly 1 at t = 1, whatever the
/// rounding of its formula.
template <typename F>
float pinned(float t, F curve) {
    // Only exactly 0 and 1 are caught; a time outside [0, 1], such as an enclosing back curve
    // passes in, still goes to the formula.
    if (t == 0.f) return 0.f;
    if (t == 1.f) return 1.f;
    return curve(t);
}

}  // namespace

// ----- ActionEase -----

ActionEase::ActionEase(ActionInterval* action) : inner_(action) {
    initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Without a target the inner action is left alone, so its stop is not called on an easing that
    // has none.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(ease(t)); }

// ----- EaseIn -----

EaseIn::EaseIn(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseIn(action, rate)) : nullptr;
}

float EaseIn::ease(float t) const {
    // With rate 2, t = 0.5 gives 0.25: half the time, a quarter of the way.
    return pinned(t, [this](float x) { return std::pow(x, rate_); });
}

EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }

ActionEase* EaseIn::reverse() const { return EaseOut::create(inner_->reverse(), rate_); }

// ----- EaseOut -----

EaseOut::EaseOut(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseOut(action, rate)) : nullptr;
}

float EaseOut::ease(float t) const {
    // With rate 2, t = 0.5 gives about 0.707.
    return pinned(t, [this](float x) { return std::pow(x, 1.f / rate_); });
}

EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }

ActionEase* EaseOut::reverse() const { return EaseIn::create(inner_->reverse(), rate_); }

// ----- EaseBackIn -----

EaseBackIn::EaseBackIn(ActionInterval* action) : ActionEase(action) {}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return action ? autoreleased(new EaseBackIn(action)) : nullptr;
}

float EaseBackIn::ease(float t) const {
    return pinned(t, [](float x) {
        constexpr float s = OVERSHOOT;
        // Negative while x < s / (s + 1), about 0.63; x = 0.5 gives about −0.088, so the inner
        // action must accept times below 0.
        return x * x * ((s + 1.f) * x - s);
    });
}

EaseBackIn* EaseBackIn::clone() const { return create(inner_->clone()); }

ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(inner_->reverse()); }

// ----- EaseBackOut -----

EaseBackOut::EaseBackOut(ActionInterval* action) : ActionEase(action) {}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseBackOut(action)) : nullptr;
}

float EaseBackOut::ease(float t) const {
    return pinned(t, [](float x) {
        constexpr float s = OVERSHOOT;
        const float u = x - 1.f;
        // Here u runs from −1 to 0; x = 0.5 gives about 1.088, past the end before settling back
        // to 1.
        return u * u * ((s + 1.f) * u + s) + 1.f;
    });
}

EaseBackOut* EaseBackOut::clone() const { return create(inner_->clone()); }

// Back-in is exactly this curve played backwards, 1 − ease(1 − t), so the reversed action retraces
// the same path.
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(inner_->reverse()); }

// ----- EaseQuarticActionOut -----

EaseQuarticActionOut::EaseQuarticActionOut(ActionInterval* action) : ActionEase(action) {}

EaseQuarticActionOut* EaseQuarticActionOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseQuarticActionOut(action)) : nullptr;
}

float EaseQuarticActionOut::ease(float t) const {
    return pinned(t, [](float x) {
        const float u = x - 1.f;
        // At x = 0.5, u⁴ is 0.0625 and the result 0.9375.
        return 1.f - u * u * u * u;
    });
}

EaseQuarticActionOut* EaseQuarticActionOut::clone() const { return create(inner_->clone()); }

ActionEase* EaseQuarticActionOut::reverse() const { return EaseIn::create(inner_->reverse(), 4.f); }

}  // namespace engine
