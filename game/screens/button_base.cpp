#include "game/screens/button_base.h"

#include "engine/core/actions_basic.h"
#include "game/common/game_constants.h"
#include "game/services/audio_manager.h"
#include "game/services/string_manager.h"

namespace {
constexpr float kPressTintSeconds = 0.1f;
/// Tags the press tint, so a press or release replaces only the previous tint and leaves
/// the label's slide and fade alone: a tap during the screen's entry must not freeze it.
constexpr int kPressTintTag = 0x7e57;
}  // namespace

bool ButtonBase::init() { return engine::Node::init(); }

void ButtonBase::select() { AudioManager::getInstance()->playAudio(AudioManager::AUDIO_BUTTON); }

void ButtonBase::unselect() {}

float ButtonBase::getTextSize(float height) {
    return StringManager::getInstance()->getLocale() == LOCALE_KR ? height * 0.6f : height * 0.4f;
}

engine::Label* ButtonBase::createLabel(const std::string& key, const LabelLayout& layout,
                                       engine::Node* parent, const engine::Color3B& color,
                                       int zOrder) {
    if (key.empty() || !parent) return nullptr;
    const std::string text = StringManager::getInstance()->getString(key);
    if (text.empty()) return nullptr;
    engine::Label* label =
        engine::Label::createWithSystemFont(text, kSystemFontName, layout.fontSize, layout.box,
                                            layout.alignment, engine::TextVAlignment::Center);
    if (!label) return nullptr;
    label->setAnchorPoint(layout.anchor);
    label->setPosition(layout.position);
    label->setLineSpacing(kLineSpacing);
    label->setColor(color);
    label->setOpacity(0);
    parent->addChild(label, zOrder);
    return label;
}

void ButtonBase::tintPressState(engine::Node* node, const engine::Color3B& color) {
    if (!node) return;
    node->stopActionByTag(kPressTintTag);
    engine::Action* tint = engine::TintTo::create(kPressTintSeconds, color);
    tint->setTag(kPressTintTag);
    node->runAction(tint);
}

void ButtonBase::stopActionsButPressTint(engine::Node* node) {
    if (!node) return;
    engine::RefPtr<engine::Action> tint(node->getActionByTag(kPressTintTag));
    node->stopAllActions();
    if (tint) node->runAction(tint.get());  // the rest of the way, from the colour it reached
}
