/*
 * Keeps the game's score, progress and settings, mostly in the persistent user defaults. Best
 * scores, levels, hint flags and switches are read from the store on each query, while the running
 * score, the continue count and the assist overrides live in memory. A score change goes through
 * `updateScore`, which raises the stored best, may submit to a leaderboard and then posts a
 * notification, so displays follow without being called directly. The chapter number picks the
 * store key: 0 is the infinite mode, 1 and 2 have levels of their own.
 */
#include "game/state/game_manager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "engine/core/texture.h"
#include "engine/core/user_defaults.h"
#include "game/common/notification_names.h"
#include "game/services/helper_manager.h"

namespace {

engine::UserDefaults* store() { return engine::UserDefaults::getInstance(); }

// Wraps the number in an `engine::Integer`, since observers receive their payload as an object.
void postInteger(const char* name, std::int32_t value) {
    engine::NotificationCenter::getInstance()->postNotification(name,
                                                                engine::Integer::create(value));
}

}  // namespace

// Created on the first call and never deleted, so the pointer stays valid until the process ends.
GameManager* GameManager::getInstance() {
    static GameManager* instance = new GameManager();
    return instance;
}

void GameManager::initManager(std::span<const char* const> extraPictures) {
    initResources(extraPictures);
}

void GameManager::initResources(std::span<const char* const> extraPictures) {
    // All at once, so that the backend can decode them side by side.
    std::vector<std::string> pictures(kPreloadedPictures.begin(), kPreloadedPictures.end());
    for (const char* picture : extraPictures) {
        // Null entries are skipped here, before the comparison below builds a `string_view` from
        // them.
        if (!picture) continue;
        // Compares the text, not the pointers, so a picture already in the fixed list is not
        // queued twice. Repeats within `extraPictures` itself are not filtered.
        const bool fixed =
            std::any_of(kPreloadedPictures.begin(), kPreloadedPictures.end(),
                        [picture](const char* p) { return std::string_view(p) == picture; });
        if (!fixed) pictures.emplace_back(picture);
    }
    engine::Director::getInstance()->getTextureCache().addImages(pictures);
}

// Starts the count afresh but leaves the stored best alone; `bestRaised_` then tells whether the
// best was beaten since this reset.
void GameManager::resetScore() {
    score_ = 0;
    bestRaised_ = false;
    postInteger(kNotifyUpdateScore, 0);
}

void GameManager::updateScore(std::int32_t chapter, std::int32_t value) {
    // Strictly greater: equalling the best does not count as raising it. With a best of 100 and a
    // score of 90, a gain of 15 gives 105, so 105 is stored and the flag set; a gain of 10 gives
    // 100 and changes neither.
    if (value > getBestScore(chapter)) {
        updateBestScore(chapter, value);
        bestRaised_ = true;
    }
    score_ = value;
    // The assists held in `runAssists_` can keep a score off the leaderboards, yet the local best
    // above is raised all the same. Otherwise every update is submitted, not only a new best.
    if (!runAssists_.keepsOffLeaderboards())
        HelperManager::getInstance()->submitScore(getLeaderboardName(chapter), value);
    postInteger(kNotifyUpdateScore, value);
}

// A negative `delta` lowers the score but not the best, which only rises.
void GameManager::increaseScore(std::int32_t chapter, std::int32_t delta) {
    score_ += delta;
    updateScore(chapter, score_);
}

std::int32_t GameManager::getBestScore(std::int32_t chapter) const {
    switch (chapter) {
        case 0:
            return store()->getIntegerForKey(kKeyBestCh0, 0);
        case 1:
            return store()->getIntegerForKey(kKeyBestCh1, 0);
        case 2:
            return store()->getIntegerForKey(kKeyBestCh2, 0);
        default:
            // An unknown chapter has a best of 0, and `updateBestScore` stores nothing for it.
            return 0;
    }
}

void GameManager::updateBestScore(std::int32_t chapter, std::int32_t value) {
    // Raised, never lowered: another instance may have stored a better one meanwhile.
    switch (chapter) {
        case 0:
            store()->raiseIntegerForKey(kKeyBestCh0, value);
            postInteger(kNotifyUpdateBestScore, value);  // only the infinite best is shown live
            break;
        case 1:
            store()->raiseIntegerForKey(kKeyBestCh1, value);
            break;
        case 2:
            store()->raiseIntegerForKey(kKeyBestCh2, value);
            break;
        default:
            break;
    }
}

std::int32_t GameManager::getCurChapter() const {
    // Basic mode has levels in chapter 1 only: any other stored chapter plays chapter 1.
    const std::int32_t chapter = store()->getIntegerForKey(kKeyChapter, kBasicChapter);
    return chapter == kBasicChapter ? chapter : kBasicChapter;
}

std::int32_t GameManager::getLastLevel(std::int32_t chapter) const {
    // Every chapter but 2 reads the level of chapter 1; 0 means no level has been stored yet.
    return store()->getIntegerForKey(chapter == 2 ? kKeyLevel2 : kKeyLevel1, 0);
}

void GameManager::updateProcess(std::int32_t chapter, std::int32_t level) {
    store()->setIntegerForKey(kKeyChapter, chapter);
    // The level reached only rises (an older instance, or a replay from level 1 after the
    // all-clear, never takes it back); only the reset lowers it.
    if (chapter == 1) {
        store()->raiseIntegerForKey(kKeyLevel1, level);
    } else if (chapter == 2) {
        store()->raiseIntegerForKey(kKeyLevel2, level);
    }
}

// Writes the zero with a plain set, because the raise used by `updateProcess` would keep the
// higher old level. Best scores are not touched.
void GameManager::resetProcess(std::int32_t chapter) {
    store()->setIntegerForKey(kKeyChapter, chapter);
    if (chapter == 1) {
        store()->setIntegerForKey(kKeyLevel1, 0);
    } else if (chapter == 2) {
        store()->setIntegerForKey(kKeyLevel2, 0);
    }
    // A fresh start teaches again, in both modes.
    for (const char* key : {kKeyHintDone1, kKeyHintDone0})
        if (store()->getBoolForKey(key, false)) store()->setBoolForKey(key, false);
}

bool GameManager::isHintDone(std::int32_t chapter) const {
    return store()->getBoolForKey(chapter == 0 ? kKeyHintDone0 : kKeyHintDone1, false);
}

void GameManager::setHintDone(std::int32_t chapter) {
    // Writes only on the first call, so repeated calls cost a read and no store write.
    if (!isHintDone(chapter))
        store()->setBoolForKey(chapter == 0 ? kKeyHintDone0 : kKeyHintDone1, true);
}

void GameManager::setGameMod(GAMEMODETYPE mode) {
    // Setting the current mode again returns early and leaves the stored last mode as it is.
    if (mode == gameMode_) return;
    gameMode_ = mode;
    setLastPlayMod(mode);
}

void GameManager::setLastPlayMod(GAMEMODETYPE mode) {
    store()->setIntegerForKey(kKeyLastPlay, static_cast<int>(mode));
}

GAMEMODETYPE GameManager::getLastPlayMod() const {
    return static_cast<GAMEMODETYPE>(store()->getIntegerForKey(kKeyLastPlay, GAMEMODE_BASIC));
}

void GameManager::resetContinueCount() { continueCount_ = 1; }

// Stops at 0: from 1, two calls give 0 and 0, never -1.
void GameManager::decreaseContinueCount() { continueCount_ = std::max(continueCount_ - 1, 0); }

void GameManager::setVibrate(bool on) { store()->setBoolForKey(kKeyEnableVibrate, on); }

bool GameManager::isVibrate() const { return store()->getBoolForKey(kKeyEnableVibrate, true); }

void GameManager::setBattery(bool on) {
    // Applies the new frame interval at once; the stored flag only remembers the choice.
    engine::Director::getInstance()->setAnimationInterval(getAnimationInterval(on));
    store()->setBoolForKey(kKeyEnableBattery, on);
}

bool GameManager::isBattery() const { return store()->getBoolForKey(kKeyEnableBattery, false); }

// Seconds per frame: 0.025 is 40 frames a second, against 60 normally.
float GameManager::getAnimationInterval(bool battery) { return battery ? 0.025f : 1.0f / 60.0f; }

// Builds the settings anew on each call. For each option an override in memory wins over the
// stored value; with neither, speed is at its maximum and the other options are off.
AssistSettings GameManager::getAssists() const {
    AssistSettings settings;
    for (const AssistSettings::Row& row : AssistSettings::rows()) {
        const auto index = static_cast<std::size_t>(row.option);
        if (assistOverrides_[index]) {
            settings.set(row.option, *assistOverrides_[index]);
        } else if (row.option == AssistSettings::Option::SPEED) {
            settings.set(row.option,
                         store()->getIntegerForKey(row.storeKey, AssistSettings::kSpeedMax));
        } else {
            settings.set(row.option, store()->getBoolForKey(row.storeKey, false) ? 1 : 0);
        }
    }
    return settings;
}

void GameManager::setAssist(AssistSettings::Option option, std::int32_t value) {
    AssistSettings settings;
    // Passes the value through `AssistSettings` and stores what `get` returns, so the store holds
    // the value as that class keeps it.
    settings.set(option, value);
    const auto index = static_cast<std::size_t>(option);
    // Drops the override, which would otherwise go on hiding the value stored below.
    assistOverrides_[index].reset();
    // Indexing by the option's number requires `rows()` to list its rows in the order of the
    // enumeration.
    const AssistSettings::Row& row = AssistSettings::rows()[index];
    if (option == AssistSettings::Option::SPEED) {
        store()->setIntegerForKey(row.storeKey, settings.get(option));
    } else {
        store()->setBoolForKey(row.storeKey, settings.get(option) != 0);
    }
}

// Sets a value in memory only: the store keeps the player's own choice, and the override lasts
// until `setAssist` is called for the same option or the process ends.
void GameManager::overrideAssist(AssistSettings::Option option, std::int32_t value) {
    AssistSettings settings;
    settings.set(option, value);
    assistOverrides_[static_cast<std::size_t>(option)] = settings.get(option);
}

// Chapter 0 has its own leaderboard; all other chapters share the basic one.
const char* GameManager::getLeaderboardName(std::int32_t chapter) {
    return chapter == 0 ? kLeaderboardInfinite : kLeaderboardBasic;
}
