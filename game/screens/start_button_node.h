#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/clipping_node.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "game/field/line_node.h"
#include "game/screens/button_base.h"

/// A mode button of the main menu: the mode's coloured point with a line running from it to
/// the button's right end, a player piece that rises out of a spawn ring through a mask, and
/// the localised name of the mode above the line.
class StartButtonNode : public ButtonBase {
  public:
    enum BUTTONTYPE : std::int32_t {
        START_NONE = 0,
        START_BASIC = 1,
        START_INFINITE = 2,
    };

    static constexpr const char* kPointPicture = "pointbase_s.png";
    static constexpr const char* kSpawnPicture = "player_spawn.png";
    static constexpr const char* kMaskPicture = "player_mask.png";

    /// None when the node cannot be initialised.
    static StartButtonNode* create();

    /// Plays the button sound and darkens the name.
    void select() override;
    void unselect() override;

    /// Stores the type and builds point, line, piece and name; set anchor, content size and
    /// position first. The point widens the button by half its width and moves it left by
    /// as much, so that the point's centre lies on the former left edge.
    void initialize(BUTTONTYPE type);

    [[nodiscard]] static engine::Color3B getPointColor(BUTTONTYPE type);
    [[nodiscard]] static LineNode::LINETYPE getLineType(BUTTONTYPE type);
    /// The piece's picture, none for types without a piece.
    [[nodiscard]] static const char* getPlayerPicture(BUTTONTYPE type);
    /// The locale key of the mode's name, "" for none.
    [[nodiscard]] static std::string getTextKey(BUTTONTYPE type);

    void createPointNode();
    void removePointNode();
    void createLineNode();
    void removeLineNode();
    void createPlayerNode(BUTTONTYPE type);
    void removePlayerNode();
    void createTextNode(BUTTONTYPE type);
    void removeTextNode();

    /// Whether a press at `point` (in the coordinates of the button's parent) is on the button:
    /// on its line and point (its box) or on its name, which is drawn above the box.
    [[nodiscard]] bool isPressedAt(const engine::Vec2& point) const;

    /// The entry animation of the parts, starting after `delay`.
    void showButton(float delay);
    /// The piece sinks away (0.5 s), then `hideButtonDone`. Nothing without a piece.
    void hideButton(bool notifyMenu);
    /// The other parts fade and shrink away; with `notifyMenu` the menu call-back runs.
    void hideButtonDone(bool notifyMenu);
    /// What `hideButtonDone` runs with `notifyMenu` (the menu starts leaving). The menu that
    /// owns the button sets it and clears it before it lets the button go.
    void setMenuCallback(std::function<void()> callback) { menuCallback_ = std::move(callback); }

    [[nodiscard]] BUTTONTYPE getButtonType() const { return buttonType; }
    [[nodiscard]] engine::Sprite* getPointNode() const { return pointNode; }
    [[nodiscard]] engine::Sprite* getSpawnNode() const { return spawnNode; }
    [[nodiscard]] engine::Sprite* getPlayerNode() const { return playerNode; }
    [[nodiscard]] engine::ClippingNode* getClipNode() const { return clipNode; }
    [[nodiscard]] engine::Label* getTextNode() const { return textNode; }
    [[nodiscard]] LineNode* getLineNode() const { return lineNode; }

    StartButtonNode() = default;

  protected:
    ~StartButtonNode() override;

  private:
    BUTTONTYPE buttonType = START_NONE;
    engine::Sprite* pointNode = nullptr;
    engine::Sprite* spawnNode = nullptr;
    engine::Sprite* playerNode = nullptr;
    engine::ClippingNode* clipNode = nullptr;
    engine::Label* textNode = nullptr;
    LineNode* lineNode = nullptr;
    std::function<void()> menuCallback_;
};
