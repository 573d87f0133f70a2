/*
 * Looks up reusable actions by a linear scan over node, kind and packed values. On a miss, `take`
 * builds an action and passes it to `keep`, along with the entry `find` chose for replacement.
 * Whether an action is free is read from its target, so nothing has to be handed back.
 */
#include "game/obstacles/kept_runs.h"

#include <algorithm>
#include <cstring>

namespace {

bool idle(const engine::Action* action) { return action->getTarget() == nullptr; }

}  // namespace

std::array<float, KeptRuns::kMaxValues> KeptRuns::pack(std::initializer_list<float> values) {
    // Unused places stay 0, so {1, 2} and {1, 2, 0} count as the same values.
    std::array<float, kMaxValues> packed{};
    std::copy_n(values.begin(), std::min(values.size(), kMaxValues), packed.begin());
    return packed;
}

engine::Action* KeptRuns::find(const engine::Node* node, std::int32_t kind,
                               const std::array<float, kMaxValues>& values, std::size_t& stale) {
    std::size_t ofKind = 0;
    std::size_t idleOther = kNone;
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        Kept& kept = kept_[i];
        if (kept.node != node || kept.kind != kind) continue;
        ++ofKind;
        if (!idle(kept.action.get())) continue;
        // Bit for bit: the same computation gives the same values.
        if (std::memcmp(kept.values.data(), values.data(), sizeof values) == 0)
            return kept.action.get();
        idleOther = i;
    }
    // Busy entries count towards the limit but are not replaced: with four kept and all running,
    // `stale` is `kNone` and a fifth is added.
    stale = ofKind >= kMaxPerKind ? idleOther : kNone;
    return nullptr;
}

engine::Action* KeptRuns::keep(std::size_t stale, const engine::Node* node, std::int32_t kind,
                               const std::array<float, kMaxValues>& values, engine::Action* made) {
    if (!made) return nullptr;
    // The index was taken before `build` ran, so `build` must not call `dropIdle`, which shifts
    // entries.
    if (stale != kNone) {
        kept_[stale].values = values;
        kept_[stale].action = made;
    } else {
        kept_.push_back(Kept{node, kind, values, made});
    }
    return made;
}

void KeptRuns::dropIdle() {
    std::erase_if(kept_, [](const Kept& kept) { return idle(kept.action.get()); });
}
