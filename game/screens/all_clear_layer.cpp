#include "game/screens/all_clear_layer.h"

#include "engine/core/ref.h"
#include "game/common/notification_names.h"
#include "game/state/game_manager.h"

using engine::Vec2;

AllClearLayer* AllClearLayer::create() { return engine::makeAutoreleased<AllClearLayer>(); }

engine::Size AllClearLayer::getButtonSize() const {
    const float width = getContentSize().width * 0.5f;
    return {width, width * 0.15f};
}

void AllClearLayer::createButtonNodes() {
    removeButtonNodes();
    const engine::Rect frame = getFrameRect();
    const engine::Size size = getButtonSize();
    const Vec2 anchor(0.f, 1.f);
    const float height = size.height;
    if (GameManager::getInstance()->getContinueCount() >= 1) {
        continueButton = makeButton(TextButtonNode::TEXT_SHOWVIDEO,
                                    Vec2(frame.origin.x + frame.size.width * 0.45f,
                                         frame.origin.y + frame.size.height * 0.45f),
                                    anchor, size);
    }
    // The restart button hangs half a button below the continue's lower left corner, or below
    // a point on the frame's middle line without one.
    const Vec2 reference = continueButton ? continueButton->getBoundingBox().origin
                                          : Vec2(frame.origin.x + frame.size.width * 0.2f,
                                                 frame.origin.y + frame.size.height * 0.5f);
    restartButton = makeButton(TextButtonNode::TEXT_RESTART,
                               Vec2(reference.x, reference.y - height * 0.5f), anchor, size);
    if (!restartButton) return;
    exitButton = makeButton(TextButtonNode::TEXT_EXIT,
                            Vec2(restartButton->getPositionX(),
                                 restartButton->getBoundingBox().getMinY() - height * 0.25f),
                            anchor, size);
}

// No part of the game opens this screen yet, and what its continue should buy is open.
void AllClearLayer::callback_continue() {}

const char* AllClearLayer::getPopupRemoveNotification() const { return kNotifyRemoveAllClear; }

void AllClearLayer::playShowSound() {}
