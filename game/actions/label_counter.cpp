/*
 * Counts by interpolating from the start value over a difference fixed when the action starts.
 * Each step truncates the result to a whole number and hands it to the virtual `setValue`, so the
 * clock variant changes only the formatting and shares all the timing.
 */
#include "game/actions/label_counter.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/node.h"

namespace Kestrel {

namespace {

/// Truncates toward zero, saturating where the float lies beyond the range of int.
int truncateToInt(float v) {
    // A float holds 2^31 exactly but not the largest int, hence `>=` above and a strict `<` below,
    // where -2^31 itself still fits.
    constexpr float kAboveMax = 2147483648.f;  // 2^31
    // Only NaN differs from itself; converting it to int would be undefined.
    if (v != v) return 0;
    if (v >= kAboveMax) return std::numeric_limits<int>::max();
    if (v < -kAboveMax) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

/// end − start, held within the range of int when the two lie too far apart.
int saturatedDifference(int endValue, int startValue) {
    // Widened before subtracting, so 2000000000 − (−2000000000) gives 4000000000 and is then
    // capped at 2147483647 instead of overflowing.
    const std::int64_t d = static_cast<std::int64_t>(endValue) - startValue;
    if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// Settles ownership for both counters: a failed one is released, a good one is handed to the
// autorelease pool.
template <typename T>
T* initialised(T* counter, float duration) {
    if (!counter->initWithDuration(duration)) {
        counter->release();
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

}  // namespace

// ----- LabelCounter -----

LabelCounter::LabelCounter(int endValue, int startValue)
    : endValue_(endValue), startValue_(startValue) {}

LabelCounter* LabelCounter::create(float duration, int endValue, int startValue) {
    return initialised(new LabelCounter(endValue, startValue), duration);
}

LabelCounter* LabelCounter::clone() const { return nullptr; }

LabelCounter* LabelCounter::reverse() const { return nullptr; }

void LabelCounter::startWithTarget(engine::Node* target) {
    // Must run before `setValue`, which writes nothing while `target_` is null.
    engine::ActionInterval::startWithTarget(target);
    label_ = dynamic_cast<engine::Label*>(target);
    difference_ = saturatedDifference(endValue_, startValue_);
    setValue(startValue_);
}

void LabelCounter::update(float t) {
    if (!target_ || !label_) return;
    // Counting from 10 to 0, the difference is -10, so t = 0.25 gives 7.5 and shows 7.
    const float value = static_cast<float>(startValue_) + static_cast<float>(difference_) * t;
    setValue(truncateToInt(value));
}

void LabelCounter::setBeforeText(const std::string& text) { beforeText_ = text; }

void LabelCounter::setAfterText(const std::string& text) { afterText_ = text; }

void LabelCounter::setValue(int value) {
    // Only while running: once stopped, the label may be gone.
    if (!target_ || !label_) return;
    label_->setString(beforeText_ + std::to_string(value) + afterText_);
}

// ----- LabelTimeCounter -----

LabelTimeCounter* LabelTimeCounter::create(float duration, int endValue, int startValue) {
    return initialised(new LabelTimeCounter(endValue, startValue), duration);
}

void LabelTimeCounter::setValue(int value) {
    if (!target_ || !label_) return;
    // 3725 splits into 1 hour, 2 minutes and 5 seconds, shown as "01:02:05".
    const int hours = value / 3600;
    const int minutes = (value % 3600) / 60;
    const int seconds = value % 60;
    // Three ints of at most 11 characters, two colons and the terminator need 36 bytes.
    char clock[48];
    std::snprintf(clock, sizeof clock, "%02i:%02i:%02i", hours, minutes, seconds);
    label_->setString(beforeText_ + clock + afterText_);
}

}  // namespace Kestrel
