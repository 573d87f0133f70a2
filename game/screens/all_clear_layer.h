#pragma once

#include "engine/core/math.h"
#include "game/screens/game_over_layer.h"

/// The pop-up for a cleared catalogue, the game-over screen in a second layout: the same
/// slanted frame and falling icon, with smaller buttons standing left-aligned from the
/// middle of the frame, from the top: restart and exit (a cleared catalogue offers no
/// continue, so its continue button is never made). No sound.
///
/// The screen only posts what was chosen (`kNotifyRestartGame`, `kNotifyExitGame`) and leaves when
/// its owner calls `hideNode`; at the end of that animation it asks to be removed with
/// `kNotifyRemoveAllClear`. Once it is closing, or once restart or exit has been chosen, its
/// buttons ignore every further press. While it is on display it swallows every touch.
class AllClearLayer : public GameOverLayer {
  public:
    /// None when the screen cannot be initialised.
    static AllClearLayer* create();

    /// Restart and exit; never a continue.
    void createButtonNodes() override;
    /// None: the cleared catalogue is its own score.
    void createScoreNodes() override {}

    /// Nothing (there is no continue button to press).
    void callback_continue() override;

    AllClearLayer() = default;

  protected:
    ~AllClearLayer() override = default;

    [[nodiscard]] const char* getPopupRemoveNotification() const override;
    /// None.
    void playShowSound() override;

  private:
    [[nodiscard]] engine::Size getButtonSize() const;
};
