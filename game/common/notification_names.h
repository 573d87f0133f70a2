#pragma once

// Every notification the game posts or observes, by its name on the notification centre. The
// main scene observes all of them but kNotifyRemoveBackground; a payload, where there is one,
// is a boxed integer. The names are the wire names and stay as they are, including the two
// with a transposed "PROCSESS".

// ----- removal of a screen, posted when its hide animation ends -----
inline constexpr const char* kNotifyRemoveBackground = "REMOVE_BACKGROUND";  // nobody observes it
inline constexpr const char* kNotifyRemoveMessageBox = "REMOVE_MESSAGEBOX";
inline constexpr const char* kNotifyRemovePlay = "REMOVE_PLAY";
inline constexpr const char* kNotifyRemoveHud = "REMOVE_HUD";
inline constexpr const char* kNotifyRemoveOption = "REMOVE_OPTION";
inline constexpr const char* kNotifyRemoveMainMenu = "REMOVE_MAINMENU";
inline constexpr const char* kNotifyRemoveGameOver = "REMOVE_GAMEOVER";
inline constexpr const char* kNotifyRemoveAllClear = "REMOVE_ALLCLEAR";
inline constexpr const char* kNotifyRemoveProcess = "REMOVE_PROCESS";

// ----- showing and hiding the modal screens -----
inline constexpr const char* kNotifyShowProcess = "SHOW_PROCSESS";
inline constexpr const char* kNotifyCloseProcess = "CLOSE_PROCSESS";
inline constexpr const char* kNotifyShowOption = "SHOW_OPTION";
inline constexpr const char* kNotifyHideOption = "HIDE_OPTION";
inline constexpr const char* kNotifyShowGameOver = "SHOW_GAMEOVER";
inline constexpr const char* kNotifyHideGameOver = "HIDE_GAMEOVER";
inline constexpr const char* kNotifyShowAllClear = "SHOW_ALLCLEAR";
inline constexpr const char* kNotifyHideAllClear = "HIDE_ALLCLEAR";

// ----- the run -----
inline constexpr const char* kNotifyUpdateScore = "UPDATE_SCORE";          // int: the score
inline constexpr const char* kNotifyUpdateBestScore = "UPDATE_BESTSCORE";  // int: the new best
inline constexpr const char* kNotifyDeadLevel = "DEAD_LEVEL";
inline constexpr const char* kNotifyUpdateLevel = "UPDATE_LEVEL";  // int: the level reached
inline constexpr const char* kNotifyLevelUpDone = "LEVELUP_DONE";
inline constexpr const char* kNotifyStartGame = "START_GAME";
inline constexpr const char* kNotifyExitGame = "EXIT_GAME";
inline constexpr const char* kNotifyExitProcess = "EXIT_PROCESS";
inline constexpr const char* kNotifyContinueGame = "CONTINUE_GAME";
inline constexpr const char* kNotifyRestartGame = "RESTART_GAME";
inline constexpr const char* kNotifyUpdateBackground = "UPDATE_BACKGROUND";

// ----- the options screen's requests -----
inline constexpr const char* kNotifyExitConfirm = "EXIT_CONFIRM";
inline constexpr const char* kNotifyResetConfirm = "RESET_CONFIRM";
