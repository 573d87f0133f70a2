#pragma once

#include <cstdint>
#include <string>

#include "engine/core/label.h"
#include "game/screens/button_base.h"

/// A localised text that slides in from the middle of the button to its right edge and
/// leaves further to the right. It counts as ready once its slide-in has ended.
class TextButtonNode : public ButtonBase {
  public:
    enum BUTTONTYPE : std::int32_t {
        TEXT_NONE = 0,
        TEXT_LEADERBOARD = 1,
        TEXT_FEEDBACK = 3,
        TEXT_SHARE = 4,
        TEXT_RATE = 5,
        TEXT_RESET = 6,
        TEXT_SHOWVIDEO = 9,
        TEXT_RESTART = 10,
        TEXT_EXIT = 11,
        TEXT_YES = 12,
        TEXT_NO = 13,
        TEXT_OK = 14,
        TEXT_CANCEL = 15,
        TEXT_CLOSE = 16,
        TEXT_ASSIST = 17,       ///< the options screen's way to the assists
        TEXT_ASSIST_DONE = 18,  ///< back from the assists to the options
    };

    /// None when the node cannot be initialised.
    static TextButtonNode* create();

    void select() override;
    void unselect() override;
    virtual bool getReady() const { return ready; }
    virtual void setReady(bool value) { ready = value; }

    /// Stores the type and builds the label; set anchor, content size and position first.
    void initialize(BUTTONTYPE type);
    /// The locale key of a type's text ("" for none).
    [[nodiscard]] static std::string getTextKey(BUTTONTYPE type);

    void createTextNode(BUTTONTYPE type);
    void removeTextNode();
    /// After `delay`, slides and fades the text in over `duration` (0: at once); ready at the end.
    void showButton(float delay, float duration);
    /// Not ready at once; after `delay`, slides and fades the text out over `duration`.
    void hideButton(float delay, float duration);

    [[nodiscard]] BUTTONTYPE getButtonType() const { return buttonType; }
    [[nodiscard]] engine::Label* getTextNode() const { return textNode; }

    TextButtonNode() = default;

  protected:
    ~TextButtonNode() override;

  private:
    bool ready = false;
    BUTTONTYPE buttonType = TEXT_NONE;
    engine::Label* textNode = nullptr;
};
