#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "game/screens/popup_layer.h"
#include "game/screens/text_button_node.h"

/// The pop-up that ends an infinite run: a dim, slanted frame drops into the middle of the
/// screen, an icon falls onto it and up to three buttons slide in, stacked right-aligned
/// against the frame, from the top: continue (a rewarded video, only while the run has a
/// continue left), exit and restart.
///
/// The screen only posts what was chosen (`kNotifyRestartGame`, `kNotifyExitGame`; a watched video
/// makes the ads side post `kNotifyContinueGame`) and leaves when its owner calls `hideNode`; at
/// the end of that animation it asks to be removed with `kNotifyRemoveGameOver`. Once it is
/// closing, or once restart or exit has been chosen, its buttons ignore every further press. While
/// it is on display it swallows every touch.
///
/// The all-clear screen is this screen in a second layout (see `AllClearLayer`).
class GameOverLayer : public PopupLayer {
  public:
    static constexpr const char* kIconPicture = "icon_popup.png";

    /// None when the screen cannot be initialised.
    static GameOverLayer* create();

    /// Stores the type, then builds the frame, the buttons and the icon (placed from the
    /// frame at its rest position).
    void onInitialize(LAYERTYPE type);

    /// Continue only while the run has a continue left; exit and restart always.
    virtual void createButtonNodes();
    void removeButtonNodes();
    void createIconNode();
    void removeIconNode();
    /// The run's score ("text_score"), the best ("text_best") and, when the run set it, "New
    /// best!" ("text_new_best"), one under the other left of the frame's middle, above the
    /// buttons; transparent until the icon falls. The all-clear layout has none.
    virtual void createScoreNodes();
    void removeScoreNodes();

    /// Buttons slide in one after the other, the icon falls onto the frame, the game-over sound.
    void showButtonNodes() override;

    /// Shows the continue video.
    virtual void callback_continue();
    /// Posts `kNotifyRestartGame`.
    void callback_restart();
    /// Posts `kNotifyExitGame`.
    void callback_exit();

    // Button ids (`getPressedButton`): 1 continue, 2 restart, 3 exit.
    [[nodiscard]] engine::Sprite* getIconNode() const { return iconNode; }
    [[nodiscard]] TextButtonNode* getContinueButton() const { return continueButton; }
    [[nodiscard]] TextButtonNode* getRestartButton() const { return restartButton; }
    [[nodiscard]] TextButtonNode* getExitButton() const { return exitButton; }
    [[nodiscard]] engine::Label* getScoreLabel() const { return scoreLabel; }
    [[nodiscard]] engine::Label* getBestLabel() const { return bestLabel; }
    /// None unless the run set a new best.
    [[nodiscard]] engine::Label* getNewBestLabel() const { return newBestLabel; }

    GameOverLayer() = default;

  protected:
    ~GameOverLayer() override;

    [[nodiscard]] const char* getPopupRemoveNotification() const override;
    [[nodiscard]] std::vector<TextButtonNode*> getPressableButtons() const override;
    /// Restart and exit decide; continue does not (without a reward the screen stays).
    [[nodiscard]] bool decidesOn(std::int32_t id) const override;
    /// The buttons slide in under each other's resting places: each takes presses only once it
    /// has come to rest.
    [[nodiscard]] bool pressesWaitForShow() const override { return true; }
    void onButtonReleased(std::int32_t id) override;
    void hideContent() override;
    /// The sound of the screen coming in.
    virtual void playShowSound();

    TextButtonNode* continueButton = nullptr;
    TextButtonNode* restartButton = nullptr;
    TextButtonNode* exitButton = nullptr;

  private:
    [[nodiscard]] engine::Size getButtonSize() const;

    engine::Sprite* iconNode = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* bestLabel = nullptr;
    engine::Label* newBestLabel = nullptr;
};
