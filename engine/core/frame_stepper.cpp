/*
 * Keeps a backlog of real time that beginPass adds to and nextStep takes whole intervals out of.
 */
#include "engine/core/frame_stepper.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool isUsableInterval(double interval) { return std::isfinite(interval) && interval > 0.0; }
}  // namespace

void FrameStepper::beginPass(double seconds) {
    gameStepsThisPass_ = 0;
    if (std::isfinite(seconds) && seconds > 0.0) backlog_ += seconds;
}

bool FrameStepper::nextStep(double interval, bool gameStep) {
    if (!isUsableInterval(interval)) return false;
    // With an interval of 0.020 the limit is 0.019, so a backlog of 0.0195 makes a step and is
    // left at -0.0005, which the next pass makes up.
    if (backlog_ < interval * (1.0 - kTolerance)) return false;
    if (gameStep) {
        if (gameStepsThisPass_ >= kMaxCatchUpSteps) {
            backlog_ = 0.0;
            return false;
        }
        ++gameStepsThisPass_;
    }
    backlog_ -= interval;
    return true;
}

double FrameStepper::secondsUntilDue(double interval) const {
    if (!isUsableInterval(interval)) return 0.0;
    return std::max(0.0, interval - backlog_);
}

}  // namespace engine
