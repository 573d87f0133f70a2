#pragma once

#include <cstdint>

#include "engine/core/sprite.h"
#include "game/screens/button_base.h"

/// A square picture button. It has no slide and no ready flag: its picture fades in when it
/// is made and stays; a new type swaps the picture.
class IconButtonNode : public ButtonBase {
  public:
    enum BUTTONTYPE : std::int32_t {
        ICON_NONE = 0,
        ICON_OPTION = 1,
        ICON_CLOSE = 2,
        ICON_BACK = 3,
    };

    /// None when the node cannot be initialised.
    static IconButtonNode* create();

    void select() override;
    void unselect() override;

    /// Stores the type and fades its picture in; set anchor, size and position first.
    void initialize(BUTTONTYPE type);
    /// The picture of a type, none for types without one.
    [[nodiscard]] static const char* getIconPicture(BUTTONTYPE type);

    void createIconNode(BUTTONTYPE type);
    void removeIconNode();
    /// A new type fades the picture out over 0.2 s and fades the new one in over 0.2 s.
    void updateType(BUTTONTYPE type);

    [[nodiscard]] BUTTONTYPE getButtonType() const { return buttonType; }
    [[nodiscard]] engine::Sprite* getIconNode() const { return iconNode; }

    IconButtonNode() = default;

  protected:
    ~IconButtonNode() override;

  private:
    BUTTONTYPE buttonType = ICON_NONE;
    engine::Sprite* iconNode = nullptr;
};
