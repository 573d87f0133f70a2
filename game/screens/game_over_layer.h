#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/screens/layer_base.h"
#include "game/screens/text_button_node.h"

/// The pop-up that ends an infinite run: a dim, slanted frame drops into the middle of the
/// screen, an icon falls onto it and up to three buttons slide in, stacked right-aligned
/// against the frame, from the top: continue (a rewarded video, only while the run has a
/// continue left), exit and restart.
///
/// The screen only posts what was chosen ("RESTART_GAME", "EXIT_GAME"; a watched video makes
/// the ads side post "CONTINUE_GAME") and leaves when its owner calls `hideNode`; at the end
/// of that animation it asks to be removed with "REMOVE_GAMEOVER". Once it is closing, or
/// once restart or exit has been chosen, its buttons ignore every further press. While it is
/// on display it swallows every touch.
class GameOverLayer : public LayerBase {
  public:
    static constexpr const char* kFramePicture = "nodebase.png";
    static constexpr const char* kIconPicture = "icon_popup.png";
    static constexpr const char* kRemoveNotification = "REMOVE_GAMEOVER";

    /// None when the screen cannot be initialised.
    static GameOverLayer* create();

    /// Stores the type, then builds the frame, the buttons and the icon (placed from the
    /// frame at its rest position).
    void onInitialize(LAYERTYPE type);

    void createFrameNode();
    void removeFrameNode();
    /// Continue only while the run has a continue left; exit and restart always.
    void createButtonNodes();
    void removeButtonNodes();
    void createIconNode();
    void removeIconNode();

    /// The slide-in has ended: the screen's own animation starts.
    void onShowDone() override;
    /// The frame drops in (0.3 s), then the buttons and the icon follow.
    void showNode();
    /// Buttons slide in one after the other, the icon falls onto the frame, the game-over sound.
    void showButtonNodes();
    /// Everything leaves; 0.7 s later the screen asks to be removed.
    void hideNode();
    /// Posts "REMOVE_GAMEOVER".
    void hideNodeDone();

    bool touchBegan(const engine::Vec2& point);
    void touchEnd(const engine::Vec2& point);

    /// Shows the continue video.
    void callback_continue();
    /// Posts "RESTART_GAME".
    void callback_restart();
    /// Posts "EXIT_GAME".
    void callback_exit();

    /// 0 none, 1 continue, 2 restart, 3 exit.
    [[nodiscard]] std::int32_t getPressedButton() const { return pressedButton; }
    [[nodiscard]] engine::Sprite* getFrameNode() const { return frameNode; }
    [[nodiscard]] engine::Sprite* getIconNode() const { return iconNode; }
    [[nodiscard]] TextButtonNode* getContinueButton() const { return continueButton; }
    [[nodiscard]] TextButtonNode* getRestartButton() const { return restartButton; }
    [[nodiscard]] TextButtonNode* getExitButton() const { return exitButton; }
    /// True once restart or exit has been chosen or the screen is closing.
    [[nodiscard]] bool isDecided() const { return decided; }
    /// True once `hideNode` has run.
    [[nodiscard]] bool isClosing() const { return closing; }

    GameOverLayer() = default;

  protected:
    ~GameOverLayer() override;

  private:
    TextButtonNode* makeButton(TextButtonNode::BUTTONTYPE type, const engine::Vec2& position);
    [[nodiscard]] engine::Size getButtonSize() const;

    std::int32_t pressedButton = 0;
    engine::Sprite* frameNode = nullptr;
    engine::Sprite* iconNode = nullptr;
    TextButtonNode* continueButton = nullptr;
    TextButtonNode* restartButton = nullptr;
    TextButtonNode* exitButton = nullptr;
    bool decided = false;
    bool closing = false;
};
