#pragma once

#include <cstdint>

#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "game/common/notification_names.h"

/// The level-up banner: a dark, half-transparent frame stretched over the node's W × H
/// rectangle with the localised level-up text on it.
///
/// `showNode` unfolds the frame and then pops the text in; `hideNode` shrinks the text,
/// folds the frame away and, once the frame is gone, posts "LEVELUP_DONE".
class LevelUpNode : public engine::Node {
  public:
    static constexpr const char* kFramePicture = "nodebase.png";
    static constexpr const char* kTextKey = "text_levelup";
    static constexpr const char* kLevelTextKey = "text_levelup_to";
    static constexpr const char* kDoneNotification = kNotifyLevelUpDone;
    static constexpr engine::Rect kFrameCenterRect{0.4f, 0.4f, 0.2f, 0.2f};
    static constexpr engine::Color3B kFrameColor{50, 50, 50};
    static constexpr std::uint8_t kFrameOpacity = 200;
    static constexpr engine::Color4B kTextColor{251, 196, 42, 255};
    static constexpr float kFontScale = 0.65f;  ///< of H
    static constexpr float kLineSpacing = 9.f;
    static constexpr float kFrameShowDuration = 0.3f;
    static constexpr float kTextShowDuration = 0.2f;
    static constexpr float kTextHideDuration = 0.2f;
    static constexpr float kFrameHideDuration = 0.2f;

    /// None when the node cannot be initialised.
    static LevelUpNode* create();
    bool init() override;

    /// Builds the frame, then the text over its middle; both start hidden.
    void initialize();
    void createFrameNode();
    void removeFrameNode();
    void createTextNode();
    void removeTextNode();

    /// The banner names the level entered ("text_levelup_to": "Level 12"); until then it says
    /// "text_levelup".
    void setLevel(std::int32_t level);

    /// Pops the banner in: the frame unfolds, then the text grows.
    void showNode();
    /// Folds the banner away: the text shrinks, then the frame folds and "LEVELUP_DONE" is
    /// posted.
    void hideNode();
    /// Posts "LEVELUP_DONE" (no payload).
    void eventDone();

    [[nodiscard]] engine::Sprite* getFrameSprite() const { return frameSprite; }
    [[nodiscard]] engine::Label* getTextLabel() const { return textLabel; }

    LevelUpNode() = default;

  protected:
    ~LevelUpNode() override;

  private:
    engine::Sprite* frameSprite = nullptr;
    engine::Label* textLabel = nullptr;
};
