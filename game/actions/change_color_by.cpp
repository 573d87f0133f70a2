/*
 * Recolours a node by way of its shader: starting the action installs a new program state on the
 * target, and each step writes the scaled shift into that state's uniform. The two halves meet
 * only through the node, since the action keeps no pointer to the program state.
 */
#include "game/actions/change_color_by.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/core/shader.h"
#include "game/actions/light_shaders.h"
#include "game/common/angles.h"

ChangeColorBy* ChangeColorBy::create(ChangeColorType type, const engine::Vec3& delta, bool pulse,
                                     float duration) {
    auto* a = new ChangeColorBy();
    // A failed initialisation must drop the reference `new` gave, as the autorelease below is not
    // reached.
    if (!a->initWithDuration(type, delta, pulse, duration)) {
        a->release();
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool ChangeColorBy::initWithDuration(ChangeColorType type, const engine::Vec3& delta, bool pulse,
                                     float duration) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    type_ = type;
    delta_ = delta;
    pulse_ = pulse;
    return true;
}

void ChangeColorBy::setShaderWithTarget(engine::Node* node, const std::string& vertexSource,
                                        const std::string& fragmentSource) {
    if (!node) return;
    engine::ShaderProgram* program =
        engine::ShaderProgram::createWithSources(vertexSource, fragmentSource);
    engine::ProgramState* state = engine::ProgramState::create(program);
    // Without a state the node keeps the one it had.
    if (state) node->setProgramState(state);
}

ChangeColorBy* ChangeColorBy::clone() const { return create(type_, delta_, pulse_, getDuration()); }

ChangeColorBy* ChangeColorBy::reverse() const { return nullptr; }

void ChangeColorBy::startWithTarget(engine::Node* target) {
    if (type_ != CHANGE_RGB) {
        setShaderWithTarget(target, LightHsvShaderVert, LightHsvShaderFrag);
    } else {
        setShaderWithTarget(target, LightRgbShaderVert, LightRgbShaderFrag);
    }
    engine::ActionInterval::startWithTarget(target);
}

void ChangeColorBy::update(float t) {
    if (!target_) return;
    // Looked up at each step, so the shift goes to whichever state the node holds now.
    engine::ProgramState* state = target_->getProgramState();
    if (!state) return;
    float f = t;
    // With a delta of 0.4, t = 0.25 gives about 0.28, t = 0.5 the full 0.4, and t = 1 about 0.
    if (pulse_) f = std::sin(static_cast<float>(kPi * static_cast<double>(t)));
    state->setUniformVec3(kShiftUniform, {delta_.x * f, delta_.y * f, delta_.z * f});
}
