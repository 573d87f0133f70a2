#pragma once

#include <string>
#include <vector>

namespace plugins {

/// One line of a leaderboard as a game-services plug-in reports it.
struct LeaderboardEntry {
    std::string player;
    long score = 0;
    int rank = 0;  ///< 1 for the best score
};

/// What a game-services plug-in reports back, expected on the engine's main thread. `error`
/// texts are the service's own words; an empty text means success where both can happen.
class GameServicesListener {
  public:
    virtual ~GameServicesListener() = default;

    /// The local player was signed in (true) or out (false).
    virtual void onConnectionStatusChanged(bool signedIn) = 0;
    virtual void onScoreSubmitted(const std::string& leaderboard, long score, bool newBest) = 0;
    virtual void onPlayerScore(const std::string& leaderboard, long score, int rank) = 0;
    virtual void onPlayerScoreError(const std::string& leaderboard, const std::string& error) = 0;
    virtual void onPlayerCenteredScores(const std::string& leaderboard,
                                        const std::vector<LeaderboardEntry>& entries) = 0;
    virtual void onPlayerCenteredScoresError(const std::string& leaderboard,
                                             const std::string& error) = 0;
    virtual void onIncrementalAchievementUnlocked(const std::string& achievement) = 0;
    virtual void onIncrementalAchievementStep(const std::string& achievement, double steps) = 0;
    virtual void onIncrementalAchievementStepError(const std::string& achievement, double steps,
                                                   const std::string& error) = 0;
    virtual void onAchievementUnlocked(const std::string& achievement, bool newlyUnlocked) = 0;
    virtual void onAchievementUnlockError(const std::string& achievement,
                                          const std::string& error) = 0;
    /// The achievements as text lines ("name steps unlocked").
    virtual void onAchievementsLoaded(const std::vector<std::string>& achievements) = 0;
    virtual void onSetStepsSuccess(const std::string& achievement, double steps) = 0;
    virtual void onSetStepsError(const std::string& achievement, double steps,
                                 const std::string& error) = 0;
    virtual void onAchievementRevealed(const std::string& achievement) = 0;
    virtual void onAchievementRevealError(const std::string& achievement,
                                          const std::string& error) = 0;
    /// A saved game was written ("save") or read ("load"); `data` is what was read.
    virtual void onGameData(const std::string& action, const std::string& key,
                            const std::string& data, const std::string& error) = 0;
};

/// An online game service: the local player's account, leaderboards, achievements and saved
/// games. Leaderboards and achievements are named; what a name stands for on the service is
/// configured in the plug-in.
class GameServicesPlugin {
  public:
    virtual ~GameServicesPlugin() = default;

    virtual void initialize() = 0;
    /// The listener is not owned; it must outlive the plug-in's use of it.
    virtual void setListener(GameServicesListener* listener) = 0;

    /// Whether the local player is signed in right now.
    virtual bool isSignedIn() = 0;
    /// Starts signing the local player in; the result arrives through the listener.
    virtual void signIn() = 0;

    /// Opens the list of every leaderboard.
    virtual void showLeaderboards() = 0;
    virtual void showLeaderboard(const std::string& leaderboard) = 0;
    virtual void submitScore(const std::string& leaderboard, long score) = 0;

    virtual void showAchievements() = 0;
    virtual void unlockAchievement(const std::string& achievement) = 0;
    /// Adds `increment` steps to an incremental achievement.
    virtual void incrementAchievement(const std::string& achievement, double increment) = 0;
    /// Sets an incremental achievement to at least `steps` steps.
    virtual void setAchievementSteps(const std::string& achievement, double steps) = 0;

    virtual void saveGameData(const std::string& key, const std::string& data) = 0;
    virtual void loadGameData(const std::string& key) = 0;
};

}  // namespace plugins
