#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "game/screens/layer_base.h"

namespace engine {
class LayerColor;
}

/// The colour field behind every screen. It tints between the colour of basic mode (type 1)
/// and that of infinite mode (type 2); it is never slid and lives as long as the main scene.
/// While it is on stage, the display's clear colour follows the field's, frame by frame, so
/// the bars around the game area of a window of another shape wear it too.
class BackgroundLayer : public LayerBase {
  public:
    static BackgroundLayer* create();

    /// Stores the type, then builds the colour field.
    void onInitialize(LAYERTYPE type);

    /// A solid layer over the whole screen in the colour of the current type.
    void createBackground();
    void removeBackground();

    /// (136, 87, 117) for type 1, (70, 90, 121) for type 2, white for anything else.
    [[nodiscard]] static engine::Color3B getTypeColor(std::int32_t type);
    /// Tints the field to the colour of `type` over 3 s; the current type stays as it is.
    void updateBackground(std::int32_t type);
    /// Moves on to the other type (1 → 2, 2 → 1) and tints to it.
    void updateBackground();

    /// The current colour type, always 1 or 2.
    [[nodiscard]] std::int32_t getColorType() const { return colorType; }
    [[nodiscard]] engine::LayerColor* getBackgroundNode() const { return backgroundNode; }

    void onEnter() override;
    /// Gives the display the field's colour as it is this frame.
    void update(float dt) override;

    BackgroundLayer() = default;

  protected:
    ~BackgroundLayer() override;

  private:
    std::int32_t colorType = 1;
    engine::LayerColor* backgroundNode = nullptr;
};
