#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/notice_band.h"
#include "engine/core/scene.h"

namespace engine {
class Label;
}

namespace desktop {

/// Where the desktop stand-ins put their screens: above everything the game draws.
inline constexpr int kOverlayZOrder = 100000;

/// Adds `node` to the running scene at `z`; false (and nothing added) without one.
bool addToRunningScene(engine::Node* node, int z = kOverlayZOrder);

/// The full-screen "advertisement" the rewarded-video stand-in shows: a dark screen with a
/// count-down ("Advertisement — your reward in 5 s") and a shrinking bar. It runs on game
/// time (its per-frame update), takes every touch and key while it shows, and calls
/// `finished` once when the time is up. It does not remove itself.
class AdvertisementOverlay : public engine::LayerColor {
  public:
    static AdvertisementOverlay* create(float seconds, std::function<void()> finished);

    void update(float dt) override;

    [[nodiscard]] double getRemaining() const;
    [[nodiscard]] bool isFinished() const { return finished_; }
    /// The count-down text as shown now.
    [[nodiscard]] const std::string& getText() const;
    /// Forgets the finish call-back (its owner is going away).
    void clearCallback() { onFinished_ = nullptr; }

    /// "Advertisement — your reward in N s", N the remaining whole seconds rounded up.
    [[nodiscard]] static std::string countdownText(double remaining);

  protected:
    AdvertisementOverlay() = default;
    ~AdvertisementOverlay() override = default;

  private:
    bool initialize(float seconds, std::function<void()> finished);
    void refresh();

    double seconds_ = 0.0;
    double elapsed_ = 0.0;
    bool finished_ = false;
    std::function<void()> onFinished_;
    engine::Label* countdown_ = nullptr;
    engine::LayerColor* bar_ = nullptr;
    float barWidth_ = 0.f;
};

/// A full-screen list (leaderboards, achievements): a title, then lines, each a heading or an
/// entry, and a hint at the bottom. A tap anywhere or the back key closes it; while it shows
/// it takes every touch and the back key for itself.
class ListOverlay : public engine::LayerColor {
  public:
    struct Line {
        std::string text;
        engine::Color3B color = engine::Color3B::WHITE;
        bool heading = false;
    };

    static ListOverlay* create(const std::string& title, const std::vector<Line>& lines,
                               std::function<void()> closed = nullptr);

    /// Removes the list from the scene and calls the close call-back (once).
    void close();
    [[nodiscard]] const std::vector<Line>& getLines() const { return lines_; }
    [[nodiscard]] const std::string& getTitle() const { return title_; }
    void clearCallback() { onClosed_ = nullptr; }

  protected:
    ListOverlay() = default;
    ~ListOverlay() override = default;

  private:
    bool initialize(const std::string& title, const std::vector<Line>& lines,
                    std::function<void()> closed);

    std::string title_;
    std::vector<Line> lines_;
    std::function<void()> onClosed_;
    bool closed_ = false;
};

/// The desktop's notices are the engine's notice band (engine/core/notice_band.h).
using NoticeOverlay = engine::NoticeBand;

}  // namespace desktop
