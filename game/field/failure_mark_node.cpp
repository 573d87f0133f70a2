/*
 * Builds the picture of a failed attempt out of draw nodes and a label, all children of one mark
 * node. create prepares the slot size and an empty flash child; showHit or showMiss then draws the
 * outline into that child, starts its blinking and adds the parts of its own. One such call per
 * mark is expected, since each makes its parts anew and overwrites the pointers to them.
 * Coordinates are used as given, so the mark must share the origin and scale of the space they
 * were measured in.
 */
#include "game/field/failure_mark_node.h"

#include <cmath>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/ref.h"
#include "game/common/angles.h"
#include "game/common/game_constants.h"
#include "game/common/palette.h"
#include "game/services/string_manager.h"

using engine::Vec2;

namespace {

/// What flashes: white, which stands out of every obstacle colour and every background.
constexpr engine::Color3B kFlashColour{255, 255, 255};
/// The faint marker of where the piece came to rest.
constexpr std::uint8_t kMarkerAlpha = 140;
/// The word's size, in slot heights, and its gap over the marker.
constexpr float kWordSlots = 0.7f;
constexpr int kBurstStrokes = 8;

engine::Color4F colour(const engine::Color3B& c, std::uint8_t alpha = 255) {
    return engine::Color4F(engine::Color4B{c.r, c.g, c.b, alpha});
}

void drawLoop(engine::DrawNode* node, const std::array<Vec2, 4>& corners,
              const engine::Color4F& c) {
    // The remainder closes the loop: at i = 3 the line runs from corner 3 back to corner 0.
    for (std::size_t i = 0; i < corners.size(); ++i)
        node->drawLine(corners[i], corners[(i + 1) % corners.size()], c);
}

}  // namespace

// A mark whose flash child could not be made is still returned; the show methods test for it and
// draw their other parts.
FailureMarkNode* FailureMarkNode::create(const engine::Size& slot) {
    FailureMarkNode* mark = engine::makeAutoreleased<FailureMarkNode>();
    if (!mark) return nullptr;
    mark->slot_ = slot;
    mark->flash_ = engine::DrawNode::create(kLineWidth);
    if (mark->flash_) mark->addChild(mark->flash_);
    return mark;
}

FailureMarkNode::~FailureMarkNode() {
    engine::removeAndForget(flash_);
    engine::removeAndForget(marker_);
    engine::removeAndForget(burst_);
    engine::removeAndForget(word_);
}

// One round takes 0.3 seconds: 0.15 shown, then 0.15 hidden. The wait comes before the first Hide,
// so the outline is visible from the start, and it blinks until the action is stopped.
void FailureMarkNode::flash() {
    if (!flash_) return;
    flash_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(kFlashSeconds), engine::Hide::create(),
         engine::DelayTime::create(kFlashSeconds), engine::Show::create()})));
}

void FailureMarkNode::showHit(const LethalShape& shape, const Vec2& contact) {
    if (flash_) {
        const engine::Color4F c = colour(kFlashColour);
        for (std::size_t i = 0; i < shape.segmentCount(); ++i)
            flash_->drawLine(shape.segment(i).start, shape.segment(i).end, c);
        for (std::size_t i = 0; i < shape.regionCount(); ++i) {
            const auto& corners = shape.region(i).corners;
            drawLoop(flash_, {corners[0], corners[1], corners[2], corners[3]}, c);
        }
        flash();
    }
    burst_ = engine::DrawNode::create(kLineWidth);
    if (!burst_) return;
    // With a slot height of 50 the grown radius is 60, and each stroke runs from 27 to 60, leaving
    // the middle open around the contact.
    const float radius = slot_.height * kBurstSlots;
    // Eight strokes out from the contact.
    for (int i = 0; i < kBurstStrokes; ++i) {
        const float a = static_cast<float>(2.0 * kPi * i / kBurstStrokes);
        const Vec2 dir(std::cos(a), std::sin(a));
        burst_->drawLine(dir * (radius * 0.45f), dir * radius, colour(kAmber));
    }
    // The strokes are drawn around the node's own origin and the node is then moved to the
    // contact, so scaling spreads them from that point. For a radius of 60 the burst starts at 12.
    burst_->setPosition(contact);
    burst_->setScale(0.2f);
    addChild(burst_);
    // The burst is hidden at the end, not removed, so getBurst still returns a node of this mark.
    burst_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kBurstSeconds, 1.f), engine::Hide::create()}));
}

void FailureMarkNode::showMiss(const std::array<Vec2, 4>& target, const std::array<Vec2, 4>& rest,
                               bool tooShort) {
    if (flash_) {
        drawLoop(flash_, target, colour(kFlashColour));
        flash();
    }
    marker_ = engine::DrawNode::create(kLineWidth * 0.5f);
    if (marker_) {
        drawLoop(marker_, rest, colour(kFlashColour, kMarkerAlpha));
        addChild(marker_);
    }
    word_ = engine::Label::createWithSystemFont(
        StringManager::getInstance()->getString(tooShort ? kShortTextKey : kLongTextKey),
        kSystemFontName, slot_.height * kWordSlots);
    if (!word_) return;
    word_->setAnchorPoint(Vec2(0.5f, 0.f));
    // In rest, index 1 is the top and index 3 the bottom. The label is anchored at its bottom
    // centre, so it stands above the marker: with a slot height of 50 and a top at y = 200, its
    // lower edge is at 210.
    word_->setPosition((rest[1].x + rest[3].x) * 0.5f, rest[1].y + slot_.height * 0.2f);
    word_->setTextColor(opaque(kLightGrey));
    addChild(word_);
}
