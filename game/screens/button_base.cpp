#include "game/screens/button_base.h"

#include "engine/core/actions_basic.h"
#include "game/services/audio_manager.h"
#include "game/services/string_manager.h"

namespace {
constexpr float kPressTintSeconds = 0.1f;
}

bool ButtonBase::init() { return engine::Node::init(); }

void ButtonBase::select() { AudioManager::getInstance()->playAudio(AudioManager::AUDIO_BUTTON); }

void ButtonBase::unselect() {}

float ButtonBase::getTextSize(float height) {
    return StringManager::getInstance()->getLocale() == LOCALE_KR ? height * 0.6f : height * 0.4f;
}

void ButtonBase::tintPressState(engine::Node* node, const engine::Color3B& color) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(engine::TintTo::create(kPressTintSeconds, color));
}
