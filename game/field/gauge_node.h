#pragma once

#include "engine/core/clipping_node.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"

/// The power gauge beside the piece: an empty bar, a red fill that grows from the left edge
/// with the charge, and a frame over both, all shown only inside the gauge mask; a light tick
/// across its far end marks the full charge, and the fill darkens while the charge falls back.
///
/// The owner anchors and sizes the gauge (W × H) and places it; `initialize` then fits every
/// picture to that rectangle. The fill is 0 to 100 percent of the bar's width.
class GaugeNode : public engine::Node {
  public:
    static constexpr const char* kBasePicture = "line_base.png";
    static constexpr const char* kMaskPicture = "gauge_mask.png";
    static constexpr const char* kFramePicture = "gauge_frame.png";
    /// Light enough to read against every background (3 : 1 at the least).
    static constexpr engine::Color3B kBaseColor{215, 215, 195};
    static constexpr engine::Color3B kGaugeColor{240, 49, 36};
    /// The fill while the charge falls back from full.
    static constexpr engine::Color3B kFallingColor{140, 22, 16};
    static constexpr engine::Color3B kFullMarkColor{255, 255, 255};
    /// The full mark's width and height, in the gauge's width and height.
    static constexpr float kFullMarkWidth = 0.05f;
    static constexpr float kFullMarkHeight = 1.5f;
    static constexpr int kFrameZOrder = 1000;
    static constexpr float kFadeDuration = 0.3f;

    /// None when the node cannot be initialised.
    static GaugeNode* create();
    bool init() override;

    /// Builds the bar with its frame, then the fill, then the full mark.
    void initialize();
    void createBaseNode();
    void removeBaseNode();
    void createGaugeNode();
    void removeGaugeNode();

    /// Shows a fill of `percent` of the bar (the caller keeps it within 0 to 100).
    void updateGauge(float percent);
    /// The fill in the falling shade, or back in the rising one.
    void setFalling(bool falling);
    void createFullMark();
    void removeFullMark();
    /// Fades the bar, the fill and the frame in.
    void showNode();
    /// Hides the gauge at once and empties the fill.
    void hideNode();

    [[nodiscard]] engine::Sprite* getBaseSprite() const { return baseSprite; }
    [[nodiscard]] engine::Sprite* getGaugeSprite() const { return gaugeSprite; }
    [[nodiscard]] engine::Sprite* getFrameSprite() const { return frameSprite; }
    [[nodiscard]] engine::Sprite* getFullMark() const { return fullMark; }
    [[nodiscard]] engine::ClippingNode* getBaseClipper() const { return baseClipper; }
    [[nodiscard]] engine::ClippingNode* getGaugeClipper() const { return gaugeClipper; }

    GaugeNode() = default;

  protected:
    ~GaugeNode() override;

  private:
    engine::Sprite* baseSprite = nullptr;
    engine::Sprite* gaugeSprite = nullptr;
    engine::Sprite* frameSprite = nullptr;
    engine::Sprite* fullMark = nullptr;
    engine::ClippingNode* baseClipper = nullptr;
    engine::ClippingNode* gaugeClipper = nullptr;
};
