#pragma once

#include <cstddef>
#include <functional>

#include "engine/core/event_dispatcher.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/screens/layer_base.h"
#include "game/shell/key_focus.h"

namespace engine {
class LayerColor;
class Ref;
}  // namespace engine

class AllClearLayer;
class BackgroundLayer;
class GameOverLayer;
class HudLayer;
class MainMenuLayer;
class MessageBoxLayer;
class OptionLayer;
class PlayLayer;
class ProcessLayer;

/// The one layer of the game's one scene, and the hub of its notifications.
///
/// It owns every screen (the scene graph holds them, the scene remembers them), stacks them
/// by z-order, hands each touch to the topmost screen that takes it, handles the back key and
/// dims the screens below a modal one with a shared overlay. Screens and nodes never call
/// across the tree: they post a notification and the scene reacts (the table of observers is
/// registered when the scene enters the stage and removed when it leaves).
///
/// Each screen has a create/remove pair: the create member replaces an existing screen of its
/// kind, places the new one over the visible area, calls its `onInitialize` with its layer
/// type, remembers it and adds it at its z-order; the remove member takes it out of the scene
/// with clean-up and forgets it. Every handler leaves a screen that does not exist alone.
///
/// Touches reach the screens through their `LayerBase` touch handlers, by a table of routes in
/// main_scene.cpp (one row a screen, from the top down: its layer type, its field, whether it
/// is modal and whether it hears moves); no screen class is named there. To add a screen:
/// 1. declare its class above and give it a field here (a forward declaration is enough);
/// 2. write its create/remove pair (`addScreen`, `engine::removeAndForget`) and observe its
///    removal notification in the table of notifications;
/// 3. if it takes touches, include its header in main_scene.cpp and add its row to the touch
///    routes at its place in the stack, e.g.
///    `{LayerBase::LAYER_PLAY, &Route::screenIn<&MainScene::play_>, kLetsThrough, kHearsMoves}`
///    (the row reads the field as a `LayerBase*`, which needs the class complete only there).
/// The play screen is the run: whenever it comes or goes, `tellRunInProgress` passes that on to
/// the options screen.
class MainScene : public engine::Layer {
  public:
    /// An engine scene holding a new main scene (none added when it fails to initialise).
    static engine::Scene* createScene();
    static MainScene* create();

    /// The engine layer's initialisation, then `initialize` and `initInputEvent`.
    bool init() override;
    /// Registers the observers of every notification of the table, in order.
    void onEnter() override;
    /// Removes all of this scene's observers.
    void onExit() override;

    /// Background, overlay, main menu (in place at once), options screen; then the sign-in to
    /// the game services and the music.
    void initialize();
    /// One single-touch listener (began, moved, ended) and one key listener (released).
    void initInputEvent();

    // ----- screens -----
    /// Adds a background; an earlier one is not removed.
    void createBackgroundLayer();
    /// The dimming layer: (50, 50, 50), transparent, over the visible area, z 0.
    void createOverlay();
    void createProcessLayer();
    /// The title screen, replacing an earlier one (z 0).
    void createMainMenuLayer();
    /// The options screen (z 20), closed; made once at start.
    void createOptionLayer();
    /// The game-over screen (z 20), replacing an earlier one.
    void createGameOverLayer();
    /// The all-clear screen (z 20), replacing an earlier one.
    void createAllClearLayer();
    /// The heads-up display (z 0, above the screens of the run made before it), replacing an
    /// earlier one.
    void createHudLayer();
    /// The play screen of a run (z 0, under the heads-up display made after it), replacing an
    /// earlier one; it asks the scene for the display's score position.
    void createPlayLayer();
    void removeMessageBoxLayer();
    void removePlayLayer();
    void removeHudLayer();
    void removeOptionLayer();
    void removeMainMenuLayer();
    void removeGameOverLayer();
    void removeAllClearLayer();
    void removeProcessLayer();

    // ----- overlay and modal screens -----
    /// Raises the overlay to z-order `z` and fades it to 150 over 0.2 s.
    void showOverlay(int z);
    /// Fades the overlay out over 0.3 s.
    void hideOverlay();
    void showOption();
    void hideOption();
    void showGameOver();
    void hideGameOver();
    void showAllClear();
    void hideAllClear();
    void showMessageBox();
    void closeMessageBox();
    /// Closes the options, then opens a new busy overlay (partly dimmed).
    void showProcess();
    void hideProcess();

    // ----- queries -----
    /// True while a play screen exists.
    [[nodiscard]] bool isPlaying() const;
    /// The heads-up display's score position, (0, 0) without one.
    [[nodiscard]] engine::Vec2 getHudScorePos() const;

    // ----- notification handlers -----
    void updateScore(engine::Ref* payload);
    void updateBestScore(engine::Ref* payload);
    void deadLevel();
    void updateLevel(engine::Ref* payload);
    void levelupDone();
    /// A new run: one continue, the menu out, play screen and display in, the score from the
    /// stored best in basic mode, the background of the mode.
    void startGame();
    /// Leaving a run, first half: closes the pop-ups and lets the play field fade out.
    void exitGame();
    /// Leaving a run, second half: play screen and display out, the menu back in.
    void exitGameProcess();
    void continueGame();
    void restartGame();
    void updateBackground();
    /// The options screen's back button: leaves the run at once (no question asked).
    void onShowExitConfirmMessage();
    /// Asks whether to reset the basic-mode progress.
    void onShowResetConfirmMessage();
    /// Asks whether to quit the application.
    void onShowQuitMessage();
    /// Yes on the quit box: close it and end the application.
    void callback_quit();
    /// Yes on the reset box: close it, reset the basic progress, say so in a short notice
    /// ("text_progress_reset"), leave a run in progress.
    void callback_reset();

    // ----- input -----
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled(engine::Touch* touch);
    /// The space bar goes to the play screen (its press only while no screen above it takes
    /// the touches); a lost focus drops its hold. ENTER holds the charge as the space bar
    /// does while the play screen has the input (the two hold it together: it drops when the
    /// last of them is let go); with a screen on top that has buttons it presses the focused
    /// one instead, and the arrows move the focus (see KeyFocus).
    void onKeyPressed(engine::KeyCode key);
    void onKeyReleased(engine::KeyCode key);
    void onKeysCancelled();
    /// No screen that takes touches before the play screen is on display.
    [[nodiscard]] bool isPlayScreenOnTop() const;

    // ----- what the scene holds -----
    [[nodiscard]] LayerBase::LAYERTYPE getTouchTarget() const { return touchTarget_; }
    [[nodiscard]] engine::LayerColor* getOverlay() const { return overlay_; }
    [[nodiscard]] BackgroundLayer* getBackgroundLayer() const { return background_; }
    [[nodiscard]] MessageBoxLayer* getMessageBoxLayer() const { return messageBox_; }
    [[nodiscard]] ProcessLayer* getProcessLayer() const { return process_; }
    [[nodiscard]] PlayLayer* getPlayLayer() const { return play_; }
    [[nodiscard]] HudLayer* getHudLayer() const { return hud_; }
    [[nodiscard]] OptionLayer* getOptionLayer() const { return option_; }
    [[nodiscard]] MainMenuLayer* getMainMenuLayer() const { return mainMenu_; }
    [[nodiscard]] GameOverLayer* getGameOverLayer() const { return gameOver_; }
    [[nodiscard]] AllClearLayer* getAllClearLayer() const { return allClear_; }
    [[nodiscard]] KeyFocus& getKeyFocus() { return keyFocus_; }

    MainScene() = default;

  protected:
    ~MainScene() override = default;

  private:
    /// How touches reach one screen (see `getTouchRoutes`).
    struct TouchRoute;

    /// The screens that take part in touch routing, from the top down: each is asked in turn;
    /// one that takes the touch becomes the target; a modal one on display stops the search.
    static const TouchRoute* getTouchRoutes(std::size_t& count);
    [[nodiscard]] const TouchRoute* findTouchRoute(LayerBase::LAYERTYPE type) const;

    /// Creates a screen of type T, places it over the visible area, calls its
    /// `onInitialize`(type, extra...), remembers it in `field` and adds it at `zOrder`. A
    /// screen that fails to initialise is not remembered.
    template <typename T, typename... Extra>
    T* addScreen(T*& field, LayerBase::LAYERTYPE type, int zOrder, Extra&&... extra);
    /// Tells the options screen whether a run is in progress (`isPlaying`).
    void tellRunInProgress();
    /// A run stands still while the options, a message box or the busy overlay is over it
    /// (each of them is opened from the options during a run): the play screen is paused or
    /// resumed to match, and the heads-up display's actions (its level-up banner) with it. Asked
    /// once, when the outermost handler that may change it returns
    /// (`RunPauseScope`), so a handler that closes one and opens another (the options giving
    /// way to a question) neither resumes nor pauses the run in between.
    void updateRunPause();
    class RunPauseScope {
      public:
        explicit RunPauseScope(MainScene& scene);
        ~RunPauseScope();
        RunPauseScope(const RunPauseScope&) = delete;
        RunPauseScope& operator=(const RunPauseScope&) = delete;

      private:
        MainScene& scene_;
    };
    /// Opens a yes/no box with the text of `textKey`; "no" closes it.
    void askQuestion(const char* textKey, std::function<void()> yes);

    LayerBase::LAYERTYPE touchTarget_ = LayerBase::LAYER_NONE;
    // What is open over a run: the options, a message box, the busy overlay.
    bool optionOpen_ = false;
    bool messageBoxOpen_ = false;
    bool processOpen_ = false;
    int pauseScopes_ = 0;
    engine::LayerColor* overlay_ = nullptr;
    BackgroundLayer* background_ = nullptr;
    MessageBoxLayer* messageBox_ = nullptr;
    ProcessLayer* process_ = nullptr;
    PlayLayer* play_ = nullptr;
    HudLayer* hud_ = nullptr;
    OptionLayer* option_ = nullptr;
    MainMenuLayer* mainMenu_ = nullptr;
    GameOverLayer* gameOver_ = nullptr;
    AllClearLayer* allClear_ = nullptr;
    KeyFocus keyFocus_{*this};
    /// Which keys hold the charge now (the space bar, ENTER).
    bool spaceHolds_ = false;
    bool enterHolds_ = false;
    /// ENTER's presses not yet released.
    int enterDown_ = 0;
};
