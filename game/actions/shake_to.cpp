/*
 * Shakes a node by random offsets: startWithTarget records its position, update places it relative
 * to that record, and stop writes the record back, overwriting moves made by others meanwhile.
 */
#include "game/actions/shake_to.h"

#include <cstdlib>

#include "engine/core/node.h"

namespace Kestrel {

namespace {

/// Uniform in [0, 1): a non-negative 31-bit number scaled by 2^−31.
float unitRandom() { return static_cast<float>(static_cast<double>(lrand48()) * 0x1p-31); }

// Stretches the draw over twice the strength, then centres it on zero: with strength 8, a draw of
// 0.75 gives 0.75 * 16 - 8 = 4.
float randomOffset(float strength) { return unitRandom() * (strength + strength) - strength; }

}  // namespace

ShakeTo* ShakeTo::create(float duration, const engine::Vec2& strength) {
    auto* a = new ShakeTo();
    a->initWithDuration(duration);
    a->strength_ = strength;
    a->autorelease();
    return a;
}

ShakeTo* ShakeTo::create(float duration, float strength) {
    auto* a = new ShakeTo();
    if (!a->initWithDuration(duration)) {
        a->release();
        return nullptr;
    }
    a->strength_ = engine::Vec2(strength, strength);
    a->autorelease();
    return a;
}

ShakeTo* ShakeTo::clone() const { return nullptr; }

ShakeTo* ShakeTo::reverse() const { return nullptr; }

void ShakeTo::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (target) startPosition_ = target->getPosition();
}

void ShakeTo::update(float) {
    if (!target_) return;
    const float x = randomOffset(strength_.x);
    const float y = randomOffset(strength_.y);
    // Added to the recorded start, not the current position, so successive offsets don't pile up.
    target_->setPosition(startPosition_ + engine::Vec2(x, y));
}

void ShakeTo::stop() {
    // Comes before the base class's stop because it still needs target_.
    if (target_) target_->setPosition(startPosition_);
    engine::ActionInterval::stop();
}

}  // namespace Kestrel
