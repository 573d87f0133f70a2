#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/event_dispatcher.h"
#include "engine/core/math.h"
#include "game/common/assist_settings.h"
#include "game/common/game_mode.h"
#include "game/field/ground_node.h"
#include "game/field/play_field_host.h"
#include "game/screens/layer_base.h"

/// The screen of a run: it hosts one play field, builds it when its slide-in ends, advances it
/// once a frame, hands it the touches of the play band (all but the top and bottom 7.5 % of the
/// screen), scrolls it so that the piece stands at 22.5 % of the screen's height, and turns the
/// main scene's run commands into play-field calls.
///
/// The run's chapter and start level are read once, in `onInitialize`: infinite mode plays
/// chapter 0 from level 1; basic mode plays the stored chapter from the level after the last one
/// cleared, kept within the catalogue (a stored progress below 0 starts at the first level, one
/// at or past the last level at the last). Every operation that needs the play field does
/// nothing without one.
class PlayLayer : public LayerBase, public PlayFieldHost {
  public:
    /// The touch band, as fractions of the screen's height (both ends taken).
    static constexpr float kTouchBandBottom = 0.075f;
    static constexpr float kTouchBandTop = 0.925f;
    /// Height of the piece on screen, as a fraction of the screen's height.
    static constexpr float kPlayerScreenHeight = 0.225f;
    /// The scrolls' ease-out rate, and a move's scroll duration per second of the move.
    static constexpr float kScrollEaseRate = 1.5f;
    static constexpr float kScrollDurationFactor = 1.5f;
    /// The failure's shake (seconds, strength in points) and vibration (seconds).
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kShakeStrength = 5.f;
    static constexpr float kVibrateSeconds = 0.1f;

    /// None when the screen cannot be initialised.
    static PlayLayer* create();

    /// Stores the type, the mode, the chapter and the start level of the run.
    void onInitialize(LAYERTYPE type);
    /// The slide-in has ended: the play field is built (`updateLevel`).
    void onShowDone() override;

    /// A new play field over the whole screen for the chapter and level, replacing an earlier
    /// one; the screen is its host.
    void createGroundNode(std::int32_t chapterValue, std::int32_t levelValue);
    void removeGroundNode();
    /// Builds the run's field: in basic mode the start level and the two after it, revealing the
    /// start level; then the view on the piece and the per-frame update.
    void updateLevel();
    /// The field's height so that the piece stands at 22.5 % of the screen.
    void updateGroundOffset();

    /// Advances the play field, unless the run is paused; first a waiting hold begins to
    /// charge when the field now takes presses.
    void update(float dt) override;

    /// Points in the screen's coordinates. Taken whenever inside the play band (unless the run
    /// is paused); the field charges as `beginHold` says; its moves and its end go to the field.
    bool touchBegan(const engine::Vec2& point) override;
    void touchMove(const engine::Vec2& point) override;
    void touchEnd(const engine::Vec2& point) override;
    /// The hold is dropped without a jump, whichever of the touch and the key held it.
    void touchCancel() override;

    /// What holds the charge: a touch, the hold key (the space bar), or both at once, which
    /// count as one hold. The first to come begins it, the last to go ends it: the piece jumps
    /// when the hold charged.
    enum class HoldSource { TOUCH, KEY };
    /// A hold of `source` begins; true when it is taken, which it always is unless the run is
    /// paused or `source` already holds (key repeat). The field charges at once when it takes
    /// presses now; otherwise the hold waits, and charges from the first frame the field takes
    /// presses while it is still down (a press held through a respawn, a flight or a reveal).
    bool beginHold(HoldSource source);
    /// The hold of `source` ends; nothing when it did not hold. The last one to go launches the
    /// jump when the hold charged, and nothing when it was still waiting.
    void endHold(HoldSource source);
    /// Every hold is dropped; the field drops the charge without a jump.
    void cancelHold();
    /// The run stands still (the options are open over it): the hold is dropped without a
    /// jump, every timed action of the screen and its field is held where it stands, the
    /// field is no longer advanced and no press is taken. `resumeRun` goes on exactly from
    /// there. Each tells the run observer; a second pause, or a resume of a run not paused,
    /// does nothing.
    void pauseRun();
    void resumeRun();
    [[nodiscard]] bool isRunPaused() const { return paused_; }
    /// The assists the run plays with (read when its field was made).
    [[nodiscard]] const AssistSettings& getAssists() const { return assists_; }
    /// Told `true` when a run pauses and `false` when it resumes (the trace's "run" lines).
    using RunObserver = std::function<void(bool paused)>;
    static void setRunObserver(RunObserver observer);
    /// The hold key's press and release (the main scene forwards every key).
    void keyPressed(engine::KeyCode key);
    void keyReleased(engine::KeyCode key);

    /// The view follows a move: the field glides in 1.5 × `duration` s (ease-out 1.5) so that
    /// height `y` of the field comes to 22.5 % of the screen; running glides are not stopped.
    void syncPlayerPos(float duration, float y) override;
    /// The same after a failure, in `duration` s, after stopping the field's glides.
    void respawnPlayerPos(float duration, float y) override;

    /// "DEAD_LEVEL": the screen shakes, and the phone vibrates when vibration is on.
    void gameoverEvent();
    /// "LEVELUP_DONE": the field reveals the level the piece has entered.
    void levelupEvent();
    /// A fresh field in the same screen (an infinite run's score starts again from 0). Called by
    /// the field it replaces, from one of that field's timed steps.
    void restartEvent() override;
    /// "RESTART_GAME": the field fades out and is replaced a second later; a basic run starts
    /// again from the catalogue's first level (its score, a running total, is kept).
    void restartGame();
    /// "CONTINUE_GAME" granted: the piece comes back on the point it had reached.
    void continueGame();
    /// The run is left: the field fades out, then posts "EXIT_PROCESS".
    void exitEvent();

    /// Where the heads-up display's score stands (asked through `setHudScoreSource`), in the
    /// play field's coordinates: the display's position minus the field's. (0, 0) without a
    /// field or a source.
    [[nodiscard]] engine::Vec2 getHudScorePos() const;
    /// How to ask the main scene for the display's score position.
    void setHudScoreSource(std::function<engine::Vec2()> source) {
        hudScoreSource_ = std::move(source);
    }

    [[nodiscard]] std::int32_t getChapter() const { return chapter; }
    [[nodiscard]] std::int32_t getLevel() const { return level; }
    [[nodiscard]] GAMEMODETYPE getGameMode() const { return mode_; }
    [[nodiscard]] GroundNode* getGroundNode() const { return groundNode; }

    PlayLayer() = default;

  protected:
    /// Removes the play field first.
    ~PlayLayer() override;

  private:
    /// The field's y that puts its height `y` at 22.5 % of the screen.
    [[nodiscard]] float getGroundY(float y) const;

    std::int32_t chapter = 0;
    std::int32_t level = 0;
    GroundNode* groundNode = nullptr;
    GAMEMODETYPE mode_ = GAMEMODE_NONE;
    std::function<engine::Vec2()> hudScoreSource_;
    bool touchHolds_ = false;
    bool keyHolds_ = false;
    bool paused_ = false;
    /// The assists of the run, read when its field is made.
    AssistSettings assists_;
    static RunObserver runObserver_;
};
