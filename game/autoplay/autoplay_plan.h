#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "game/field/slot_coord.h"

/// How the autoplay decides a jump: the charge that lands, how long to hold for it, and the
/// moment to press, worked out from what a player sees on the field. Pure functions on plain
/// values; the driver reads the field and feeds them.
///
/// The moment is read from a watch of the jump's corridor. Each frame the driver records one
/// `CorridorSample`: for every check of the jump (the piece standing while it charges, each
/// frame of the flight, and whether the landing would be a miss) whether it would fail if it
/// happened at that frame. The obstacles and the moving discs repeat their motion, so once the
/// record repeats itself with a period, the frames ahead read as the frames one period back.

/// The most checks one jump has: the piece standing, up to 3 s of flight at 60 frames a
/// second on the play's clock slowed to half (game speed 50 %), the landing.
inline constexpr std::size_t kMaxCorridorChecks = 384;

/// One frame of the watch: bit i set when check i would fail at that frame.
using CorridorSample = std::bitset<kMaxCorridorChecks>;

/// The charge the next jump needs: toward `next` straight, or, when `next` is a hidden turning
/// point, through it toward `after`. None when no charge up to the peak lands (or a hidden
/// point has nothing after it).
[[nodiscard]] std::optional<float> getChargeForNextJump(SlotCoord from, SlotCoord next,
                                                        bool nextHidden,
                                                        std::optional<SlotCoord> after);

/// Frames to hold, from the press, for the charge to reach `charge` while it still rises
/// (charge / 1.5 s), rounded to the nearest frame; at least 1 so that a press and its release
/// fall in different frames. 0 for a frame time that is not positive.
[[nodiscard]] std::uint32_t getHoldFrames(float charge, float frameSeconds);

/// The checks of one jump as the watch lays them out: check 0 is the piece standing on its
/// point, checks 1 to `flightFrames` the frames of the flight, the last the landing. A press
/// now puts the standing check at frames 0 to `holdFrames` ahead, flight check f at
/// `holdFrames` + f, and the landing at `holdFrames` + `flightFrames`.
struct JumpChecks {
    std::uint32_t holdFrames = 0;
    std::uint32_t flightFrames = 0;
    /// Index of the landing check.
    [[nodiscard]] std::size_t landingCheck() const { return flightFrames + 1; }
    /// Whether the checks fit a `CorridorSample`.
    [[nodiscard]] bool fits() const { return landingCheck() < kMaxCorridorChecks; }
};

/// Where a sliding disc will be, `aheadSeconds` from now, as an offset from its home: it
/// slides from home to `track` (its far end, from home) in `legSeconds`, back in as long, and
/// so on; `offset` is where it is now and `outward` whether it is on its way out. A track of
/// no length keeps the disc home.
[[nodiscard]] engine::Vec2 getSlidingDiscOffset(const engine::Vec2& offset,
                                                const engine::Vec2& track, bool outward,
                                                float aheadSeconds, float legSeconds);

/// How a learner varies its timing after each failure on the same level.
struct Temper {
    /// Frames to watch before any press.
    std::uint32_t watchFrames = 0;
    /// Frames on each side of a check that must be clear too.
    std::uint32_t marginFrames = 0;
};

/// The first try watches `firstWatchSeconds` with a margin of 2 frames; each failure watches
/// 0.37 s longer (so the press falls in another phase of the motion) and, every second one,
/// widens the margin by 2 frames, up to 8, then starts again from 2.
[[nodiscard]] Temper getTemper(std::uint32_t failuresHere, float frameSeconds,
                               float firstWatchSeconds);

/// The shortest period, in frames, with which check `check` of `history` repeats: the
/// smallest p seen to hold over `minOverlap` frames (and, when `twice`, to come round at
/// least twice: p + the larger of p and `minOverlap` within the history's size) such that at
/// every frame i from p on the check reads as at frame i − p, or at one of its neighbours
/// i − p − 1 and i − p + 1 (a motion whose period is not a whole number of frames slips by one now
/// and then). None when no p does, or the check is past the sample's size. Each check has its own
/// rhythm: a moving disc under the landing and a bar across the flight need not share one.
[[nodiscard]] std::optional<std::size_t> findRepeatPeriod(std::span<const CorridorSample> history,
                                                          std::size_t check, std::size_t minOverlap,
                                                          bool twice = true);

/// Reads a way shut again a frame or two after it opened as shut throughout, in the newest
/// frames of `history` (call it once after each frame is added): such a flicker (a bar changing
/// colour, a blink) comes round a frame early or late, which would hide its rhythm, and no jump
/// goes through a gap that short.
void closeFlickers(std::vector<CorridorSample>& history);

/// Whether the newest frame of `history` keeps check `check` in the rhythm `period` (read as
/// `findRepeatPeriod` reads it); false for a period of 0 or beyond the history.
[[nodiscard]] bool keepsRhythm(std::span<const CorridorSample> history, std::size_t check,
                               std::size_t period);

/// Whether check `check` fails `ahead` frames after the last sample of `history` (0: the last
/// sample itself), read one period at a time back into the last `period` frames. An empty
/// history, a period of 0 or beyond the history, or a check past the sample's size reads as
/// clear.
[[nodiscard]] bool isCheckFailingAhead(std::span<const CorridorSample> history, std::size_t period,
                                       std::size_t check, std::size_t ahead);

/// Whether a press `pressAhead` frames after the last sample of `history` (0: at it) would see
/// every check of `jump` clear, each read with its own period from `periods` (by check) and
/// with `margin` frames on either side (a margin that would reach before the press is cut at
/// it). The piece stands on its point from `standFrom` frames ahead (at most `pressAhead`): the
/// standing check must be clear from then until the launch. False when the checks do not fit a
/// sample or a check's period is not known (0 or missing).
[[nodiscard]] bool isPressSafe(std::span<const CorridorSample> history,
                               const std::vector<std::size_t>& periods, const JumpChecks& jump,
                               std::uint32_t margin, std::size_t pressAhead = 0,
                               std::size_t standFrom = 0);
