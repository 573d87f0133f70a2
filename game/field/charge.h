#pragma once

/// The charge a held touch builds for the next jump: it rises at `kRatePerSecond` to `kPeak`,
/// turns, falls back at the same rate to 0, turns again, and so on for as long as the touch is
/// held (2 s up, 2 s down). Its value is the jump's length in thirds of a full jump and its
/// duration in seconds.
///
/// A plain value type: no node, no clock of its own. The play field advances it once a frame
/// while a touch charges, reads it on release and resets it afterwards.
class Charge {
  public:
    /// How fast the charge rises and falls, in charge units per second.
    static constexpr float kRatePerSecond = 1.5f;
    /// The highest charge (a full jump), in charge units.
    static constexpr float kPeak = 3.f;

    /// At rest: 0 and rising.
    constexpr Charge() = default;
    /// A charge taken over from elsewhere; a value outside 0 to `kPeak` (or not a number) is
    /// brought into it.
    Charge(float value, bool falling);

    /// One step of dtSeconds. Rising, a step that would pass `kPeak` stops on it and turns to
    /// falling; falling, a step that would go below 0 stops on 0 and turns to rising. A step
    /// landing exactly on either end stops there without turning (the next step turns). A step
    /// that is not positive, or not a number, changes nothing.
    void advance(float dtSeconds);

    /// Back to 0 and rising (a release, a cancelled touch, a failure).
    void reset() { *this = Charge(); }

    [[nodiscard]] float value() const { return value_; }
    [[nodiscard]] bool isFalling() const { return falling_; }
    /// The gauge's fill, 0 to 100 percent of `kPeak`.
    [[nodiscard]] float gaugePercent() const { return value_ * 100.f / kPeak; }

  private:
    float value_ = 0.f;
    bool falling_ = false;
};
