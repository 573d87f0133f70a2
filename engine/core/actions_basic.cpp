/*
 * Turns normalised time into a node's position, scale, rotation, opacity, colour or visibility, or
 * into a function call. The interval actions that change a node read its start value in
 * `startWithTarget`; `update` then works out the value for t from that start, not from the last
 * frame, and sets it on the node. The start must therefore come before the first update. Copies
 * and opposites are built through `create` from the settings alone, so they carry no running state
 * and read their own start values. After `stop` the target is null and an update changes no node.
 */
#include "engine/core/actions_basic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/node.h"

namespace engine {

namespace {

/// a at t = 0, b at t = 1 exactly, and a throughout when a == b; not clamped, so easings
/// that overshoot carry the value past either end.
float mixValue(float a, float b, float t) { return t == 1.f ? b : a + (b - a) * t; }

Vec2 mixValue(const Vec2& a, const Vec2& b, float t) {
    return Vec2(mixValue(a.x, b.x, t), mixValue(a.y, b.y, t));
}

// Rounds first and clamps after, while the value is still wider than a byte, so an overshoot
// cannot wrap round: from 0 to 255, t = 0.5 gives 127.5 and so 128, and t = 1.2 gives 306, held at
// 255.
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
    const float v = mixValue(static_cast<float>(a), static_cast<float>(b), t);
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// ----- MoveTo -----

MoveTo::MoveTo(float duration, const Vec2& position) : endPosition_(position) {
    initWithDuration(duration);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

// The start position is left out: the copy reads it from its own target when it starts.
MoveTo* MoveTo::clone() const { return create(duration_, endPosition_); }

// A sequence or spawn that contains this action has no opposite either, since both give up at the
// first child that returns none.
MoveTo* MoveTo::reverse() const { return nullptr; }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read here and not in the constructor, so that a move later in a sequence sets out from where
    // the earlier elements left the node.
    if (target) startPosition_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(mixValue(startPosition_, endPosition_, t));
}

// ----- MoveBy -----

MoveBy::MoveBy(float duration, const Vec2& delta) : delta_(delta) { initWithDuration(duration); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) startPosition_ = target->getPosition();
}

void MoveBy::update(float t) {
    // The offset is added to the start position, not to the current one, so frame steps do not
    // pile up rounding errors. It also means that a position set by other code during the move is
    // overwritten at the next update.
    if (target_) target_->setPosition(mixValue(startPosition_, startPosition_ + delta_, t));
}

// ----- ScaleTo -----

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : endScaleX_(scaleX), endScaleY_(scaleY) {
    initWithDuration(duration);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endScaleX_, endScaleY_); }

ScaleTo* ScaleTo::reverse() const { return nullptr; }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // The axes are mixed separately, so a node that starts at scales 1 and 2 and goes to 3 and 3
    // stands at 2 and 2.5 when t = 0.5.
    target_->setScaleX(mixValue(startScaleX_, endScaleX_, t));
    target_->setScaleY(mixValue(startScaleY_, endScaleY_, t));
}

// ----- RotateTo -----

RotateTo::RotateTo(float duration, float angle) : dstAngle_(angle) { initWithDuration(duration); }

RotateTo* RotateTo::create(float duration, float angle) {
    return autoreleased(new RotateTo(duration, angle));
}

void RotateTo::normalizeAngles(float start, float end, float& normalizedStart, float& diff) {
    // The remainder keeps the sign of the start angle either way.
    normalizedStart = start > 0.f ? std::fmod(start, 360.f) : std::fmod(start, -360.f);
    // From 350 to 10 the plain difference is −340; adding 360 makes it 20, so the node turns 20
    // degrees forward instead of 340 back. From 10 to 350 the difference of 340 becomes −20 in the
    // same way.
    diff = end - normalizedStart;
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
}

RotateTo* RotateTo::clone() const { return create(duration_, dstAngle_); }

RotateTo* RotateTo::reverse() const { return nullptr; }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fills both angles that `update` uses. A node at 730 starts from 10, which looks the same on
    // screen.
    if (target) normalizeAngles(target->getRotation(), dstAngle_, startAngle_, diffAngle_);
}

void RotateTo::update(float t) {
    // The turn ends at start plus difference, which may be a full turn away from the destination
    // as a number: from 350 to 10 it ends at 370.
    if (target_) target_->setRotation(startAngle_ + diffAngle_ * t);
}

// ----- RotateBy -----

RotateBy::RotateBy(float duration, float deltaAngle) : deltaAngle_(deltaAngle) {
    initWithDuration(duration);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return autoreleased(new RotateBy(duration, deltaAngle));
}

RotateBy* RotateBy::clone() const { return create(duration_, deltaAngle_); }

RotateBy* RotateBy::reverse() const { return create(duration_, -deltaAngle_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) startAngle_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not normalised here, unlike in RotateTo, so a delta of 720 makes two full
    // turns.
    if (target_) target_->setRotation(startAngle_ + deltaAngle_ * t);
}

// ----- FadeTo -----

FadeTo::FadeTo(float duration, std::uint8_t opacity) : toOpacity_(opacity) {
    initWithDuration(duration);
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

FadeTo* FadeTo::clone() const { return create(duration_, toOpacity_); }

FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the node's opacity at this moment counts: a fade to 0 started at opacity 100 runs from
    // 100, not from 255.
    if (target) fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(fromOpacity_, toOpacity_, t));
}

// ----- TintTo -----

TintTo::TintTo(float duration, const Color3B& color) : to_(color) { initWithDuration(duration); }

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return autoreleased(new TintTo(duration, Color3B{r, g, b}));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(duration, color));
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

TintTo* TintTo::reverse() const { return nullptr; }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is rounded and clamped on its own, so an overshooting easing may hold one
    // channel at its limit while the others still move.
    target_->setColor(Color3B{lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                              lerpByte(from_.b, to_.b, t)});
}

// ----- DelayTime -----

DelayTime::DelayTime(float duration) { initWithDuration(duration); }

// There is no `update` here: the inherited one does nothing, and only the clock of ActionInterval
// runs.
DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

DelayTime* DelayTime::clone() const { return create(duration_); }

DelayTime* DelayTime::reverse() const { return create(duration_); }

// ----- CallFunc -----

CallFunc::CallFunc(std::function<void()> function) : function_(std::move(function)) {}

CallFunc* CallFunc::create(std::function<void()> function) {
    // Calling an empty std::function throws, so it is refused here and `update` can call without a
    // check. Sequences and spawns leave out the resulting null.
    if (!function) return nullptr;
    return autoreleased(new CallFunc(std::move(function)));
}

// The function object is copied, so state captured by value is separate in the copy, while
// captured pointers and references still lead to the same objects.
CallFunc* CallFunc::clone() const { return create(function_); }

CallFunc* CallFunc::reverse() const { return create(function_); }

void CallFunc::update(float) {
    // The call may stop this action and drop every other reference to it: keep it alive
    // (and its function intact) until the call returns.
    RefPtr<CallFunc> keep(this);
    function_();
}

// ----- Show / Hide -----

Show* Show::create() { return autoreleased(new Show()); }

Show* Show::clone() const { return create(); }

// The result is typed as ActionInstant because the opposite is of another class; Hide does the
// same the other way round.
ActionInstant* Show::reverse() const { return Hide::create(); }

// The time is ignored: whatever t is passed, the node becomes visible.
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

Hide* Hide::clone() const { return create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

}  // namespace engine
