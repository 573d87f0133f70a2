#pragma once

#include <string>

#include "engine/core/label.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "game/common/palette.h"

/// Text and pictures of a button at rest, and while the finger is on it.
inline constexpr engine::Color3B BUTTON_NORMAL_COLOR = kButtonText;
inline constexpr engine::Color3B BUTTON_PRESSED_COLOR = kButtonTextPressed;

/// The common ground of the game's buttons: the press sound and the press and release hooks.
///
/// A button knows nothing about what it triggers. The screen that owns it hit-tests the
/// touch against the button's bounding box, calls `select` on press and `unselect` on every
/// release, and runs the action itself.
class ButtonBase : public engine::Node {
  public:
    static constexpr float kLineSpacing = 9.f;

    bool init() override;

    /// Pressed: plays the button sound.
    virtual void select();
    /// Released: nothing here.
    virtual void unselect();

    /// Size of a button's text for a button `height` high: 0.4 of it, 0.6 in Korean.
    [[nodiscard]] static float getTextSize(float height);

    /// Where a button's label stands and how its text is set.
    struct LabelLayout {
        float fontSize;
        /// The label's box; the text is centred in it vertically.
        engine::Size box;
        engine::TextHAlignment alignment;
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    /// The label of every button: the localised text of `key` in the system font with the
    /// buttons' line spacing, laid out by `layout`, coloured `color`, transparent (the button's
    /// own animation fades it in), added to `parent` at `zOrder`. None, and nothing added, when
    /// the key or its text is empty or the label cannot be made.
    static engine::Label* createLabel(const std::string& key, const LabelLayout& layout,
                                      engine::Node* parent, const engine::Color3B& color,
                                      int zOrder = 0);
    /// The tint towards `color` over 0.1 seconds that presses and releases run; it replaces
    /// the previous press tint only, never the label's show or hide animation.
    static void tintPressState(engine::Node* node, const engine::Color3B& color);
    /// Stops the actions of `node` but its press tint, which goes on: a release whose action
    /// slides the button out must still bring the label back to its rest colour.
    static void stopActionsButPressTint(engine::Node* node);

  protected:
    ButtonBase() = default;
    ~ButtonBase() override = default;
};
