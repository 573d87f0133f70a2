/*
 * Shows a short-lived text above a given position and leaves its whole life to one action
 * sequence, about one second long, that ends by removing the label. No pointer is kept between
 * calls: the tag is the only handle by which a later call finds a label still on show.
 */
#include "game/field/perfect_cue.h"

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/label.h"
#include "game/common/game_constants.h"
#include "game/common/palette.h"
#include "game/services/string_manager.h"

namespace {
constexpr const char* kTextKey = "text_perfect";
/// Font size, in slot heights.
constexpr float kFontSlots = 0.9f;
/// Tells the cue among its parent's children.
constexpr int kTag = 0x50ECF;
}  // namespace

void PerfectCue::show(engine::Node* parent, const engine::Vec2& at, const engine::Size& slot,
                      int zOrder) {
    if (!parent) return;
    // One at a time: a landing soon after another takes the earlier cue's place.
    parent->removeChildByTag(kTag);
    engine::Label* label = engine::Label::createWithSystemFont(
        StringManager::getInstance()->getString(kTextKey), kSystemFontName,
        slot.height * kFontSlots);
    if (!label) return;
    label->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    // The label is anchored at its bottom centre. For a slot 40 high the text starts 40 above the
    // given position and rises to 60 above it.
    label->setPosition(at + engine::Vec2(0.f, slot.height));
    label->setTextColor(opaque(kAmber));
    label->setOpacity(0);
    label->setTag(kTag);
    parent->addChild(label, zOrder);
    label->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::FadeTo::create(kRiseSeconds, 255),
                               engine::MoveBy::create(kRiseSeconds,
                                                      engine::Vec2(0.f, slot.height * 0.5f))}),
        engine::DelayTime::create(kStaySeconds),
        engine::FadeTo::create(kFadeSeconds, 0),
        engine::CallFunc::create([label] { label->removeFromParentAndCleanup(true); }),
    }));
}
