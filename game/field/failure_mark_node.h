#pragma once

#include <array>

#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "game/obstacles/lethal_shape.h"

/// Why an attempt failed, shown where it happened, so it reads without sound: for an obstacle
/// touched, what of it killed is outlined and flashes and a burst grows from the contact; for a
/// jump that came to rest outside its target, the target's outline flashes, a faint marker
/// stays where the piece came to rest and a word says whether it fell short or went too far.
///
/// The field makes one at a failure (in its own coordinates, over everything) and takes it off
/// when the piece comes back (or the run goes); it keeps nothing of the field. Drawing only:
/// it changes no timing and nothing the play reads.
class FailureMarkNode : public engine::Node {
  public:
    /// The flash's half period and the burst's growth, in seconds.
    static constexpr float kFlashSeconds = 0.15f;
    static constexpr float kBurstSeconds = 0.45f;
    /// The burst's radius when grown, in slot heights.
    static constexpr float kBurstSlots = 1.2f;
    static constexpr float kLineWidth = 4.f;  ///< points
    static constexpr const char* kShortTextKey = "text_too_short";
    static constexpr const char* kLongTextKey = "text_too_far";

    /// None when the node cannot be initialised.
    static FailureMarkNode* create(const engine::Size& slot);

    /// An obstacle touched: its lethal shape at the contact, the contact point.
    void showHit(const LethalShape& shape, const engine::Vec2& contact);
    /// A landing outside the target: the target's success diamond and the piece's diamond where
    /// it came to rest (left, top, right, bottom), short of the target or beyond it.
    void showMiss(const std::array<engine::Vec2, 4>& target,
                  const std::array<engine::Vec2, 4>& rest, bool tooShort);

    [[nodiscard]] engine::DrawNode* getFlash() const { return flash_; }
    [[nodiscard]] engine::DrawNode* getMarker() const { return marker_; }
    [[nodiscard]] engine::DrawNode* getBurst() const { return burst_; }
    [[nodiscard]] engine::Label* getWord() const { return word_; }

    FailureMarkNode() = default;

  protected:
    ~FailureMarkNode() override;

  private:
    void flash();

    engine::Size slot_;
    engine::DrawNode* flash_ = nullptr;
    engine::DrawNode* marker_ = nullptr;
    engine::DrawNode* burst_ = nullptr;
    engine::Label* word_ = nullptr;
};
