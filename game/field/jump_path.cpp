#include "game/field/jump_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/field/charge.h"

using engine::Size;
using engine::Vec2;

namespace {

/// Slot widths and rows (in slot heights) a full charge covers.
constexpr float kFullJumpSlots = 9.f;
/// Rows a charge of 1 covers (18 rows for the full 3).
constexpr float kRowsPerCharge = 6.f;

/// The charge brought into 0 to the peak.
float clampCharge(float charge) { return Charge(charge, false).value(); }

bool hasArea(const Size& slotSize) { return slotSize.width > 0.f && slotSize.height > 0.f; }

/// The charge's share of the full vector.
Vec2 shareOf(const Vec2& full, float charge) {
    return Vec2(full.x * charge / Charge::kPeak, full.y * charge / Charge::kPeak);
}

JumpPlan oneLeg(const Vec2& destination, float seconds) {
    JumpPlan plan;
    plan.legs[0] = {destination, seconds};
    plan.legCount = 1;
    return plan;
}

/// Half-columns between two slots: a diagonal step of one row moves one half-column.
std::int64_t halfColumn(SlotCoord slot) {
    return 2 * static_cast<std::int64_t>(slot.x) + (slot.y % 2 != 0 ? 1 : 0);
}

/// |a − b| without overflow, as a float.
float distanceOf(std::int64_t a, std::int64_t b) { return static_cast<float>(std::llabs(a - b)); }

std::optional<float> chargeOrNone(float charge) {
    if (charge > Charge::kPeak) return std::nullopt;
    return charge;
}

}  // namespace

float JumpPlan::totalSeconds() const {
    float total = 0.f;
    for (std::size_t i = 0; i < legCount && i < legs.size(); ++i) total += legs[i].seconds;
    return total;
}

Vec2 getFullJumpVector(const Size& slotSize) {
    return Vec2(kFullJumpSlots * slotSize.width, kFullJumpSlots * slotSize.height);
}

JumpPlan getStraightJump(const Vec2& piece, SlotCoord from, SlotCoord to, const Size& slotSize,
                         float charge) {
    const float c = clampCharge(charge);
    if (!hasArea(slotSize)) return oneLeg(piece, 0.f);
    const Vec2 d = shareOf(getFullJumpVector(slotSize), c);
    Vec2 destination = piece + d;
    if (to.x < from.x) destination.x = piece.x - d.x;
    if (to.y < from.y) destination.y = piece.y - d.y;
    return oneLeg(destination, c);
}

JumpPlan getCornerJump(const Vec2& piece, const JumpStop& current, const JumpStop& turn,
                       SlotCoord target, const Size& slotSize, float charge) {
    const float c = clampCharge(charge);
    if (!hasArea(slotSize)) return oneLeg(piece, 0.f);
    const Vec2 full = getFullJumpVector(slotSize);
    const Vec2 d = shareOf(full, c);

    // The length of a jump of this charge, and the way to the turn.
    Vec2 reference = piece + d;
    if (target.x < current.slot.x) reference.x = piece.x - d.x;
    const float o = reference.distance(current.position);
    const float t = turn.position.distance(current.position);

    // The charge that reaches the turn.
    const float v = (Charge::kPeak / full.x) * std::fabs(turn.position.x - current.position.x);

    if (c < v) {
        // Short of the turn: the piece stops on the way toward it (down, too, when the turn lies
        // lower, as on levels 63 and 69; going up there would fly away from the turn and could
        // even land on a point above).
        Vec2 destination = piece + d;
        if (turn.slot.x < current.slot.x) destination.x = piece.x - d.x;
        if (turn.slot.y < current.slot.y) destination.y = piece.y - d.y;
        // A jump of no length lasts no time (o is 0 then, and so would be c × t).
        const float seconds = o > 0.f ? c * t / o : 0.f;
        return oneLeg(destination, seconds);
    }

    const float rest = c - v;
    Vec2 f = shareOf(full, rest);
    if (target.x < turn.slot.x) f.x = -f.x;
    if (target.y < turn.slot.y) f.y = -f.y;
    JumpPlan plan;
    plan.legs[0] = {turn.position, v};
    plan.legs[1] = {turn.position + f, rest};
    plan.legCount = 2;
    return plan;
}

std::optional<float> getChargeForStraightJump(SlotCoord from, SlotCoord to) {
    const float rows = distanceOf(to.y, from.y);
    return chargeOrNone(rows / kRowsPerCharge);
}

std::optional<float> getChargeForCornerJump(SlotCoord from, SlotCoord turn, SlotCoord target) {
    const float sideways = distanceOf(halfColumn(turn), halfColumn(from));
    const float rows = distanceOf(target.y, turn.y);
    return chargeOrNone((sideways + rows) / kRowsPerCharge);
}

engine::Vec2 JumpPlan::positionAt(const engine::Vec2& start, float seconds) const {
    const float total = totalSeconds();
    if (!(total > 0.f)) return finalDestination();
    const float s = std::clamp(seconds / total, 0.f, 1.f);
    const float eased = 1.f - std::pow(1.f - s, 4.f);
    float at = eased * total;
    engine::Vec2 from = start;
    for (std::size_t i = 0; i < legCount && i < legs.size(); ++i) {
        const JumpLeg& leg = legs[i];
        if (at <= leg.seconds || i + 1 == legCount) {
            const float t = leg.seconds > 0.f ? std::clamp(at / leg.seconds, 0.f, 1.f) : 1.f;
            return from + (leg.destination - from) * t;
        }
        at -= leg.seconds;
        from = leg.destination;
    }
    return finalDestination();
}
