#include "game/field/hint_node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/actions_ease.h"
#include "engine/core/ref.h"
#include "game/common/game_constants.h"
#include "game/common/palette.h"
#include "game/services/string_manager.h"

using engine::Vec2;

namespace {
/// The text's size, in slot heights; the finger's radius, in slot heights.
constexpr float kFontSlots = 0.62f;
constexpr float kFingerSlots = 0.45f;
/// How far from the piece the hint's near edge stands, in slot heights.
constexpr float kGapSlots = 0.3f;
}  // namespace

HintNode* HintNode::create(const engine::Size& slot) {
    HintNode* hint = engine::makeAutoreleased<HintNode>();
    if (!hint) return nullptr;
    hint->slot_ = slot;
    hint->setAnchorPoint(Vec2(0.5f, 0.5f));
    hint->setContentSize({slot.width * kWidthSlots, slot.height * kHeightSlots});
    hint->build();
    return hint;
}

HintNode::~HintNode() {
    engine::removeAndForget(textLabel_);
    engine::removeAndForget(finger_);
}

void HintNode::build() {
    const engine::Size size = getContentSize();
    textLabel_ = engine::Label::createWithSystemFont(
        StringManager::getInstance()->getString(kTextKey), kSystemFontName,
        slot_.height * kFontSlots, engine::Size(size.width, 0.f), engine::TextHAlignment::Center);
    if (textLabel_) {
        textLabel_->setAnchorPoint(Vec2(0.5f, 1.f));
        textLabel_->setPosition(size.width * 0.5f, size.height);
        textLabel_->setTextColor(opaque(kLightGrey));
        addChild(textLabel_);
    }

    // The finger: a light disc with a dark rim, and under it the ring it presses.
    auto* finger = engine::DrawNode::create();
    if (!finger) return;
    const float radius = slot_.height * kFingerSlots;
    finger->drawDot(Vec2(), radius * 1.12f, engine::Color4F(opaque(kDarkGrey)));
    finger->drawDot(Vec2(), radius, engine::Color4F(opaque(kLightGrey)));
    finger->setPosition(size.width * 0.5f, radius * 1.6f);
    addChild(finger);
    finger_ = finger;
    const Vec2 up = finger->getPosition();
    const Vec2 down = up - Vec2(0.f, slot_.height * kPressDepthSlots);
    finger->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::Spawn::create(
            {engine::EaseIn::create(engine::MoveTo::create(kPressSeconds, down), 2.f),
             engine::ScaleTo::create(kPressSeconds, kPressScale)}),
        engine::Spawn::create(
            {engine::EaseOut::create(engine::MoveTo::create(kLiftSeconds, up), 2.f),
             engine::ScaleTo::create(kLiftSeconds, 1.f)}),
        engine::DelayTime::create(kRestSeconds),
    })));
}

void HintNode::placeBeside(const Vec2& piece, const Vec2& next, float fieldWidth) {
    const engine::Size size = getContentSize();
    // Under the piece when the path goes up (the gauge and the next point lie above it), over
    // it when the path goes down; centred on it, inside the field.
    const float offset = slot_.height * kGapSlots + size.height * 0.5f;
    const bool below = next.y >= piece.y;
    const float y = below ? piece.y - offset : piece.y + slot_.height + offset;
    const float half = size.width * 0.5f;
    const float x = std::clamp(piece.x, half, std::max(half, fieldWidth - half));
    setPosition(x, y);
}
