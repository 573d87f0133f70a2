#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/common/assist_settings.h"
#include "game/common/palette.h"
#include "game/screens/assist_row_node.h"
#include "game/screens/icon_button_node.h"
#include "game/screens/layer_base.h"
#include "game/screens/text_button_node.h"
#include "game/screens/toggle_button_node.h"

/// The settings screen, and the home of the gear button that opens it.
///
/// Below the right column an Assist button turns the open screen to its second page, the
/// assists: one row per option (`AssistRowNode`), each stored as soon as it changes, and a Done
/// button back to the first page. The screen always opens on the first page.
///
/// Closed (its resting state) only the gear shows. Open, a dim slanted frame covers the
/// screens below, four switches (music, sound, vibration, battery saving) slide into the left
/// column and five text buttons (leaderboards, feedback, share, rate, reset) into the right
/// one; during a run a back button slides into the top left corner. Switches and text
/// buttons can be pressed only while ready, i.e. once their slide-in has ended. While open
/// the screen swallows every touch; closed, it lets every touch but the gear's through.
class OptionLayer : public LayerBase {
  public:
    static constexpr engine::Color4B kFrameColor = opaque(kDarkGrey);
    static constexpr float kFrameSkewY = -30.f;

    /// None when the screen cannot be initialised.
    static OptionLayer* create();

    /// Stores the type, builds the frame and every button (closed).
    void onInitialize(LAYERTYPE type);

    void createFrameNode();
    void removeFrameNode();
    void createButtonNodes();
    void removeButtonNodes();

    /// Opens the screen (the main scene calls it on `kNotifyShowOption`).
    void showNode();
    /// Closes it (on `kNotifyHideOption`); it is displayed until the frame has gone, 0.55 s later.
    void hideNode();
    void showFrameNode();
    void hideFrameNode();
    void hideFrameNodeDone();
    void showButtonNodes();
    void hideButtonNodes();
    /// Slides the back button in, only while a run is in progress.
    void showBackButton(bool instantly);
    void hideBackButton(bool instantly);

    /// The first button under the point is pressed (switches and text buttons only while
    /// ready); otherwise the screen takes the touch while it is on display.
    bool touchBegan(const engine::Vec2& point) override;
    void touchMove(const engine::Vec2& point) override;
    /// Runs the pressed button's action when the touch ends on it.
    void touchEnd(const engine::Vec2& point) override;

    /// Whether a run is in progress, which the main scene tells the screen whenever that
    /// changes: the back button comes in only during a run. False until told.
    void setRunInProgress(bool running) { runInProgress_ = running; }

    void callback_option();
    void callback_back();
    void callback_music();
    void callback_sound();
    void callback_vibrate();
    void callback_battery();
    void callback_leaderboard();
    void callback_feedback();
    void callback_share();
    void callback_rate();
    void callback_reset();
    /// To the assists' page, and back.
    void callback_assist();
    void callback_assist_done();
    /// The row's option changes (a switch flips, the speed steps down by 10 %, from 50 %
    /// back to 100 %) and is stored at once; the row shows the stored value.
    void callback_assist_row(AssistRowNode* row);
    /// Whether the assists' page is the one shown (or coming in).
    [[nodiscard]] bool isAssistPage() const { return assistPage_; }

    [[nodiscard]] ButtonBase* getPressedButton() const { return pressedButton; }
    [[nodiscard]] engine::LayerColor* getFrameNode() const { return frameNode; }
    [[nodiscard]] IconButtonNode* getOptionButton() const { return optionButton; }
    [[nodiscard]] IconButtonNode* getBackButton() const { return backButton; }
    [[nodiscard]] ToggleButtonNode* getMusicToggle() const { return musicToggle; }
    [[nodiscard]] ToggleButtonNode* getSoundToggle() const { return soundToggle; }
    [[nodiscard]] ToggleButtonNode* getVibrateToggle() const { return vibrateToggle; }
    [[nodiscard]] ToggleButtonNode* getBatteryToggle() const { return batteryToggle; }
    [[nodiscard]] TextButtonNode* getLeaderboardButton() const { return leaderboardButton; }
    [[nodiscard]] TextButtonNode* getFeedbackButton() const { return feedbackButton; }
    [[nodiscard]] TextButtonNode* getShareButton() const { return shareButton; }
    [[nodiscard]] TextButtonNode* getRateButton() const { return rateButton; }
    [[nodiscard]] TextButtonNode* getResetButton() const { return resetButton; }
    [[nodiscard]] engine::Node* getTimerNode() const { return timerNode; }
    [[nodiscard]] TextButtonNode* getAssistButton() const { return assistButton_; }
    [[nodiscard]] TextButtonNode* getAssistDoneButton() const { return assistDoneButton_; }
    [[nodiscard]] const std::array<AssistRowNode*, AssistSettings::kOptionCount>& getAssistRows()
        const {
        return assistRows_;
    }

    OptionLayer() = default;

  protected:
    ~OptionLayer() override;

  private:
    /// A switch of the left column: its field, its two types and the setting it shows.
    struct SwitchRow;
    /// A text button of the right column: its field, its type, its gap and its action.
    struct TextRow;
    /// A button as the touches see it: whether it takes a press now, and its action.
    struct PressRow;

    /// The switches from top to bottom, and the text buttons from top to bottom.
    [[nodiscard]] static std::span<const SwitchRow> getSwitchRows();
    [[nodiscard]] static std::span<const TextRow> getTextRows();
    /// Every button, in the order touches test them.
    [[nodiscard]] std::vector<PressRow> getPressRows() const;
    /// The assists' page: built, shown in turn, hidden in turn.
    void createAssistNodes();
    void removeAssistNodes();
    void slideAssistPage(bool in, float delay, float duration);
    /// The first page's buttons (the two columns and the Assist button) in or out.
    void slideMainPage(bool in, float delay, float duration);
    [[nodiscard]] std::array<TextButtonNode*, 5> textButtons() const;
    [[nodiscard]] std::array<ToggleButtonNode*, 4> toggleButtons() const;
    /// Flips the setting of the switch kept in `field` and shows the stored value on it.
    void flipSwitch(ToggleButtonNode* OptionLayer::*field);
    void removeTimerNode();

    ButtonBase* pressedButton = nullptr;
    engine::LayerColor* frameNode = nullptr;
    IconButtonNode* optionButton = nullptr;
    IconButtonNode* backButton = nullptr;
    ToggleButtonNode* musicToggle = nullptr;
    ToggleButtonNode* soundToggle = nullptr;
    ToggleButtonNode* vibrateToggle = nullptr;
    ToggleButtonNode* batteryToggle = nullptr;
    TextButtonNode* leaderboardButton = nullptr;
    TextButtonNode* feedbackButton = nullptr;
    TextButtonNode* shareButton = nullptr;
    TextButtonNode* rateButton = nullptr;
    TextButtonNode* resetButton = nullptr;
    engine::Node* timerNode = nullptr;
    bool runInProgress_ = false;
    TextButtonNode* assistButton_ = nullptr;
    TextButtonNode* assistDoneButton_ = nullptr;
    std::array<AssistRowNode*, AssistSettings::kOptionCount> assistRows_{};
    bool assistPage_ = false;
};
