#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "game/common/assist_settings.h"
#include "game/common/game_constants.h"  // the text constants the whole game shares
#include "game/common/game_mode.h"
#include "game/common/settings_keys.h"

/// The state that outlives a single screen: the mode and score of the current run, its
/// continues, and (in the user-defaults store) progress, best scores and two settings.
///
/// Settings and progress are not cached: each getter reads the store, each setter writes it
/// at once. Made on first use, never destroyed; main thread only.
class GameManager {
  public:
    /// Pictures added to the texture cache at start-up, in this order.
    static constexpr std::array<const char*, 25> kPreloadedPictures = {
        "gauge_frame.png",     "gauge_mask.png",     "icon_back.png",   "icon_close_up.png",
        "icon_loading.png",    "icon_option.png",    "icon_popup.png",  "icon_toggle_base.png",
        "icon_toggle_off.png", "icon_toggle_on.png", "line_base.png",   "line_dash_mask.png",
        "nodebase.png",        "obstacle_spike.png", "player_base.png", "player_blue.png",
        "player_mask.png",     "player_spawn.png",   "pointbase_l.png", "pointbase_m.png",
        "pointbase_ml.png",    "pointbase_path.png", "pointbase_s.png", "pointbase_xs.png",
        "title.png",
    };

    /// The one chapter the level catalogue holds: the chapter basic mode plays.
    static constexpr std::int32_t kBasicChapter = 1;

    static GameManager* getInstance();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    /// Start-up: preloads the pictures, the fixed ones and then `extraPictures`.
    void initManager(std::span<const char* const> extraPictures = {});
    /// Adds `kPreloadedPictures` to the texture cache, in order, then every one of
    /// `extraPictures` that is not among them (the obstacle kinds' pictures, which the start-up
    /// collects from the play field's table of kinds).
    void initResources(std::span<const char* const> extraPictures = {});

    // ----- score of the current run -----
    [[nodiscard]] std::int32_t getScore() const { return score_; }
    /// Score 0, announced with `kNotifyUpdateScore`.
    void resetScore();
    /// A strictly greater value becomes the chapter's best; then the score takes the value, is
    /// submitted to the chapter's leaderboard (unless the run is off the leaderboards) and
    /// announced with `kNotifyUpdateScore`.
    void updateScore(std::int32_t chapter, std::int32_t value);
    /// `updateScore`(chapter, score + delta).
    void increaseScore(std::int32_t chapter, std::int32_t delta);
    /// Whether the score has raised a best since it was last reset (the run set a new best).
    [[nodiscard]] bool isBestRaised() const { return bestRaised_; }

    // ----- the first-play hint (chapter 0 infinite mode, every other chapter basic mode) -----
    /// Whether the mode of `chapter` has had its first landing, after which its hint never
    /// shows again.
    [[nodiscard]] bool isHintDone(std::int32_t chapter) const;
    /// Stored once; a second call writes nothing.
    void setHintDone(std::int32_t chapter);

    // ----- best scores (chapters 0, 1, 2; others read 0 and store nothing) -----
    [[nodiscard]] std::int32_t getBestScore(std::int32_t chapter) const;
    /// Raises the best of the chapter to `value` (a greater one stored meanwhile stays); chapter
    /// 0 also posts `kNotifyUpdateBestScore` with it.
    void updateBestScore(std::int32_t chapter, std::int32_t value);

    // ----- progress -----
    /// The chapter basic mode plays ("CHAPTER", default 1); a stored chapter that holds no
    /// levels (anything but 1: 0, 2, negative, not an integer) reads as 1.
    [[nodiscard]] std::int32_t getCurChapter() const;
    /// The last level cleared: "LEVEL_2" for chapter 2, "LEVEL_1" for any other (default 0).
    [[nodiscard]] std::int32_t getLastLevel(std::int32_t chapter) const;
    /// Stores the chapter, then raises the level of chapter 1 or 2 to `level` (other chapters
    /// store no level): a level the store holds is never lowered, also when another instance
    /// stored it.
    void updateProcess(std::int32_t chapter, std::int32_t level);
    /// Stores the chapter and level 0 for chapter 1 or 2: the only way progress goes back.
    void resetProcess(std::int32_t chapter);

    // ----- mode -----
    /// The mode of the current run; change it only through `setGameMod`.
    [[nodiscard]] GAMEMODETYPE getGameMod() const { return gameMode_; }
    /// A different mode is taken and stored as the last played; the same mode does nothing.
    void setGameMod(GAMEMODETYPE mode);
    void setLastPlayMod(GAMEMODETYPE mode);
    /// "LAST_PLAY" (default `GAMEMODE_BASIC`).
    [[nodiscard]] GAMEMODETYPE getLastPlayMod() const;

    // ----- continues -----
    [[nodiscard]] std::int32_t getContinueCount() const { return continueCount_; }
    /// One continue for a new (or restarted) run.
    void resetContinueCount();
    /// Uses one continue; never below 0.
    void decreaseContinueCount();

    // ----- settings -----
    void setVibrate(bool on);
    [[nodiscard]] bool isVibrate() const;
    /// Sets the director's frame interval for `on` first (so it takes effect at once), then
    /// stores the flag.
    void setBattery(bool on);
    [[nodiscard]] bool isBattery() const;
    /// Seconds per frame: 0.025 with battery saving, 1/60 without.
    [[nodiscard]] static float getAnimationInterval(bool battery);

    // ----- assists -----
    /// The assists as stored ("ASSIST_..." keys, each at its default when missing or out of
    /// range), with those set for this process by `overrideAssist` in their place.
    [[nodiscard]] AssistSettings getAssists() const;
    /// Stores the option at once (a value out of range is brought into it, as
    /// `AssistSettings::set` does); an override of it ends.
    void setAssist(AssistSettings::Option option, std::int32_t value);
    /// Sets the option for this process only (`--assist`), without storing it.
    void overrideAssist(AssistSettings::Option option, std::int32_t value);
    /// The assists of the run under way, which the play screen sets when a run (or its
    /// field) starts. With one that keeps them off, its scores stay off the leaderboards (its
    /// best is still kept).
    void setRunAssists(const AssistSettings& assists) { runAssists_ = assists; }
    [[nodiscard]] const AssistSettings& getRunAssists() const { return runAssists_; }

    /// The leaderboard a chapter's scores go to.
    [[nodiscard]] static const char* getLeaderboardName(std::int32_t chapter);

  private:
    GameManager() = default;
    ~GameManager() = default;

    std::int32_t score_ = 0;
    bool bestRaised_ = false;
    std::int32_t continueCount_ = 0;
    GAMEMODETYPE gameMode_ = GAMEMODE_NONE;
    AssistSettings runAssists_;
    std::array<std::optional<std::int32_t>, AssistSettings::kOptionCount> assistOverrides_{};
};
