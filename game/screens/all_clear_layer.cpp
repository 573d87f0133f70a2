#include "game/screens/all_clear_layer.h"

#include "engine/core/ref.h"
#include "game/common/notification_names.h"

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
    // A cleared catalogue has nothing to continue: the continue button is never made.
    // The restart button hangs half a button below a point on the frame's middle line.
    const Vec2 reference(frame.origin.x + frame.size.width * 0.2f,
                         frame.origin.y + frame.size.height * 0.5f);
    restartButton = makeButton(TextButtonNode::TEXT_RESTART,
                               Vec2(reference.x, reference.y - height * 0.5f), anchor, size);
    if (!restartButton) return;
    exitButton = makeButton(TextButtonNode::TEXT_EXIT,
                            Vec2(restartButton->getPositionX(),
                                 restartButton->getBoundingBox().getMinY() - height * 0.25f),
                            anchor, size);
}

// There is no continue button; nothing is bought after the last level.
void AllClearLayer::callback_continue() {}

const char* AllClearLayer::getPopupRemoveNotification() const { return kNotifyRemoveAllClear; }

void AllClearLayer::playShowSound() {}
