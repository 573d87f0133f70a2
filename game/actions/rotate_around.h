#pragma once

#include "engine/core/actions_basic.h"
#include "engine/core/math.h"

namespace Kestrel {

/// Orbits the node about a centre (parent coordinates) by the angle that turns it from its
/// current rotation to `angle` the shorter way round, and turns it along, so that the same
/// side keeps facing the centre. Positive angles run clockwise on screen.
///
/// Copies and reverses are the plain turn's: a copy is an `engine::RotateTo` of the same
/// duration and angle, a reverse is none.
class RotateAroundTo : public engine::RotateTo {
  public:
    static RotateAroundTo* create(float duration, float angle, const engine::Vec2& center);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

  protected:
    RotateAroundTo(float duration, float angle, const engine::Vec2& center);

    engine::Vec2 center_;
    engine::Vec2 startPosition_;
    // The destination, the normalised start rotation and the sweep are the turn's own
    // dstAngle_, startAngle_ and diffAngle_.
};

/// Like `RotateAroundTo`, but the node travels about the centre without turning: it moves by
/// the amount that would turn it from its rotation to `angle`.
class MoveAroundTo : public engine::RotateTo {
  public:
    static MoveAroundTo* create(float duration, float angle, const engine::Vec2& center);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

  protected:
    MoveAroundTo(float duration, float angle, const engine::Vec2& center);

    engine::Vec2 center_;
    engine::Vec2 startPosition_;
};

/// Orbits the node about a centre by a relative angle (clockwise for positive angles) and
/// turns it by the same angle.
///
/// A copy is an `engine::RotateBy` of the same duration and angle, a reverse the
/// `engine::RotateBy` of the opposite angle.
class RotateAroundBy : public engine::RotateBy {
  public:
    static RotateAroundBy* create(float duration, float angle, const engine::Vec2& center);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

  protected:
    RotateAroundBy(float duration, float angle, const engine::Vec2& center);

    engine::Vec2 center_;
    engine::Vec2 startPosition_;
    // The start rotation and the angle are the turn's own startAngle_ and deltaAngle_.
};

/// Orbits the node about a centre by a relative angle without turning it.
class MoveAroundBy : public engine::RotateBy {
  public:
    static MoveAroundBy* create(float duration, float angle, const engine::Vec2& center);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

  protected:
    MoveAroundBy(float duration, float angle, const engine::Vec2& center);

    engine::Vec2 center_;
    engine::Vec2 startPosition_;
};

}  // namespace Kestrel
