#pragma once

// Every key the game keeps in the user-defaults store, with its type and default:
inline constexpr const char* kKeyEnableBgm = "ENABLE_BGM";          // bool, true (AudioManager)
inline constexpr const char* kKeyEnableSfx = "ENABLE_SFX";          // bool, true (AudioManager)
inline constexpr const char* kKeyEnableVibrate = "ENABLE_VIBRATE";  // bool, true
inline constexpr const char* kKeyEnableBattery = "ENABLE_BATTERY";  // bool, false
inline constexpr const char* kKeyLocale = "LOCALE";       // int, from the device (StringManager)
inline constexpr const char* kKeyChapter = "CHAPTER";     // int, 1
inline constexpr const char* kKeyLevel1 = "LEVEL_1";      // int, 0: last level cleared
inline constexpr const char* kKeyLevel2 = "LEVEL_2";      // int, 0
inline constexpr const char* kKeyBestCh0 = "BEST_CH_0";   // int, 0: infinite mode
inline constexpr const char* kKeyBestCh1 = "BEST_CH_1";   // int, 0: basic mode
inline constexpr const char* kKeyBestCh2 = "BEST_CH_2";   // int, 0
inline constexpr const char* kKeyLastPlay = "LAST_PLAY";  // int, 1: a GAMEMODETYPE
// The first-play hint is done once the mode's first landing is made (GameManager).
inline constexpr const char* kKeyHintDone0 = "HINT_DONE_0";  // bool, false: infinite mode
inline constexpr const char* kKeyHintDone1 = "HINT_DONE_1";  // bool, false: basic mode
// The assists (AssistSettings, GameManager), all off by default.
inline constexpr const char* kKeyAssistSpeed = "ASSIST_SPEED";  // int, 100: percent, 50..100
inline constexpr const char* kKeyAssistQuickRetry = "ASSIST_QUICK_RETRY";        // bool, false
inline constexpr const char* kKeyAssistCheckpoints = "ASSIST_CHECKPOINTS";       // bool, false
inline constexpr const char* kKeyAssistGuide = "ASSIST_GUIDE";                   // bool, false
inline constexpr const char* kKeyAssistOneSwitch = "ASSIST_ONE_SWITCH";          // bool, false
inline constexpr const char* kKeyAssistReducedMotion = "ASSIST_REDUCED_MOTION";  // bool, false
inline constexpr const char* kKeyAssistColourCues = "ASSIST_COLOUR_CUES";        // bool, false

// Online leaderboards: chapter 0 (infinite mode) and every other chapter.
inline constexpr const char* kLeaderboardInfinite = "leaderboard_infinite";
inline constexpr const char* kLeaderboardBasic = "leaderboard_basic";
