#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "game/common/assist_settings.h"
#include "game/level/level_data.h"
#include "game/services/audio_manager.h"

/// What the play field needs from outside itself: the score it adds to, the sounds it plays,
/// the catalogue it builds its levels from, the notifications it posts and the assists the run
/// plays with. The field is handed
/// one (`GroundNode::initialize`) and reaches nothing else of the game, so a test can build a
/// field on stand-ins of its own.
///
/// Every call is made on the main thread, from the field's frame or its timed steps; a post
/// may run the scene's handlers inside the call (they may leave the run). Nothing reports
/// failure: a sound that cannot play, a level the catalogue lacks (none) are the field's to
/// skip.
class FieldServices {
  public:
    virtual ~FieldServices() = default;

    /// Adds `points` to the score of `chapter`.
    virtual void addScore(std::int32_t chapter, std::int32_t points) = 0;
    virtual void playSound(AudioManager::AUDIOTYPE sound) = 0;
    /// The catalogue's record of a level, or none.
    [[nodiscard]] virtual const LevelData* getLevelData(std::int32_t chapter,
                                                        std::int32_t level) const = 0;
    /// The catalogue's last level of the chapter (0 for a chapter without levels).
    [[nodiscard]] virtual std::int32_t getFinalLevel(std::int32_t chapter) const = 0;
    /// Posts a notification with an optional payload.
    virtual void post(const char* name, engine::Ref* payload = nullptr) = 0;
    /// Whether the first-play hint of the chapter's mode is done (its first landing made), and
    /// storing that it is.
    [[nodiscard]] virtual bool isHintDone(std::int32_t chapter) const = 0;
    virtual void setHintDone(std::int32_t chapter) = 0;
    /// The assists the run plays with, read once when the field is initialised. All off by
    /// default.
    [[nodiscard]] virtual AssistSettings getAssists() const { return {}; }
    /// Tells what the player was shown that the game's notifications do not say (the hint
    /// coming and going, why an attempt failed): `kind` and one line of details. Nothing by
    /// default.
    virtual void report(const char* /*kind*/, const std::string& /*details*/) {}

    /// Where the game's own services send their reports (the trace); none by default.
    using ReportObserver = std::function<void(const char* kind, const std::string& details)>;
    static void setReportObserver(ReportObserver observer);

    /// The game's own: the score of the game state, its audio, its catalogue and the
    /// notification centre. Lives as long as the process.
    static FieldServices& ofTheGame();
};
