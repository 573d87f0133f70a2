#pragma once

#include <cstdint>
#include <string>

#include "engine/core/action.h"
#include "engine/core/math.h"

namespace engine {
class Node;
}

/// Which colour-shift program `ChangeColorBy` gives its target; any value other than
/// `CHANGE_RGB` selects the HSV program.
enum ChangeColorType : std::int32_t {
    CHANGE_RGB = 0,
    CHANGE_HSV = 1,
};

/// Shifts the colours of a textured node through a shader: in HSV space (hue, saturation,
/// value) or by adding to red, green and blue, in units of the 0..1 colour range.
///
/// On start the target gets a fresh program state of the chosen program (replacing any it
/// had); each step sets its "u_color" to delta × t, or with `pulse` to delta × sin(π t), which
/// rises to the full shift and falls back to none. The program stays on the node when the
/// action ends, drawing with the last shift. A reverse is none.
class ChangeColorBy : public engine::ActionInterval {
  public:
    static constexpr const char* kShiftUniform = "u_color";

    /// None when the initialisation fails.
    static ChangeColorBy* create(ChangeColorType type, const engine::Vec3& delta, bool pulse,
                                 float duration);

    /// Gives `node` a new program state of the program built from the two sources; with no
    /// node, nothing.
    static void setShaderWithTarget(engine::Node* node, const std::string& vertexSource,
                                    const std::string& fragmentSource);

    /// The same shift, not started.
    [[nodiscard]] ChangeColorBy* clone() const override;
    [[nodiscard]] ChangeColorBy* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    virtual bool initWithDuration(ChangeColorType type, const engine::Vec3& delta, bool pulse,
                                  float duration);

    [[nodiscard]] ChangeColorType getType() const { return type_; }
    [[nodiscard]] const engine::Vec3& getDelta() const { return delta_; }
    [[nodiscard]] bool isPulse() const { return pulse_; }

  protected:
    ChangeColorBy() = default;

    ChangeColorType type_ = CHANGE_RGB;
    engine::Vec3 delta_;
    bool pulse_ = false;
};
