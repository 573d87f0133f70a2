#pragma once

#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

/// The first-play hint beside the piece: "Hold to charge, release to leap" ("text_hint") in two
/// lines and a finger, a disc that presses down and lifts again over and over (it sinks and
/// shrinks for `kPressSeconds`, rises back for `kLiftSeconds`, rests `kRestSeconds`).
///
/// The field makes it and places it (`placeBeside`), shows it while the piece waits for its
/// first press and takes it off at that press. Anchor (0.5, 0.5); its box is
/// `kWidthSlots` × `kHeightSlots` slots. Text in the game's system font.
class HintNode : public engine::Node {
  public:
    static constexpr const char* kTextKey = "text_hint";
    /// The box, in slot widths and slot heights.
    static constexpr float kWidthSlots = 3.6f;
    static constexpr float kHeightSlots = 3.2f;
    /// The finger's rhythm, in seconds.
    static constexpr float kPressSeconds = 0.35f;
    static constexpr float kLiftSeconds = 0.35f;
    static constexpr float kRestSeconds = 0.5f;
    /// How far the finger sinks, in slot heights, and how small it gets when down.
    static constexpr float kPressDepthSlots = 0.35f;
    static constexpr float kPressScale = 0.8f;

    /// None when the node cannot be initialised.
    static HintNode* create(const engine::Size& slot);

    /// Stands beside `piece` (the piece's stand position) on the side away from `next` (the
    /// next point's position): under the piece when the path goes up, over it when it goes
    /// down, clear of both and of the gauge between them, inside a field `fieldWidth` wide.
    void placeBeside(const engine::Vec2& piece, const engine::Vec2& next, float fieldWidth);

    [[nodiscard]] engine::Label* getTextLabel() const { return textLabel_; }
    [[nodiscard]] engine::Node* getFinger() const { return finger_; }

    HintNode() = default;

  protected:
    ~HintNode() override;

  private:
    void build();

    engine::Size slot_;
    engine::Label* textLabel_ = nullptr;
    engine::Node* finger_ = nullptr;
};
