#pragma once

#include "engine/core/actions_basic.h"
#include "engine/core/sprite.h"

namespace Kestrel {

/// Flips a sprite about its horizontal middle axis from `startAngle` to `endAngle`
/// (degrees, the shorter way round) by moving the corners of its quad, with a simple
/// perspective: the nearer edge widens by R · sin(angle) / `perspective` on each side
/// (R = half the content height). A perspective of 0 draws the flip without perspective.
///
/// The node's own rotation is left alone, and nothing is put back when the action stops:
/// the quad keeps the last angle. On a node that is not a sprite it does nothing.
/// A copy is an `engine::RotateTo` of the same duration to `endAngle`; a reverse is none.
class Rotate3DX : public engine::RotateTo {
  public:
    static Rotate3DX* create(float duration, float startAngle, float endAngle, float perspective);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

  protected:
    Rotate3DX(float duration, float startAngle, float endAngle, float perspective);

    float fromAngle_;  // as given; normalised into startAngle_, the sweep is diffAngle_
    float halfExtent_ = 0.f;
    float perspective_;
    engine::Sprite* sprite_ = nullptr;  // the target, when it is a sprite; not owned
};

/// The same flip about the vertical middle axis (R = half the content width).
class Rotate3DY : public engine::RotateTo {
  public:
    static Rotate3DY* create(float duration, float startAngle, float endAngle, float perspective);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

  protected:
    Rotate3DY(float duration, float startAngle, float endAngle, float perspective);

    float fromAngle_;
    float halfExtent_ = 0.f;
    float perspective_;
    engine::Sprite* sprite_ = nullptr;
};

/// The corners of a flip about the horizontal middle axis of a `size` rectangle, at
/// `degrees`, taken into `quad` (only x and y change).
void flipQuadAboutX(engine::Quad& quad, const engine::Size& size, float halfExtent,
                    float perspective, float degrees);
/// The same about the vertical middle axis.
void flipQuadAboutY(engine::Quad& quad, const engine::Size& size, float halfExtent,
                    float perspective, float degrees);

}  // namespace Kestrel
