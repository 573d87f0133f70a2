/*
 * Passes the game's requests to the ads, game-services and share plug-ins and to the device, and
 * turns a continue reward into a notification. Requests are traced through `reportService`, and a
 * plug-in or device that is null ends them quietly. Several game-services requests also depend on
 * the sign-in state: signed out, some start the sign-in instead and others are dropped.
 * `initManager` has to run on the game's thread before rewards arrive, because it records that
 * thread and hands the plug-ins their listeners.
 */
#include "game/services/helper_manager.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/core/device.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "game/common/notification_names.h"
#include "game/services/string_manager.h"
#include "platform/plugins/plugins.h"

namespace {

// A function-local static is built at the first call, so an observer can be installed before the
// `HelperManager` instance exists.
HelperManager::ServiceObserver& serviceObserver() {
    static HelperManager::ServiceObserver observer;
    return observer;
}

HelperManager::LinkFailureHandler& linkFailureHandler() {
    static HelperManager::LinkFailureHandler handler;
    return handler;
}

// The thread the game runs on, taken when the facade starts.
std::thread::id& mainThreadId() {
    // The initialiser runs once, on whichever thread calls first; `initManager` then assigns the
    // thread that counts.
    static std::thread::id id = std::this_thread::get_id();
    return id;
}

// Works on one input character at a time, so a backslash it adds is not escaped again. Doubling
// the backslash keeps two inputs apart: a real line break becomes one backslash and an n, while a
// typed backslash and n becomes two backslashes and an n.
std::string escapeLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// The fold writes the parts from left to right, with an empty separator before the first and a
// space before the later ones: "leaderboard_basic" and 12 give "leaderboard_basic 12".
// Floating-point parts take the stream's default of six significant digits, so 1234567.0 shows as
// 1.23457e+06.
template <typename... Parts>
std::string joinArgs(const Parts&... parts) {
    std::ostringstream out;
    bool first = true;
    ((out << (first ? "" : " ") << parts, first = false), ...);
    return out.str();
}

// The null test has to come before the first character is read; an unset variable gives null. The
// result is a copy, so later changes to the environment do not touch it.
std::string linkFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : std::string(fallback);
}

void postContinue() {
    engine::NotificationCenter::getInstance()->postNotification(kNotifyContinueGame);
}

}  // namespace

// ----- AdMobListener -----

void AdMobListener::onAdLoaded(const std::string& /*placement*/) {}

void AdMobListener::onAdFailedToLoad(const std::string& placement, const std::string& /*message*/) {
    if (placement != kPlacementRewardContinue) return;
    if (plugins::AdsPlugin* ads = plugins::ads()) ads->load(placement);
}

void AdMobListener::onAdOpening(const std::string& /*placement*/) {}

void AdMobListener::onAdClosed(const std::string& /*placement*/) {}

void AdMobListener::onAdClosing(const std::string& placement) {
    // Cache the next video now, so the next continue does not wait for it.
    if (placement != kPlacementRewardContinue) return;
    if (plugins::AdsPlugin* ads = plugins::ads()) ads->load(placement);
}

void AdMobListener::onAdLeavingApplication(const std::string& /*placement*/) {}

// Off the game's thread this method runs twice: the first pass queues a second call and returns,
// and the second, now on the recorded thread, reports the reward and posts the notification. The
// reward is therefore reported once, and both the observer and the receivers of the notification
// run on the game's thread.
void AdMobListener::onRewardGranted(const std::string& placement, const std::string& /*currency*/,
                                    double /*amount*/) {
    // The queued call owns a copy of `placement`, since the reference may be gone by the time it
    // runs. It can use a temporary listener because the class holds no state, and blank currency
    // and amount because neither is read.
    if (std::this_thread::get_id() != mainThreadId()) {
        // The continue must run on the frame thread, like everything else in the game.
        engine::Director::getInstance()->getScheduler().performInMainThread(
            [placement] { AdMobListener().onRewardGranted(placement, {}, 0.0); });
        return;
    }
    HelperManager::reportService("reward", placement);
    // Rewards of other placements are traced but do not continue the game.
    if (placement == kPlacementRewardContinue) postContinue();
}

// ----- PlayServiceListener: nothing the service answers changes the game -----

void PlayServiceListener::onConnectionStatusChanged(bool) {}
void PlayServiceListener::onScoreSubmitted(const std::string&, long, bool) {}
void PlayServiceListener::onPlayerScore(const std::string&, long, int) {}
void PlayServiceListener::onPlayerScoreError(const std::string&, const std::string&) {}
void PlayServiceListener::onPlayerCenteredScores(const std::string&,
                                                 const std::vector<plugins::LeaderboardEntry>&) {}
void PlayServiceListener::onPlayerCenteredScoresError(const std::string&, const std::string&) {}
void PlayServiceListener::onIncrementalAchievementUnlocked(const std::string&) {}
void PlayServiceListener::onIncrementalAchievementStep(const std::string&, double) {}
void PlayServiceListener::onIncrementalAchievementStepError(const std::string&, double,
                                                            const std::string&) {}
void PlayServiceListener::onAchievementUnlocked(const std::string&, bool) {}
void PlayServiceListener::onAchievementUnlockError(const std::string&, const std::string&) {}
void PlayServiceListener::onAchievementsLoaded(const std::vector<std::string>&) {}
void PlayServiceListener::onSetStepsSuccess(const std::string&, double) {}
void PlayServiceListener::onSetStepsError(const std::string&, double, const std::string&) {}
void PlayServiceListener::onAchievementRevealed(const std::string&) {}
void PlayServiceListener::onAchievementRevealError(const std::string&, const std::string&) {}
void PlayServiceListener::onGameData(const std::string&, const std::string&, const std::string&,
                                     const std::string&) {}

// ----- HelperManager -----

HelperManager* HelperManager::getInstance() {
    static HelperManager* instance = new HelperManager();
    return instance;
}

void HelperManager::setServiceObserver(ServiceObserver observer) {
    serviceObserver() = std::move(observer);
}

void HelperManager::setLinkFailureHandler(LinkFailureHandler handler) {
    linkFailureHandler() = std::move(handler);
}

// Escaping happens after the observer test, so it costs nothing when none is installed. Callers
// pass raw text: escaping it beforehand would double the backslashes. `operation` is handed on as
// it is and should be one line already.
void HelperManager::reportService(const std::string& operation, const std::string& args) {
    if (const ServiceObserver& observer = serviceObserver()) observer(operation, escapeLine(args));
}

void HelperManager::initManager() {
    reportService("initManager");
    // Recorded before the listeners are handed out, so a reward arriving from another thread is
    // compared with the right id.
    mainThreadId() = std::this_thread::get_id();
    // The plug-ins keep the listeners for the life of the application.
    static PlayServiceListener* playServiceListener = new PlayServiceListener();
    // Being static, both listeners are made at the first call; a repeated `initManager` hands over
    // the same objects, though it initialises the plug-ins again.
    static AdMobListener* adMobListener = new AdMobListener();
    if (plugins::GameServicesPlugin* services = plugins::gameServices()) {
        services->initialize();
        services->setListener(playServiceListener);
    }
    if (plugins::AdsPlugin* ads = plugins::ads()) {
        ads->initialize();
        ads->setListener(adMobListener);
    }
}

// Reported after the lookup, so "signIn" in the trace means that the plug-in was there to be
// asked. Requests such as `showLeaderboard` are reported before it and appear even without a
// plug-in.
void HelperManager::startSignIn() {
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (!services) return;
    reportService("signIn");
    services->signIn();
}

void HelperManager::showRewardVideo(const std::string& placement) {
    reportService("showRewardVideo", placement);
    if (plugins::AdsPlugin* ads = plugins::ads()) ads->show(placement);
}

// A signed-out player leaves two entries in the trace, "connectGame" and then "signIn"; a
// signed-in one leaves just the first.
void HelperManager::connectGame() {
    reportService("connectGame");
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (services && !services->isSignedIn()) startSignIn();
}

void HelperManager::showLeaderboards() {
    reportService("showLeaderboards");
    if (plugins::GameServicesPlugin* services = plugins::gameServices())
        services->showLeaderboards();
}

// The name is not kept across the sign-in, so a signed-out player has to ask for the leaderboard
// again afterwards.
void HelperManager::showLeaderboard(const std::string& name) {
    reportService("showLeaderboard", name);
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (!services) return;
    if (services->isSignedIn()) {
        services->showLeaderboard(name);
    } else {
        startSignIn();
    }
}

// Reported before the sign-in check, so a "submitScore" entry does not prove that the score was
// passed on.
void HelperManager::submitScore(const std::string& name, long score) {
    reportService("submitScore", joinArgs(name, score));
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (services && services->isSignedIn()) services->submitScore(name, score);
}

void HelperManager::showAchievements() {
    reportService("showAchievements");
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (!services) return;
    if (services->isSignedIn()) {
        services->showAchievements();
    } else {
        startSignIn();
    }
}

// Nothing is queued for a signed-out player; the caller has to repeat the unlock once signed in.
void HelperManager::unlockAchievement(const std::string& name) {
    reportService("unlockAchievement", name);
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (services && services->isSignedIn()) services->unlockAchievement(name);
}

void HelperManager::increaseAchievement(const std::string& name, double increment) {
    reportService("increaseAchievement", joinArgs(name, increment));
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (services && services->isSignedIn()) services->incrementAchievement(name, increment);
}

void HelperManager::updateAchievement(const std::string& name, double steps) {
    reportService("updateAchievement", joinArgs(name, steps));
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (services && services->isSignedIn()) services->setAchievementSteps(name, steps);
}

// The observer gets key and data joined by a space and escaped, while the plug-in gets both
// unchanged. When signed out, the data is not held back for later, so the caller must save again
// after the sign-in.
void HelperManager::saveToCloud(const std::string& key, const std::string& data) {
    reportService("saveToCloud", joinArgs(key, data));
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (!services) return;
    if (services->isSignedIn()) {
        services->saveGameData(key, data);
    } else {
        startSignIn();
    }
}

void HelperManager::loadFromCloud(const std::string& key) {
    reportService("loadFromCloud", key);
    plugins::GameServicesPlugin* services = plugins::gameServices();
    if (!services) return;
    if (services->isSignedIn()) {
        services->loadGameData(key);
    } else {
        startSignIn();
    }
}

std::string HelperManager::getWebLink() {
    return linkFromEnvironment("LATTICE_LEAP_WEB_URL", kDefaultWebLink);
}

std::string HelperManager::getStoreLink() {
    return linkFromEnvironment("LATTICE_LEAP_STORE_URL", kDefaultStoreLink);
}

std::string HelperManager::getMoreAppsLink() {
    return linkFromEnvironment("LATTICE_LEAP_MORE_APPS_URL", kDefaultMoreAppsLink);
}

// The link is opened before it is reported because the result chooses the entry, "openURL" or
// "openURL refused". The observer thus hears of a refusal before the failure handler runs. Without
// a device there is neither a report nor a handler call.
void HelperManager::openLink(const std::string& url) {
    engine::Device* device = engine::Director::getInstance()->getDevice();
    if (!device) return;
    // A link the device will not open (not a web address, no opener) is traced as refused.
    const bool opened = device->openURL(url);
    reportService(opened ? "openURL" : "openURL refused", url);
    if (opened) return;
    // A copy: the handler may replace itself.
    if (const LinkFailureHandler handler = linkFailureHandler()) handler(url);
}

// The trace shows "openWeb" for the request and then, given a device, a second entry from
// `openLink` with the address used.
void HelperManager::openWeb() {
    reportService("openWeb");
    openLink(getWebLink());
}

void HelperManager::openStore() {
    reportService("openStore");
    openLink(getStoreLink());
}

void HelperManager::openMoreApps() {
    reportService("openMoreApps");
    openLink(getMoreAppsLink());
}

void HelperManager::shareApp() {
    reportService("shareApp");
    // Taking the link from `getStoreLink` means that an environment override also changes the
    // shared text.
    const std::string text =
        StringManager::getInstance()->getString("message_share") + "\n" + getStoreLink();
    jniCommonVoidCall(kShareMethod, kActivityClass, text);
}

// Both names are compared by content and must match before the share plug-in is looked up. The
// plug-in receives the text with its real line break; the observer's copy has it escaped.
void HelperManager::jniCommonVoidCall(const std::string& method, const std::string& className,
                                      const std::string& text) {
    if (method != kShareMethod || className != kActivityClass) return;  // no such method
    plugins::SharePlugin* share = plugins::share();
    if (!share) return;
    reportService("share", text);
    share->shareString(text);
}

void HelperManager::vibrate(float seconds) {
    engine::Device* device = engine::Director::getInstance()->getDevice();
    if (!device) return;
    reportService("vibrate", joinArgs(seconds));
    device->vibrate(seconds);
}
