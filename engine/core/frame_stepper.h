#pragma once

namespace engine {

/// Turns the real time a frame loop measures into whole steps of the frame interval, so that
/// the game advances by exactly the interval at every step whatever the display: at 40, 60 or
/// 144 Hz a second of real time is the same number of steps, and a scripted run steps as it
/// does headless.
///
/// Each pass of the loop starts with the real time since the last one (`beginPass`), then
/// runs steps for as long as `nextStep` allows. Time within `kTolerance` of a whole interval
/// counts as one, so that the jitter of timers and vsync does not turn one step a pass into
/// none and then two; what a step took early is paid back by the next pass. After a stall at
/// most `kMaxCatchUpSteps` game steps run in one pass and the rest of the backlog is dropped:
/// the game slows down for a moment instead of racing. Steps of the clock alone (the game in
/// the background, running no frames) are not limited.
///
/// A plain value with no clock of its own; not thread-safe.
class FrameStepper {
  public:
    /// Game steps one pass runs at the most.
    static constexpr int kMaxCatchUpSteps = 4;
    /// How far short of a whole interval the built-up time may be and still make a step, as
    /// a fraction of the interval.
    static constexpr double kTolerance = 0.05;

    /// Starts a pass with `seconds` more of real time (none when negative or not finite).
    void beginPass(double seconds);
    /// Whether to run one more step of `interval` seconds in this pass; when so, the step is
    /// taken out of the built-up time. A game step (`gameStep`) is refused once the pass has
    /// run `kMaxCatchUpSteps` of them, and the backlog is then dropped. An interval that is
    /// not a positive number makes no step.
    bool nextStep(double interval, bool gameStep);
    /// Real seconds until the next step of `interval` is due: 0 when one is due now.
    [[nodiscard]] double secondsUntilDue(double interval) const;
    /// Real time built up and not yet stepped, in seconds (slightly negative after a step
    /// taken early).
    [[nodiscard]] double getBacklog() const { return backlog_; }

  private:
    double backlog_ = 0.0;
    int gameStepsThisPass_ = 0;
};

}  // namespace engine
