#pragma once

#include <cstdint>
#include <string>

#include "engine/core/scene.h"

namespace engine {

/// A short notice over the running scene: a dark band across the bottom of the visible area
/// with a centred text, which stays `seconds` and fades out over its last `kFadeSeconds`, then
/// takes itself off its parent.
///
/// It never lies over a dialog's buttons: its band starts `kBottom` of the visible height up
/// and its top stays under `kTop` of it (every dialog's lowest button lies above that); a text
/// too long for that room is drawn smaller until it fits. Nothing kept of it elsewhere.
class NoticeBand : public LayerColor {
  public:
    static constexpr float kFadeSeconds = 0.4f;
    /// Where the band may lie, as fractions of the visible height from its bottom.
    static constexpr float kBottom = 0.02f;
    static constexpr float kTop = 0.22f;
    /// The band's height for one line, and the text's size, as fractions of the visible height.
    static constexpr float kLineBand = 0.08f;
    static constexpr float kFontScale = 0.032f;

    /// None when the band cannot be made.
    static NoticeBand* create(const std::string& text, float seconds);

    void update(float dt) override;
    [[nodiscard]] const std::string& getText() const { return text_; }

  protected:
    NoticeBand() = default;
    ~NoticeBand() override = default;

  private:
    bool initialize(const std::string& text, float seconds);

    std::string text_;
    double seconds_ = 0.0;
    double elapsed_ = 0.0;
    std::uint8_t baseOpacity_ = 255;
};

}  // namespace engine
