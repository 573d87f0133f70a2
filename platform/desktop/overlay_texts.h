#pragma once

#include <string>

namespace desktop {

/// The words the desktop stand-ins show on their own screens, in the game's language. They
/// start in English; the program puts the locale's texts in once the game has chosen its
/// language. Main thread only.
struct OverlayTexts {
    std::string leaderboards = "Leaderboards";
    std::string leaderboard = "Leaderboard";
    std::string noScores = "No scores yet";
    std::string achievements = "Achievements";
    std::string noAchievements = "No achievements yet";
    /// After an achievement's name: it is won, or how many steps it has.
    std::string unlocked = "unlocked";
    std::string steps = "steps";
    /// At the bottom of a list.
    std::string closeHint = "Tap or press Esc to close";
    /// After sharing.
    std::string copied = "Copied to the clipboard";
    std::string copyFailed = "Could not copy to the clipboard";
    /// Above the address of a link no browser could open, with and without a copy of it on
    /// the clipboard.
    std::string linkCopied = "Could not open the link; its address is on the clipboard:";
    std::string linkNotCopied = "Could not open the link:";
    /// The count-down of the stand-in advertisement; "{seconds}" stands for the whole seconds
    /// left (a text without it shows no number).
    std::string rewardCountdown = "Advertisement \u2014 your reward in {seconds} s";
};

/// The texts in use.
[[nodiscard]] const OverlayTexts& overlayTexts();
/// Replaces them (the next screen shown uses the new ones).
void setOverlayTexts(OverlayTexts texts);

}  // namespace desktop
