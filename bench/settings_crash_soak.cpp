// The settings store under kill -9: a child writes settings in bursts and is killed at a
// random moment, again and again. After every kill the file must pass SQLite's integrity
// check, every key must hold the value of the last burst the child finished or of the one it
// was in, and the burst counter must never go back. Prints its figures; exit status 1 on any
// loss.
//
//   bench_settings_crash_soak [ROUNDS] [DIRECTORY]   (default 200 rounds, a fresh temporary
//                                                     directory)

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/user_defaults.h"

namespace {

constexpr int kKeysPerBurst = 16;
constexpr int kMaxRunMicros = 30000;  // microseconds a child runs at most before its kill

std::string keyName(int i) { return "SOAK_" + std::to_string(i); }

/// Writes bursts from the stored counter on; after each finished burst reports its number.
[[noreturn]] void writeBursts(const std::string& dir, int report) {
    auto store = engine::UserDefaults::open(dir);
    for (int burst = store->getIntegerForKey("SOAK_COUNTER", 0) + 1;; ++burst) {
        for (int k = 0; k < kKeysPerBurst; ++k) {
            const bool ok = k % 2 == 0 ? store->setIntegerForKey(keyName(k), burst)
                                       : store->setStringForKey(keyName(k), std::to_string(burst));
            if (!ok) ::_exit(3);
        }
        if (!store->setIntegerForKey("SOAK_COUNTER", burst)) ::_exit(3);
        if (::write(report, &burst, sizeof burst) != static_cast<ssize_t>(sizeof burst)) ::_exit(4);
    }
}

bool integrityHolds(const std::string& file) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::string dir;
    if (argc > 2) {
        dir = argv[2];
    } else {
        char pattern[] = "/tmp/ll-soak-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = pattern;
    }
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> runFor(0, kMaxRunMicros);
    int lastCounter = 0;
    long long bursts = 0;
    int faults = 0;
    int killedMidBurst = 0;
    const auto start = std::chrono::steady_clock::now();

    for (int round = 1; round <= rounds; ++round) {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        const pid_t pid = ::fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            ::close(fds[0]);
            writeBursts(dir, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(runFor(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int finished = lastCounter;
        for (int b = 0; ::read(fds[0], &b, sizeof b) == static_cast<ssize_t>(sizeof b);)
            finished = b;
        ::close(fds[0]);
        if (!WIFSIGNALED(status)) {
            std::printf("round %d: the writer ended by itself (status %d)\n", round, status);
            ++faults;
        }

        const std::string file = dir + "/" + engine::UserDefaults::kFileName;
        if (!integrityHolds(file)) {
            std::printf("round %d: the integrity check failed\n", round);
            ++faults;
        }
        auto store = engine::UserDefaults::open(dir);
        const int counter = store->getIntegerForKey("SOAK_COUNTER", 0);
        if (counter < finished || counter < lastCounter || counter > finished + 1) {
            std::printf("round %d: counter %d, last finished burst %d, before the round %d\n",
                        round, counter, finished, lastCounter);
            ++faults;
        }
        bool midBurst = false;
        for (int k = 0; k < kKeysPerBurst; ++k) {
            const int value = k % 2 == 0
                                  ? store->getIntegerForKey(keyName(k), -1)
                                  : std::atoi(store->getStringForKey(keyName(k), "-1").c_str());
            const bool fresh = finished == 0 && value == -1;
            if (!fresh && value != counter && value != counter + 1) {
                std::printf("round %d: %s is %d, neither the old %d nor the new %d\n", round,
                            keyName(k).c_str(), value, counter, counter + 1);
                ++faults;
            }
            midBurst = midBurst || value == counter + 1;
        }
        killedMidBurst += midBurst ? 1 : 0;
        bursts += counter - lastCounter;
        lastCounter = std::max(lastCounter, counter);
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%d kills, %lld bursts of %d sets committed, %d kills inside a burst, %d faults, "
        "%.1f s (%s)\n",
        rounds, bursts, kKeysPerBurst + 1, killedMidBurst, faults, seconds, dir.c_str());
    if (argc <= 2) std::filesystem::remove_all(dir);
    return faults == 0 ? 0 : 1;
}
