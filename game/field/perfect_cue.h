#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

/// The short "Perfect" ("text_perfect") that rises beside a point the piece came to rest in
/// inside its perfect outline: it fades in while it rises half a slot, stays, fades out and
/// takes itself off `parent`. Nothing is kept of it: it goes with `parent` if that goes first.
/// Changes no timing of the play and nothing it reads.
class PerfectCue {
  public:
    /// Seconds it rises, stays and fades.
    static constexpr float kRiseSeconds = 0.25f;
    static constexpr float kStaySeconds = 0.45f;
    static constexpr float kFadeSeconds = 0.3f;
    /// In the amber of the game's highlights, at z `zOrder` of `parent`.
    static void show(engine::Node* parent, const engine::Vec2& at, const engine::Size& slot,
                     int zOrder);
};
