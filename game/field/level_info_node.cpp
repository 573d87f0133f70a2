#include "game/field/level_info_node.h"

#include "engine/core/ref.h"
#include "game/common/game_constants.h"

LevelInfoNode* LevelInfoNode::create() { return engine::makeAutoreleased<LevelInfoNode>(); }

bool LevelInfoNode::init() { return engine::Node::init(); }

LevelInfoNode::~LevelInfoNode() { removeLevelNode(); }

void LevelInfoNode::initialize(int value) {
    level = value;
    createLevelNode();
}

std::string LevelInfoNode::getLevelText(std::int32_t value) {
    // Counted in 64 bits so that the lowest level still has a predecessor.
    const std::int64_t shown = static_cast<std::int64_t>(value) - 1;
    const std::string digits = std::to_string(shown);
    // One digit gets a leading zero; a negative count (no real level) is written as it is.
    return shown >= 0 && shown < 10 ? "0" + digits : digits;
}

void LevelInfoNode::createLevelNode() {
    removeLevelNode();
    const engine::Size size = getContentSize();
    levelLabel = engine::Label::createWithTTF(getLevelText(level), kNumberFontFile,
                                              size.height * kFontScale);
    if (!levelLabel) return;
    levelLabel->setAnchorPoint(engine::Vec2(1.f, 0.f));
    levelLabel->setPosition(size.width - kRightMargin, 0.f);
    levelLabel->setVerticalAlignment(engine::TextVAlignment::Bottom);
    levelLabel->setHorizontalAlignment(engine::TextHAlignment::Right);
    levelLabel->setLineSpacing(kLineSpacing);
    levelLabel->setDimensions(size.width, size.height * kBoxHeight);
    levelLabel->setTextColor(kTextColor);
    addChild(levelLabel);
}

void LevelInfoNode::removeLevelNode() { engine::removeAndForget(levelLabel); }
