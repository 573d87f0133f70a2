#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/common/palette.h"
#include "game/field/line_node.h"
#include "game/screens/layer_base.h"
#include "game/screens/start_button_node.h"

/// The title screen: the title with two decorative lines, and one start button per mode.
///
/// Choosing a mode stores it, plays the leaving animation and then posts `kNotifyStartGame`, 1.7 s
/// after the release. The buttons take presses once the screen has come in (while it slides
/// in nothing of it shows yet), and no further press once a mode is chosen, so a run is
/// started once per visit of the menu.
class MainMenuLayer : public LayerBase {
  public:
    static constexpr const char* kTitlePicture = "title.png";
    static constexpr engine::Color3B kTitleColor = kButtonText;

    /// None when the screen cannot be initialised.
    static MainMenuLayer* create();

    /// Stores the type, then builds the title, the lines (placed from the title) and the
    /// start buttons.
    void onInitialize(LAYERTYPE type);

    void createTitleNode();
    void removeTitleNode();
    void createLineNode();
    void removeLineNode();
    void createButtonNode();
    void removeButtonNode();

    /// The slide-in has ended: the entry animation, then no mode and a score of 0.
    void onShowDone() override;
    void showNodes();

    /// A start button under the point is pressed (once the screen is in and no mode is chosen);
    /// the rest of the screen lets touches through.
    bool touchBegan(const engine::Vec2& point) override;
    void touchMove(const engine::Vec2& point) override;
    /// Chooses the pressed mode when the touch ends on its button.
    void touchEnd(const engine::Vec2& point) override;

    void callback_basic();
    void callback_infinite();
    /// Both pieces sink; the infinite button's completion starts the leaving animation.
    void hideNodes();
    /// The leaving animation; `kNotifyStartGame` 1.2 s later.
    void hideReadyDone();
    void startReadyDone();

    /// 0 none, 1 basic, 2 infinite.
    [[nodiscard]] std::int32_t getPressedButton() const { return pressedButton; }
    [[nodiscard]] engine::Sprite* getTitleNode() const { return titleNode; }
    [[nodiscard]] StartButtonNode* getBasicButton() const { return basicButton; }
    [[nodiscard]] StartButtonNode* getInfiniteButton() const { return infiniteButton; }
    [[nodiscard]] LineNode* getUnderLine() const { return underLine; }
    [[nodiscard]] LineNode* getSideLine() const { return sideLine; }
    /// True once a mode was chosen on this menu.
    [[nodiscard]] bool isChosen() const { return chosen; }

    MainMenuLayer() = default;

  protected:
    ~MainMenuLayer() override;

  private:
    [[nodiscard]] engine::Rect getTitleBox() const;

    std::int32_t pressedButton = 0;
    engine::Sprite* titleNode = nullptr;
    StartButtonNode* basicButton = nullptr;
    StartButtonNode* infiniteButton = nullptr;
    LineNode* underLine = nullptr;
    LineNode* sideLine = nullptr;
    bool chosen = false;
    bool shown = false;  ///< the slide-in has ended
};
