/*
 * Fills one OverlayTexts from the loaded locale table and hands it to the desktop overlay, then
 * gives the game services substitute its two leaderboard titles in the same way. A
 * default-constructed OverlayTexts supplies the fallbacks, so a failed lookup leaves that text as
 * it was built.
 */
#include "game/program/desktop_texts.h"

#include <string>
#include <utility>

#include "game/services/string_manager.h"
#include "platform/desktop/game_services_substitute.h"
#include "platform/desktop/overlay_texts.h"

namespace {

/// The locale's text of `key`, or `fallback` when it has none (or no table is loaded, when
/// the key itself comes back).
std::string localText(const char* key, const std::string& fallback) {
    const std::string text = StringManager::getInstance()->getString(key);
    return text.empty() || text == key ? fallback : text;
}

}  // namespace

void applyDesktopTexts(desktop::GameServicesSubstitute& games) {
    desktop::OverlayTexts t;
    // The field's present value goes in as the fallback before it is assigned over, so every line
    // must name the same field twice; a different one would show the wrong text on a miss.
    t.leaderboards = localText("button_leaderboard", t.leaderboards);
    t.leaderboard = localText("text_leaderboard", t.leaderboard);
    t.noScores = localText("text_no_scores", t.noScores);
    t.achievements = localText("text_achievements", t.achievements);
    t.noAchievements = localText("text_no_achievements", t.noAchievements);
    t.unlocked = localText("text_unlocked", t.unlocked);
    t.steps = localText("text_steps", t.steps);
    t.closeHint = localText("text_close_hint", t.closeHint);
    t.copied = localText("text_copied", t.copied);
    t.copyFailed = localText("text_copy_failed", t.copyFailed);
    t.linkCopied = localText("text_link_copied", t.linkCopied);
    t.linkNotCopied = localText("text_link_not_copied", t.linkNotCopied);
    t.rewardCountdown = localText("text_reward_countdown", t.rewardCountdown);
    desktop::setOverlayTexts(std::move(t));
    // Only the titles are translated; the ids are fixed strings, the same in every language.
    games.setLeaderboards({{"leaderboard_basic", localText("text_mod_basic", "Basic")},
                           {"leaderboard_infinite", localText("text_mod_infinite", "Infinite")}});
}
