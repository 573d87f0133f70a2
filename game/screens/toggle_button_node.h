#pragma once

#include <cstdint>
#include <string>

#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "game/screens/button_base.h"

/// An on/off switch picture with a localised label, sliding in and out as one piece. Each
/// setting has an on and an off type; the odd types show the on picture.
class ToggleButtonNode : public ButtonBase {
  public:
    enum BUTTONTYPE : std::int32_t {
        TOGGLE_NONE = 0,
        TOGGLE_MUSIC_ON = 1,
        TOGGLE_MUSIC_OFF = 2,
        TOGGLE_SOUND_ON = 3,
        TOGGLE_SOUND_OFF = 4,
        TOGGLE_VIBRATE_ON = 5,
        TOGGLE_VIBRATE_OFF = 6,
        TOGGLE_BATTERY_ON = 7,
        TOGGLE_BATTERY_OFF = 8,
    };

    static constexpr const char* kTrackPicture = "icon_toggle_base.png";
    static constexpr const char* kOnPicture = "icon_toggle_on.png";
    static constexpr const char* kOffPicture = "icon_toggle_off.png";

    /// None when the node cannot be initialised.
    static ToggleButtonNode* create();

    void select() override;
    void unselect() override;
    virtual bool getReady() const { return ready; }
    virtual void setReady(bool value) { ready = value; }

    /// Stores the type and builds the sliding content; set anchor, size and position first.
    void initialize(BUTTONTYPE type);
    [[nodiscard]] static const char* getStatePicture(BUTTONTYPE type);
    /// The locale key of a type's label ("" for none).
    [[nodiscard]] static std::string getTextKey(BUTTONTYPE type);

    void createStateBaseNode();
    void removeStateBaseNode();
    void createStateNode(BUTTONTYPE type);
    void removeStateNode();
    void createTextNode(BUTTONTYPE type);
    void removeTextNode();
    /// After `delay`, slides the content in and fades its parts in over `duration` (0: at
    /// once); ready when the slide ends.
    void showButton(float delay, float duration);
    /// Not ready at once; after `delay`, slides the content out and fades its parts.
    void hideButton(float delay, float duration);
    /// A new type swaps the switch picture (0.2 s out, 0.2 s in); the label stays.
    void updateType(BUTTONTYPE type);

    [[nodiscard]] BUTTONTYPE getButtonType() const { return buttonType; }
    [[nodiscard]] engine::Node* getContentNode() const { return contentNode; }
    [[nodiscard]] engine::Sprite* getStateBaseNode() const { return stateBaseNode; }
    [[nodiscard]] engine::Sprite* getStateNode() const { return stateNode; }
    [[nodiscard]] engine::Label* getTextNode() const { return textNode; }

    ToggleButtonNode() = default;

  protected:
    ~ToggleButtonNode() override;

  private:
    void removeContentNode();
    /// Fades the track, the switch and the label to `opacity` after `delay` (at once for 0).
    void fadeParts(float delay, float duration, std::uint8_t opacity);

    bool ready = false;
    BUTTONTYPE buttonType = TOGGLE_NONE;
    engine::Node* contentNode = nullptr;
    engine::Sprite* stateBaseNode = nullptr;
    engine::Sprite* stateNode = nullptr;
    engine::Label* textNode = nullptr;
};
