#pragma once

#include "game/screens/layer_base.h"

namespace engine {
class LayerColor;
class Sprite;
}  // namespace engine

/// The busy overlay: dims the screens below and turns a loading icon. While it is on display
/// the main scene lets no touch through but to an open message box, and the back key does
/// nothing. Hiding it only fades it out; it stays in the scene until it is replaced.
class ProcessLayer : public LayerBase {
  public:
    static ProcessLayer* create();

    /// Stores the type, then builds the dimming layer and the icon (both transparent).
    void onInitialize(LAYERTYPE type);

    void createBackground();
    void removeBackground();
    /// The loading icon, 0.15 of the screen wide, at the centre.
    void createIconNode();
    void removeIconNode();

    /// Fades the dimming in (fully when `opaque`, else to 200 of 255) and the turning icon in;
    /// the overlay is then on display.
    void showProcess(bool opaque);
    /// Fades both out; the overlay is then no longer on display.
    void hideProcess();

    [[nodiscard]] engine::LayerColor* getBackgroundNode() const { return backgroundNode; }
    [[nodiscard]] engine::Sprite* getIconNode() const { return iconNode; }

    ProcessLayer() = default;

  protected:
    ~ProcessLayer() override;

  private:
    /// Stops the icon's actions and starts its endless turn again.
    void restartIconTurn();

    engine::LayerColor* backgroundNode = nullptr;
    engine::Sprite* iconNode = nullptr;
};
