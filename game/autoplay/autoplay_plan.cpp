#include "game/autoplay/autoplay_plan.h"

#include <algorithm>
#include <cmath>

#include "game/field/charge.h"
#include "game/field/jump_path.h"

namespace {

/// Seconds each failure adds to the watch: not a divisor of the obstacles' whole-second and
/// quarter-second rhythms, so successive tries press in different phases.
constexpr float kWatchStepSeconds = 0.37f;
/// The margin of the first try, in frames, and what each second failure adds.
constexpr std::uint32_t kFirstMarginFrames = 2;
constexpr std::uint32_t kMarginStepFrames = 2;
/// The margin stops growing after this many steps (and starts again from the first).
constexpr std::uint32_t kMarginSteps = 4;

}  // namespace

std::optional<float> getChargeForNextJump(SlotCoord from, SlotCoord next, bool nextHidden,
                                          std::optional<SlotCoord> after) {
    if (!nextHidden) return getChargeForStraightJump(from, next);
    if (!after) return std::nullopt;
    return getChargeForCornerJump(from, next, *after);
}

std::uint32_t getHoldFrames(float charge, float frameSeconds) {
    if (!(frameSeconds > 0.f)) return 0;
    const float clamped = Charge(charge, false).value();
    const float frames = clamped / Charge::kRatePerSecond / frameSeconds;
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(frames)));
}

engine::Vec2 getSlidingDiscOffset(const engine::Vec2& offset, const engine::Vec2& track,
                                  bool outward, float aheadSeconds, float legSeconds) {
    const float reach = track.length();
    if (!(reach > 0.f) || !(legSeconds > 0.f)) return engine::Vec2();
    // The way round as a phase from 0 to 2: out from 0 to 1, back from 1 to 2.
    const float along = std::clamp(offset.length() / reach, 0.f, 1.f);
    float phase = outward ? along : 2.f - along;
    phase = std::fmod(phase + std::max(0.f, aheadSeconds) / legSeconds, 2.f);
    const float share = phase <= 1.f ? phase : 2.f - phase;
    return track * share;
}

Temper getTemper(std::uint32_t failuresHere, float frameSeconds, float firstWatchSeconds) {
    Temper temper;
    if (!(frameSeconds > 0.f)) return temper;
    const float watch =
        std::max(0.f, firstWatchSeconds) + kWatchStepSeconds * static_cast<float>(failuresHere);
    temper.watchFrames = static_cast<std::uint32_t>(std::lround(watch / frameSeconds));
    temper.marginFrames =
        kFirstMarginFrames + kMarginStepFrames * ((failuresHere / 2) % kMarginSteps);
    return temper;
}

namespace {

/// How check `check` at frame i reads against frame i − p.
enum class Repeat { Same, Slip, Break };

Repeat repeatAt(std::span<const CorridorSample> history, std::size_t check, std::size_t p,
                std::size_t i) {
    const bool now = history[i][check];
    const std::size_t back = i - p;
    if (now == history[back][check]) return Repeat::Same;
    if (back > 0 && now == history[back - 1][check]) return Repeat::Slip;
    if (back + 1 < i && now == history[back + 1][check]) return Repeat::Slip;
    return Repeat::Break;
}

/// The slips of period p over the whole history; none when it breaks.
std::optional<std::size_t> slipsOf(std::span<const CorridorSample> history, std::size_t check,
                                   std::size_t p) {
    std::size_t slips = 0;
    for (std::size_t i = p; i < history.size(); ++i) {
        const Repeat r = repeatAt(history, check, p, i);
        if (r == Repeat::Break) return std::nullopt;
        if (r == Repeat::Slip) ++slips;
    }
    return slips;
}

}  // namespace

std::optional<std::size_t> findRepeatPeriod(std::span<const CorridorSample> history,
                                            std::size_t check, std::size_t minOverlap, bool twice) {
    const std::size_t size = history.size();
    if (size <= minOverlap || check >= kMaxCorridorChecks) return std::nullopt;
    auto seen = [&](std::size_t p) {
        return p + (twice ? std::max(p, minOverlap) : minOverlap) <= size;
    };
    for (std::size_t p = 1; seen(p); ++p) {
        const std::optional<std::size_t> slips = slipsOf(history, check, p);
        if (!slips) continue;
        // A period one frame short slips at every edge; the next one may fit better.
        if (*slips > 0 && seen(p + 1)) {
            const std::optional<std::size_t> next = slipsOf(history, check, p + 1);
            if (next && *next < *slips) return p + 1;
        }
        return p;
    }
    return std::nullopt;
}

void closeFlickers(std::vector<CorridorSample>& history) {
    const std::size_t n = history.size();
    if (n < 3) return;
    const CorridorSample& now = history[n - 1];
    CorridorSample& one = history[n - 2];
    const CorridorSample& two = history[n - 3];
    // Open for one frame, or for two.
    const CorridorSample gapOfOne = now & ~one & two;
    CorridorSample gapOfTwo;
    if (n >= 4) gapOfTwo = now & ~one & ~history[n - 3] & history[n - 4];
    one |= gapOfOne | gapOfTwo;
    history[n - 3] |= gapOfTwo;
}

bool keepsRhythm(std::span<const CorridorSample> history, std::size_t check, std::size_t period) {
    const std::size_t size = history.size();
    if (period == 0 || period >= size || check >= kMaxCorridorChecks) return false;
    return repeatAt(history, check, period, size - 1) != Repeat::Break;
}

bool isCheckFailingAhead(std::span<const CorridorSample> history, std::size_t period,
                         std::size_t check, std::size_t ahead) {
    const std::size_t size = history.size();
    if (size == 0 || period == 0 || period > size || check >= kMaxCorridorChecks) return false;
    const std::size_t last = size - 1;
    // Frames past the last sample fold back by whole periods into the last period.
    std::size_t back = 0;
    if (ahead > 0) back = period * ((ahead + period - 1) / period);
    return history[last + ahead - back][check];
}

bool isPressSafe(std::span<const CorridorSample> history, const std::vector<std::size_t>& periods,
                 const JumpChecks& jump, std::uint32_t margin, std::size_t pressAhead,
                 std::size_t standFrom) {
    if (!jump.fits() || periods.size() <= jump.landingCheck()) return false;
    auto clearAround = [&](std::size_t check, std::size_t from, std::size_t to) {
        const std::size_t period = periods[check];
        if (period == 0) return false;
        const std::size_t first = from > margin ? from - margin : 0;
        for (std::size_t ahead = first; ahead <= to + margin; ++ahead)
            if (isCheckFailingAhead(history, period, check, ahead)) return false;
        return true;
    };
    if (!clearAround(0, std::min(standFrom, pressAhead), pressAhead + jump.holdFrames))
        return false;
    for (std::size_t f = 1; f <= jump.flightFrames; ++f) {
        const std::size_t at = pressAhead + jump.holdFrames + f;
        if (!clearAround(f, at, at)) return false;
    }
    const std::size_t landing = pressAhead + jump.holdFrames + jump.flightFrames;
    return clearAround(jump.landingCheck(), landing, landing);
}
