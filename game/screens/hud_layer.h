#pragma once

#include <cstdint>

#include "engine/core/label.h"
#include "engine/core/math.h"
#include "game/common/palette.h"
#include "game/field/level_up_node.h"
#include "game/screens/layer_base.h"

/// The heads-up display over the play field during a run.
///
/// In the infinite mode it shows the current score in large digits at the top centre and the
/// best score of the infinite mode in small digits at the top left; both wait outside the
/// display (the score above the top edge, the best left of the left edge) until the screen's
/// own slide-in has ended, then slide into place. In every mode it holds the level-up banner,
/// played each time a new level is reached. It takes no touches (the screen base's handlers).
///
/// The main scene forwards `kNotifyUpdateScore`, `kNotifyUpdateBestScore` and `kNotifyUpdateLevel`
/// to it; in the basic mode there are no labels and the score updates change nothing.
class HudLayer : public LayerBase {
  public:
    static constexpr const char* kNumberFont = "res/fonts/number.ttf";
    /// The best score's label: "Best 15".
    static constexpr const char* kBestTextKey = "text_best";
    static constexpr engine::Color4B kTextColor = opaque(kLightGrey);
    static constexpr float kLineSpacing = 9.f;
    static constexpr float kBestFontScale = 0.05f;    ///< of W
    static constexpr float kScoreFontScale = 0.125f;  ///< of W
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kPopScale = 1.2f;
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kBannerRotation = -30.f;
    static constexpr float kBannerSkewX = -30.f;
    /// How long the banner stays up before it folds away.
    static constexpr float kBannerHoldSeconds = 2.0f;
    /// The tag of the best score's pop, so that a new pop replaces only the previous one.
    static constexpr int kPopActionTag = 0x4855;

    /// None when the screen cannot be initialised.
    static HudLayer* create();

    /// Stores the type; the score labels in the infinite mode only; the banner in every mode.
    void onInitialize(LAYERTYPE type);

    /// The best score (infinite mode) left of the display and the score "0" above it.
    void createScoreNode();
    void removeScoreNode();
    /// The level-up banner, turned and slanted, at (0.5 W, 0.65 H).
    void createLevelUpNode();
    void removeLevelUpNode();

    /// The slide-in has ended: the labels follow into place.
    void onShowDone() override;
    /// Slides the labels from outside the display to their places (0.5 s, back-out).
    void showScoreNodes();

    /// Shows a new current score.
    void updateScore(std::int32_t score);
    /// Shows a new best score with a short pop from 1.2 back to 1.
    void updateBestScore(std::int32_t best);
    /// Plays the banner (up for 2 s) and the level-up sound; the sound plays even without a
    /// banner.
    void showLevelUp(std::int32_t level);
    void showLevelUpNode();
    void hideLevelUpNode();

    /// The lower-left corner of the score label's box in the screen's coordinates; (0, 0)
    /// without a score label.
    [[nodiscard]] engine::Vec2 getHudScorePos() const;

    [[nodiscard]] engine::Label* getScoreLabel() const { return scoreLabel; }
    [[nodiscard]] engine::Label* getBestScoreLabel() const { return bestScoreLabel; }
    [[nodiscard]] LevelUpNode* getLevelUpNode() const { return levelUpNode; }

    HudLayer() = default;

  protected:
    ~HudLayer() override;

  private:
    engine::Label* scoreLabel = nullptr;
    engine::Label* bestScoreLabel = nullptr;
    LevelUpNode* levelUpNode = nullptr;
};
