#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/action.h"
#include "engine/core/math.h"

namespace engine {

/// Moves the node in a straight line to an absolute position (parent coordinates).
/// The start position is read when the action starts.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);

    [[nodiscard]] MoveTo* clone() const override;
    /// A move to a fixed place has no opposite: none.
    [[nodiscard]] MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float duration, const Vec2& position);

    Vec2 startPosition_;
    Vec2 endPosition_;
};

/// Moves the node by an offset from wherever it stands when the action starts.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);

    [[nodiscard]] MoveBy* clone() const override;
    /// The move by the opposite offset.
    [[nodiscard]] MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveBy(float duration, const Vec2& delta);

    Vec2 delta_;
    Vec2 startPosition_;
};

/// Scales the node to absolute x and y scales.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    [[nodiscard]] ScaleTo* clone() const override;
    /// None: the start scale is only known once running.
    [[nodiscard]] ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo(float duration, float scaleX, float scaleY);

    float startScaleX_ = 1.f;
    float startScaleY_ = 1.f;
    float endScaleX_;
    float endScaleY_;
};

/// Turns the node to an absolute angle (degrees, clockwise) the shorter way round.
///
/// At the start the node's rotation and the destination are normalised with
/// `normalizeAngles`; each step sets rotation = start + diff · t. Classes that orbit or flip
/// derive from it for that normalisation and reuse the protected angles.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);

    /// The start angle becomes its remainder by 360 (keeping its sign); the difference to
    /// `end` is then brought into [−180, 180] (+180 stays +180, −180 stays −180).
    static void normalizeAngles(float start, float end, float& normalizedStart, float& diff);

    [[nodiscard]] RotateTo* clone() const override;
    /// None: a turn to a fixed angle has no opposite.
    [[nodiscard]] RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo(float duration, float angle);

    float dstAngle_;
    float startAngle_ = 0.f;
    float diffAngle_ = 0.f;
};

/// Turns the node by a relative angle (degrees, clockwise) from its rotation at the start.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaAngle);

    [[nodiscard]] RotateBy* clone() const override;
    /// The turn by the opposite angle.
    [[nodiscard]] RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateBy(float duration, float deltaAngle);

    float deltaAngle_;
    float startAngle_ = 0.f;
};

/// Fades the node's own opacity to a value; in-between values are rounded and kept
/// within 0..255 (easings may overshoot).
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    [[nodiscard]] FadeTo* clone() const override;
    /// None: a fade to a fixed opacity has no opposite.
    [[nodiscard]] FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, std::uint8_t opacity);

    std::uint8_t fromOpacity_ = 255;
    std::uint8_t toOpacity_;
};

/// Tints the node's colour to a value, channel by channel (rounded, kept within 0..255).
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static TintTo* create(float duration, const Color3B& color);

    [[nodiscard]] TintTo* clone() const override;
    /// None: a tint to a fixed colour has no opposite.
    [[nodiscard]] TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    TintTo(float duration, const Color3B& color);

    Color3B from_;
    Color3B to_;
};

/// Waits: changes nothing for its duration (the pause between elements of a sequence).
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);

    [[nodiscard]] DelayTime* clone() const override;
    /// The same wait.
    [[nodiscard]] DelayTime* reverse() const override;

  protected:
    explicit DelayTime(float duration);
};

/// Calls a function once, on the frame it is reached (inside a sequence: the frame the
/// sequence's time reaches it). The function may stop the node's actions, remove the node
/// or run new actions.
class CallFunc : public ActionInstant {
  public:
    /// None when `function` is empty.
    static CallFunc* create(std::function<void()> function);

    [[nodiscard]] CallFunc* clone() const override;
    /// The same call (a call has no direction).
    [[nodiscard]] CallFunc* reverse() const override;
    void update(float t) override;

  protected:
    explicit CallFunc(std::function<void()> function);

    std::function<void()> function_;
};

/// Makes the node visible.
class Show : public ActionInstant {
  public:
    static Show* create();

    [[nodiscard]] Show* clone() const override;
    /// Hides the node.
    [[nodiscard]] ActionInstant* reverse() const override;
    void update(float t) override;

  protected:
    Show() = default;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
  public:
    static Hide* create();

    [[nodiscard]] Hide* clone() const override;
    /// Shows the node.
    [[nodiscard]] ActionInstant* reverse() const override;
    void update(float t) override;

  protected:
    Hide() = default;
};

}  // namespace engine
