/*
 * Moves the charge up and down between 0 and the peak, cutting each step at the end it would pass.
 */
#include "game/field/charge.h"

#include <cmath>

Charge::Charge(float value, bool falling) : falling_(falling) {
    if (!(value > 0.f)) value = 0.f;  // also catches NaN
    if (value > kPeak) value = kPeak;
    value_ = value;
}

void Charge::advance(float dtSeconds) {
    if (!(dtSeconds > 0.f) || !std::isfinite(dtSeconds)) return;
    const float step = kRatePerSecond * dtSeconds;
    if (!falling_) {
        const float t = value_ + step;
        // From 2.9 a step of 0.1 s gives 3.05: the charge stops on 3 and the extra 0.05 is
        // dropped.
        if (t > kPeak) {
            value_ = kPeak;
            falling_ = true;
        } else {
            value_ = t;
        }
    } else {
        const float t = value_ - step;
        if (t < 0.f) {
            value_ = 0.f;
            falling_ = false;
        } else {
            value_ = t;
        }
    }
}
