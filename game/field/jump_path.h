#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "engine/core/math.h"
#include "game/field/slot_coord.h"

/// Where a jump takes the piece and how long each part lasts, worked out from positions, slots,
/// the slot size and the charge alone, so the play field only has to run the moves.
///
/// A jump runs along a diagonal of the lattice. A full charge (3) covers the vector from slot
/// (0, 0) to slot (9, 18), that is (9 w, 9 h) for a slot of w × h: 9 slot widths and 18 rows.
/// A charge c covers c / 3 of it in c seconds. Positions are in the field's coordinates, the
/// way the piece and the points stand (the slot centre less h / 2).
///
/// Every function is pure and total: a charge below 0 or not a number counts as 0, one above 3
/// as 3, and a slot size without area gives a jump of no length lasting 0 s.

/// One move of the piece: to `destination` in `seconds`.
struct JumpLeg {
    engine::Vec2 destination;
    float seconds = 0.f;
};

/// The moves of one jump, run one after the other under one quartic ease-out. A straight jump,
/// and a corner jump stopping short of its turn, have one leg; a corner jump through its turn
/// has two (to the turn, then on toward the target).
struct JumpPlan {
    std::array<JumpLeg, 2> legs{};
    std::size_t legCount = 1;

    /// The whole jump's duration: the scroll of the play screen follows it.
    [[nodiscard]] float totalSeconds() const;
    /// Where the piece ends up (the last leg's destination; a count outside 1 to 2 reads as the
    /// nearest of them).
    [[nodiscard]] engine::Vec2 finalDestination() const {
        return legs[legCount >= 2 ? 1 : 0].destination;
    }
    /// Where the piece is `seconds` into the jump when it starts at `start`: the legs one
    /// after the other under one quartic ease-out of the whole jump (1 − (1 − s)⁴ of its
    /// time at the share s of it). Before the start, `start`; after the end, the final
    /// destination. This is the motion the field runs (its test holds the two together): whoever
    /// predicts a jump reads it here.
    [[nodiscard]] engine::Vec2 positionAt(const engine::Vec2& start, float seconds) const;
};

/// The vector a full charge covers: (9 w, 9 h).
[[nodiscard]] engine::Vec2 getFullJumpVector(const engine::Size& slotSize);

/// The straight jump from the piece at `piece` (standing on the point of slot `from`) toward
/// the point of slot `to`: the charge's share of the full vector, to the left when `to` has a
/// smaller column, downward when it has a smaller row (equal columns or rows go right or up),
/// lasting the charge in seconds. A charge of 0 is a jump of no length lasting 0 s.
[[nodiscard]] JumpPlan getStraightJump(const engine::Vec2& piece, SlotCoord from, SlotCoord to,
                                       const engine::Size& slotSize, float charge);

/// A point of the path as a corner jump reads it: where it stands and its slot.
struct JumpStop {
    engine::Vec2 position;
    SlotCoord slot;
};

/// The corner jump from the piece at `piece`, standing on `current`, through the hidden turning
/// point `turn` toward the point of slot `target`.
///
/// v = 3 |turn x − current x| / (9 w) is the charge that reaches the turn. A charge below v
/// stops short: the charge's share of the full vector toward the turn (to the left when it has
/// a smaller column, downward when it has a smaller row), lasting c × t / o seconds (t the distance
/// from current to the turn, o the length of a jump of charge c); a jump of no length lasts 0 s. A
/// charge of at least v reaches the turn in v seconds, then goes on with what is left (c − v)
/// toward the target, to the left when the target's column is smaller than the turn's and downward
/// when its row is smaller; the whole jump lasts c seconds.
[[nodiscard]] JumpPlan getCornerJump(const engine::Vec2& piece, const JumpStop& current,
                                     const JumpStop& turn, SlotCoord target,
                                     const engine::Size& slotSize, float charge);

/// The charge whose straight jump from slot `from` lands on the centre of slot `to`, which lies
/// on a diagonal from it: a rise (or fall) of R rows needs R / 6. None when it needs more than
/// a full charge.
[[nodiscard]] std::optional<float> getChargeForStraightJump(SlotCoord from, SlotCoord to);

/// The charge whose corner jump from slot `from` through the hidden slot `turn` lands on the
/// centre of slot `target`: the half-columns to the turn (the first leg is measured sideways)
/// and the rows from there, over 6. None when it needs more than a full charge.
[[nodiscard]] std::optional<float> getChargeForCornerJump(SlotCoord from, SlotCoord turn,
                                                          SlotCoord target);
