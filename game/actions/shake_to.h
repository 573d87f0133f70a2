#pragma once

#include "engine/core/action.h"
#include "engine/core/math.h"

namespace Kestrel {

/// Shakes the node: every frame it jumps to a fresh random point of the rectangle of
/// half-sizes `strength` around the place it stood when the action started (no decay), and
/// it is put back there when the action ends or is stopped. The numbers come from the C
/// library's `lrand48`, which the game never seeds.
///
/// It has no copy and no reverse (both none).
class ShakeTo : public engine::ActionInterval {
  public:
    static ShakeTo* create(float duration, const engine::Vec2& strength);
    /// The same strength on both axes.
    static ShakeTo* create(float duration, float strength);

    [[nodiscard]] ShakeTo* clone() const override;
    [[nodiscard]] ShakeTo* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    ShakeTo() = default;

    engine::Vec2 startPosition_;
    engine::Vec2 strength_;
};

}  // namespace Kestrel
