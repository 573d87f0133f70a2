#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/plugins/ads_plugin.h"
#include "platform/plugins/game_services_plugin.h"

/// The rewarded-video placement that buys a continue.
inline constexpr const char* kPlacementRewardContinue = "reward_continue";

/// Hears the ads plug-in. It keeps the continue video loaded, and turns its reward into the
/// notification `kNotifyContinueGame` on the main thread.
class AdMobListener : public plugins::AdsListener {
  public:
    void onAdLoaded(const std::string& placement) override;
    void onAdFailedToLoad(const std::string& placement, const std::string& message) override;
    void onAdOpening(const std::string& placement) override;
    void onAdClosed(const std::string& placement) override;
    void onAdClosing(const std::string& placement) override;
    void onAdLeavingApplication(const std::string& placement) override;
    void onRewardGranted(const std::string& placement, const std::string& currency,
                         double amount) override;
};

/// Hears the game-services plug-in; the game uses none of its answers.
class PlayServiceListener : public plugins::GameServicesListener {
  public:
    void onConnectionStatusChanged(bool signedIn) override;
    void onScoreSubmitted(const std::string& leaderboard, long score, bool newBest) override;
    void onPlayerScore(const std::string& leaderboard, long score, int rank) override;
    void onPlayerScoreError(const std::string& leaderboard, const std::string& error) override;
    void onPlayerCenteredScores(const std::string& leaderboard,
                                const std::vector<plugins::LeaderboardEntry>& entries) override;
    void onPlayerCenteredScoresError(const std::string& leaderboard,
                                     const std::string& error) override;
    void onIncrementalAchievementUnlocked(const std::string& achievement) override;
    void onIncrementalAchievementStep(const std::string& achievement, double steps) override;
    void onIncrementalAchievementStepError(const std::string& achievement, double steps,
                                           const std::string& error) override;
    void onAchievementUnlocked(const std::string& achievement, bool newlyUnlocked) override;
    void onAchievementUnlockError(const std::string& achievement,
                                  const std::string& error) override;
    void onAchievementsLoaded(const std::vector<std::string>& achievements) override;
    void onSetStepsSuccess(const std::string& achievement, double steps) override;
    void onSetStepsError(const std::string& achievement, double steps,
                         const std::string& error) override;
    void onAchievementRevealed(const std::string& achievement) override;
    void onAchievementRevealError(const std::string& achievement,
                                  const std::string& error) override;
    void onGameData(const std::string& action, const std::string& key, const std::string& data,
                    const std::string& error) override;
};

/// The game's one door to everything outside the engine: the ads and game-services plug-ins
/// installed in the plug-in registry (platform/plugins/plugins.h), the device's URL opener and
/// vibration, and the application's share method. Fire and forget: nothing reports back,
/// except the continue reward as `kNotifyContinueGame`. An absent plug-in or device makes its
/// operations do nothing. Made on first use, never destroyed; main thread only.
///
/// The three links default to the constants below; the environment variables
/// LATTICE_LEAP_WEB_URL, LATTICE_LEAP_STORE_URL and LATTICE_LEAP_MORE_APPS_URL, when set and
/// not empty, replace them (read at each use).
class HelperManager {
  public:
    static constexpr const char* kDefaultWebLink =
        "https://play.google.com/store/apps/details?id=org.latticeleap.game&showAllReviews=true";
    static constexpr const char* kDefaultStoreLink =
        "https://play.google.com/store/apps/details?id=org.latticeleap.game";
    static constexpr const char* kDefaultMoreAppsLink =
        "https://play.google.com/store/apps/developer?id=Lattice+Leap";
    /// The application's activity class and its static share method (one string argument).
    static constexpr const char* kActivityClass = "org/latticeleap/game/LatticeLeapActivity";
    static constexpr const char* kShareMethod = "shareString";

    /// Called with every operation of the facade and every service it reaches, e.g.
    /// ("submitScore", "leaderboard_basic 12"), ("signIn", ""), ("openURL", url),
    /// ("share", text), ("vibrate", "0.1"), ("reward", "reward_continue"). The arguments are
    /// one line: a line break in them arrives as the two characters "\n", a backslash as "\\".
    using ServiceObserver =
        std::function<void(const std::string& operation, const std::string& args)>;

    static HelperManager* getInstance();

    HelperManager(const HelperManager&) = delete;
    HelperManager& operator=(const HelperManager&) = delete;

    /// Start-up: initialises both plug-ins and hands them their listeners (made once).
    void initManager();

    /// Asks the ads plug-in to show the video of `placement`.
    void showRewardVideo(const std::string& placement);
    /// Starts the sign-in when the player is signed out.
    void connectGame();
    /// The list of every leaderboard, signed in or not (the plug-in decides what to show).
    void showLeaderboards();
    /// Signed in: that leaderboard; signed out: the sign-in.
    void showLeaderboard(const std::string& name);
    /// Signed in: submits; signed out: the score is dropped (no sign-in).
    void submitScore(const std::string& name, long score);
    /// Signed in: the achievements; signed out: the sign-in.
    void showAchievements();
    /// Signed in only.
    void unlockAchievement(const std::string& name);
    void increaseAchievement(const std::string& name, double increment);
    void updateAchievement(const std::string& name, double steps);
    /// Signed in: saves / asks to load; signed out: the sign-in.
    void saveToCloud(const std::string& key, const std::string& data);
    void loadFromCloud(const std::string& key);
    /// Opens the three links in the browser; one that cannot be opened goes to the link
    /// failure handler.
    void openWeb();
    void openStore();
    void openMoreApps();
    /// Shares the "message_share" text, a line break and the store link.
    void shareApp();
    /// Vibrates the device for `seconds` (the play screen's game-over shake).
    void vibrate(float seconds);

    [[nodiscard]] static std::string getWebLink();
    [[nodiscard]] static std::string getStoreLink();
    [[nodiscard]] static std::string getMoreAppsLink();

    /// Calls the static method `method` of the application's class `className` with `text`.
    /// The activity's "shareString" is the only one there is (reached through the share
    /// plug-in); any other method, or no share plug-in, does nothing.
    static void jniCommonVoidCall(const std::string& method, const std::string& className,
                                  const std::string& text);

    /// Installs the observer (an empty function removes it).
    static void setServiceObserver(ServiceObserver observer);
    /// Called with the URL of a link the device could not open (no browser, or no program to
    /// start one), so the player can be shown where it leads. An empty function removes it.
    using LinkFailureHandler = std::function<void(const std::string& url)>;
    static void setLinkFailureHandler(LinkFailureHandler handler);
    /// Tells the observer about `operation` (the listeners report their events through it).
    static void reportService(const std::string& operation, const std::string& args = {});

  private:
    HelperManager() = default;
    ~HelperManager() = default;

    void startSignIn();
    void openLink(const std::string& url);
};
