#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "platform/desktop/overlay_nodes.h"
#include "platform/plugins/game_services_plugin.h"

struct sqlite3;

namespace desktop {

/// The leaderboards, achievements and saved games of the local player, kept in one SQLite
/// file ("leaderboards.sqlite") in the data directory.
///
/// Tables (every value goes in through bound parameters):
///   best_scores(leaderboard, player, score, achieved_at)  one row per leaderboard and player
///   score_history(id, leaderboard, player, score, submitted_at)  the last `kHistoryLimit`
///                                                  submissions per leaderboard and player
///   achievements(name, steps, unlocked)
///   saved_games(key, data, saved_at)
/// A damaged file (SQLite finds it corrupt or not a database, its check fails, a directory
/// stands in its place, its tables are laid out otherwise, it holds only another program's
/// tables) is put aside as "leaderboards.sqlite.broken-<UTC time>" and a new one is made; the
/// store never adds its tables to a file that is not its own. A sound file that cannot be
/// written (a full disk, a read-only file or directory, another process's lock) is kept as it
/// is: the store runs on a copy in memory of what it could read (else empty) and makes every
/// change again in the file once the file takes writes, trying at most once per
/// `kRetryInterval` and once more, waiting up to `kCloseWait` for a lock, when it closes. No
/// call waits on another process's lock. Each case says so in one line on stderr.
class LeaderboardStore {
  public:
    static constexpr const char* kFileName = "leaderboards.sqlite";
    static constexpr int kHistoryLimit = 20;
    static constexpr int kRetryInterval = 1000;  // milliseconds
    static constexpr int kCloseWait = 2000;      // milliseconds

    /// Opens (or creates) the store in `directory`.
    explicit LeaderboardStore(const std::string& directory);
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    /// Records a submission; returns whether it is the player's new best on that board.
    bool submitScore(const std::string& leaderboard, const std::string& player, long score);
    [[nodiscard]] std::optional<long> bestScore(const std::string& leaderboard,
                                                const std::string& player) const;
    /// Best scores of the board, highest first (earlier achieved first among equals).
    [[nodiscard]] std::vector<plugins::LeaderboardEntry> topScores(const std::string& leaderboard,
                                                                   int limit) const;
    /// The player's submissions to the board, oldest first.
    [[nodiscard]] std::vector<long> history(const std::string& leaderboard,
                                            const std::string& player) const;
    /// Every board that holds a score, by name.
    [[nodiscard]] std::vector<std::string> leaderboards() const;

    struct Achievement {
        std::string name;
        double steps = 0.0;
        bool unlocked = false;
    };
    /// Returns whether it was locked before.
    bool unlockAchievement(const std::string& name);
    /// Adds steps; returns the new count.
    double incrementAchievement(const std::string& name, double increment);
    /// Raises the steps to at least `steps`; returns the new count.
    double setAchievementSteps(const std::string& name, double steps);
    [[nodiscard]] std::vector<Achievement> achievements() const;

    void saveGame(const std::string& key, const std::string& data);
    [[nodiscard]] std::optional<std::string> loadGame(const std::string& key) const;

    /// Makes the changes the file refused, now (without waiting for a lock); true when none
    /// is left.
    bool flushPending();
    [[nodiscard]] std::size_t pendingCount() const { return pending_.size(); }

    /// False while the store runs in memory (no file, or a file that cannot be written now).
    [[nodiscard]] bool isPersistent() const { return persistent_; }
    [[nodiscard]] const std::string& getFilePath() const { return path_; }

  private:
    /// A change made on `db_`: SQLITE_OK, or the code that stopped it (rolled back).
    using Change = std::function<int(sqlite3* db)>;
    enum class Verdict { Usable, Damaged, Unwritable };

    Verdict openFile(const std::string& path, std::string& whyNot);
    Verdict createSchema(std::string& whyNot);
    /// Runs on a copy in memory of `live` (closed after), else of the file read-only, else on
    /// an empty store.
    void openCopy(sqlite3* live);
    /// Makes `change`; a refusal of the file moves the store to a copy, where the change is
    /// made and kept for the file.
    void apply(const Change& change, const char* what);
    bool retry(bool now);
    void close();
    void reportError(const char* what) const;
    static int onBusy(void* self, int count);

    sqlite3* db_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    bool patient_ = false;
    long long nextRetry_ = 0;  // milliseconds on the steady clock
    std::vector<Change> pending_;
    mutable bool reported_ = false;
};

/// The game services on the desktop: the local player (named after the login, or "Player") is
/// signed out at launch and signed in by `signIn`; scores, achievements and saved games go to
/// a `LeaderboardStore` in the engine's writable directory, opened by `initialize` (or at the
/// first use). Showing a leaderboard or the achievements puts a list on top of the running
/// scene, closed by a tap or the back key.
class GameServicesSubstitute : public plugins::GameServicesPlugin {
  public:
    /// Lines per leaderboard in the lists.
    static constexpr int kTopCount = 10;

    /// `player` empty: `localPlayerName`. `directory` empty: the engine's writable path.
    explicit GameServicesSubstitute(std::string player = {}, std::string directory = {});
    ~GameServicesSubstitute() override;
    GameServicesSubstitute(const GameServicesSubstitute&) = delete;
    GameServicesSubstitute& operator=(const GameServicesSubstitute&) = delete;

    /// $USER, else $LOGNAME, else "Player".
    static std::string localPlayerName();

    /// Boards listed even before they hold a score: (name, title) in order. By default the
    /// game's two, "leaderboard_basic" (Basic) and "leaderboard_infinite" (Infinite).
    void setLeaderboards(std::vector<std::pair<std::string, std::string>> boards);

    void initialize() override;
    void setListener(plugins::GameServicesListener* listener) override { listener_ = listener; }
    bool isSignedIn() override { return signedIn_; }
    void signIn() override;
    /// Not part of the plug-in's interface: back to signed out (tests, a menu).
    void signOut();
    void showLeaderboards() override;
    void showLeaderboard(const std::string& leaderboard) override;
    /// Dropped while signed out.
    void submitScore(const std::string& leaderboard, long score) override;
    void showAchievements() override;
    void unlockAchievement(const std::string& achievement) override;
    void incrementAchievement(const std::string& achievement, double increment) override;
    void setAchievementSteps(const std::string& achievement, double steps) override;
    void saveGameData(const std::string& key, const std::string& data) override;
    void loadGameData(const std::string& key) override;

    [[nodiscard]] const std::string& getPlayerName() const { return player_; }
    /// The store (opened on first use).
    LeaderboardStore& store();
    /// The list on screen, or none.
    [[nodiscard]] ListOverlay* getOverlay() const;
    /// The lines a list of these boards shows.
    [[nodiscard]] std::vector<ListOverlay::Line> leaderboardLines(
        const std::vector<std::string>& boards, int top);

  private:
    std::string titleOf(const std::string& leaderboard) const;
    void showList(const std::string& title, const std::vector<ListOverlay::Line>& lines);
    void dismissOverlay();

    plugins::GameServicesListener* listener_ = nullptr;
    std::string player_;
    std::string directory_;
    bool signedIn_ = false;
    std::vector<std::pair<std::string, std::string>> boards_;
    std::unique_ptr<LeaderboardStore> store_;
    engine::RefPtr<ListOverlay> overlay_;
};

}  // namespace desktop
