/*
 * Moves a node along a circle about a fixed centre, in four variants: turning to an angle or by
 * one, with or without rotating the node itself. Starting an action records the node's position,
 * and the base turn supplies the start rotation and the sweep. Each step computes the place afresh
 * from that recorded position, so rounding errors do not build up from step to step.
 */
#include "game/actions/rotate_around.h"

#include "engine/core/node.h"
#include "game/common/geometry.h"

namespace Kestrel {

namespace {

/// Where `start` stands after turning `degrees` clockwise about `center`: clockwise on screen
/// is a negative angle in the usual y-up sense.
engine::Vec2 orbitPosition(const engine::Vec2& start, const engine::Vec2& center, float degrees) {
    // A start of (10, 0) about the origin, turned by 90 degrees, lands at (0, -10).
    return getRotatedPoint(start, center, -degrees);
}

}  // namespace

// ----- RotateAroundTo -----

RotateAroundTo::RotateAroundTo(float duration, float angle, const engine::Vec2& center)
    : engine::RotateTo(duration, angle), center_(center) {}

RotateAroundTo* RotateAroundTo::create(float duration, float angle, const engine::Vec2& center) {
    return engine::autoreleased(new RotateAroundTo(duration, angle, center));
}

void RotateAroundTo::startWithTarget(engine::Node* target) {
    // The turn's start normalises the node's rotation against the destination.
    engine::RotateTo::startWithTarget(target);
    // Read at the start rather than at creation, so the orbit's radius is the node's distance from
    // the centre at that moment.
    if (target) startPosition_ = target->getPosition();
}

void RotateAroundTo::update(float t) {
    if (!target_) return;
    // One sweep drives both position and rotation, which keeps the same side towards the centre.
    // From rotation 30 to angle 90 the sweep is 60, so t = 0.5 moves the node 30 degrees along the
    // circle and sets its rotation to 60.
    const float swept = diffAngle_ * t;
    target_->setPosition(orbitPosition(startPosition_, center_, swept));
    target_->setRotation(startAngle_ + swept);
}

// ----- MoveAroundTo -----

MoveAroundTo::MoveAroundTo(float duration, float angle, const engine::Vec2& center)
    : engine::RotateTo(duration, angle), center_(center) {}

MoveAroundTo* MoveAroundTo::create(float duration, float angle, const engine::Vec2& center) {
    return engine::autoreleased(new MoveAroundTo(duration, angle, center));
}

void MoveAroundTo::startWithTarget(engine::Node* target) {
    // The base start still has to run although the rotation is never written: it yields the sweep
    // that `update` uses.
    engine::RotateTo::startWithTarget(target);
    if (target) startPosition_ = target->getPosition();
}

void MoveAroundTo::update(float t) {
    // A node whose rotation already equals the destination has a sweep of 0 and stays where it is.
    if (target_) target_->setPosition(orbitPosition(startPosition_, center_, diffAngle_ * t));
}

// ----- RotateAroundBy -----

RotateAroundBy::RotateAroundBy(float duration, float angle, const engine::Vec2& center)
    : engine::RotateBy(duration, angle), center_(center) {}

RotateAroundBy* RotateAroundBy::create(float duration, float angle, const engine::Vec2& center) {
    return engine::autoreleased(new RotateAroundBy(duration, angle, center));
}

void RotateAroundBy::startWithTarget(engine::Node* target) {
    // The turn's start reads the node's rotation as it is.
    engine::RotateBy::startWithTarget(target);
    if (target) startPosition_ = target->getPosition();
}

void RotateAroundBy::update(float t) {
    if (!target_) return;
    // The relative angle is used as the sweep: with 180, t = 0.5 puts the node a quarter of the
    // circle on.
    const float swept = deltaAngle_ * t;
    target_->setPosition(orbitPosition(startPosition_, center_, swept));
    target_->setRotation(startAngle_ + swept);
}

// ----- MoveAroundBy -----

MoveAroundBy::MoveAroundBy(float duration, float angle, const engine::Vec2& center)
    : engine::RotateBy(duration, angle), center_(center) {}

MoveAroundBy* MoveAroundBy::create(float duration, float angle, const engine::Vec2& center) {
    return engine::autoreleased(new MoveAroundBy(duration, angle, center));
}

void MoveAroundBy::startWithTarget(engine::Node* target) {
    engine::RotateBy::startWithTarget(target);
    if (target) startPosition_ = target->getPosition();
}

void MoveAroundBy::update(float t) {
    // Only the position changes; an angle of 360 brings the node back to its starting point at t =
    // 1.
    if (target_) target_->setPosition(orbitPosition(startPosition_, center_, deltaAngle_ * t));
}

}  // namespace Kestrel
