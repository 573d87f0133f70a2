// From exec to the first frame on screen: the game (a window, its first frame presented, as a
// player starts it) against a bare SDL window that creates an OpenGL context, clears and
// presents once. Both are started as processes, several times each, taking turns; each one
// writes a mark on stderr right after its first swap, and the time from the spawn to the mark
// is what counts. Warm: the driver's shader cache and the game's data directory (where it keeps
// its settings and its linked GL programs) are the benchmark's own, filled by a run that is not
// counted. Cold: both are empty at every run, as on a first start. Each start waits a little
// after the one before it has ended, for the X server to finish taking that one down. Prints the
// median and the fastest run of each and the game's median over the bare window's; then the
// peak resident memory of each (the game at its title, after its entry animation). Needs a
// display (xvfb-run works).
//
//   bench_first_frame [--runs N] [--program PATH]
//
// --program times another build of the game (an older one, to compare). The bare window is
// this program itself, started again with --bare.
#include <SDL.h>
#include <SDL_opengl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// The game's line when its first frame is on screen, and the variable that asks for it.
constexpr const char* kMarkVariable = "LATTICE_LEAP_MARK_FIRST_FRAME";
constexpr const char* kMark = "first frame presented";
constexpr int kWindowWidth = 640;  // pixels, both windows
constexpr int kWindowHeight = 960;
constexpr int kMarkTimeoutMs = 30000;  // a run that never presents counts as failed
/// After a start has ended, the X server still takes its window and buffers down for a while;
/// the next start waits this long, so that it does not pay for the one before it.
constexpr int kSettleMs = 150;
/// Starts of each whose peak memory is taken, and how long the game stays at its title then
/// (its entry animation and a little more), in seconds.
constexpr int kMemoryRuns = 5;
constexpr const char* kTitleSeconds = "3.5";

/// The bare window: clear, present, say so, close.
int bareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) return 1;
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    std::fprintf(stderr, "bare: %s\n", kMark);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

std::string makeTempDir(const char* stem) {
    std::string dir = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    if (!::mkdtemp(dir.data())) return {};
    return dir;
}

/// One start: the milliseconds from the spawn to the mark (none when it never came), and
/// every other line the process wrote on stderr.
struct Start {
    std::optional<double> ms;
    std::vector<std::string> otherLines;
    long peakKb = 0;  // the process's peak resident set
};

Start timeStart(const std::vector<std::string>& args, const std::string& shaderCache) {
    Start result;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "MESA_SHADER_CACHE_DIR=", 22) != 0) env.emplace_back(*e);
    env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache);
    env.push_back(std::string(kMarkVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = args;
    std::vector<char*> argv;
    for (std::string& a : argCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return result;
    }

    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const int waited = result.ms ? -1 : kMarkTimeoutMs;
        if (::poll(&p, 1, waited) <= 0) break;  // no mark in time
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the process closed its stderr (it ended)
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!result.ms && line.ends_with(kMark))
                result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            else
                result.otherLines.push_back(line);
        }
    }
    if (!result.ms) ::kill(pid, SIGKILL);
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    result.peakKb = usage.ru_maxrss;
    ::usleep(kSettleMs * 1000);
    return result;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

struct Series {
    std::vector<double> ms;
    int failed = 0;
    std::set<std::string> said;  // what the process wrote besides its mark, each line once
    void add(const Start& s) {
        if (s.ms)
            ms.push_back(*s.ms);
        else
            ++failed;
        said.insert(s.otherLines.begin(), s.otherLines.end());
    }
};

void print(const char* name, const Series& s) {
    std::printf("  %-28s median %7.1f ms, fastest %7.1f ms over %zu runs", name, median(s.ms),
                s.ms.empty() ? 0.0 : *std::min_element(s.ms.begin(), s.ms.end()), s.ms.size());
    if (s.failed) std::printf(", %d without a first frame", s.failed);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::string program = LL_GAME_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--bare")) return bareWindow();
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::clamp(std::atoi(argv[++i]), 1, 1000);
        } else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
            program = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_first_frame [--runs N] [--program PATH]\n");
            return 2;
        }
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string data = makeTempDir("ll-bench-data");
    const std::string warmCache = makeTempDir("ll-bench-shaders");
    if (data.empty() || warmCache.empty()) return 1;
    const std::string size = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight);
    const auto game = [&](const std::string& dataDir) {
        return std::vector<std::string>{program, "--frames",   "1",    "--window",
                                        size,    "--data-dir", dataDir};
    };
    const std::vector<std::string> bare = {self, "--bare"};

    const char* audio = std::getenv("SDL_AUDIODRIVER");
    std::printf("exec to first frame presented, %d runs each, %s window (audio driver: %s)\n", runs,
                size.c_str(), audio ? audio : "SDL's choice");
    std::printf("the game: %s\n", program.c_str());

    // Cold: every run compiles its shaders from nothing, on a first start.
    Series coldGame;
    Series coldBare;
    for (int i = 0; i < runs; ++i) {
        const std::string cache = makeTempDir("ll-bench-cold");
        const std::string firstStart = makeTempDir("ll-bench-first-start");
        if (cache.empty() || firstStart.empty()) return 1;
        coldBare.add(timeStart(bare, cache));
        coldGame.add(timeStart(game(firstStart), cache));
        std::error_code ec;
        std::filesystem::remove_all(cache, ec);
        std::filesystem::remove_all(firstStart, ec);
    }
    // Warm: one run of each fills the caches first and is not counted.
    timeStart(bare, warmCache);
    timeStart(game(data), warmCache);
    Series warmGame;
    Series warmBare;
    for (int i = 0; i < runs; ++i) {
        warmBare.add(timeStart(bare, warmCache));
        warmGame.add(timeStart(game(data), warmCache));
    }

    // Peak memory: the bare window against the game at its title, once its entry is over.
    std::vector<double> bareKb;
    std::vector<double> titleKb;
    for (int i = 0; i < std::min(runs, kMemoryRuns); ++i) {
        bareKb.push_back(static_cast<double>(timeStart(bare, warmCache).peakKb));
        std::vector<std::string> title = game(data);
        title[2] = kTitleSeconds;
        title[1] = "--seconds";
        titleKb.push_back(static_cast<double>(timeStart(title, warmCache).peakKb));
    }

    std::printf("cold shader cache\n");
    print("bare SDL window", coldBare);
    print("the game", coldGame);
    std::printf("  difference %.1f ms (goal: at most 60)\n",
                median(coldGame.ms) - median(coldBare.ms));
    std::printf("warm shader cache\n");
    print("bare SDL window", warmBare);
    print("the game", warmGame);
    const double difference = median(warmGame.ms) - median(warmBare.ms);
    std::printf("  difference %.1f ms (goal: at most 30)\n", difference);
    std::printf("peak resident memory (median of %zu runs each, warm caches)\n", titleKb.size());
    std::printf("  %-28s %7.1f MB\n", "bare SDL window", median(bareKb) / 1024.0);
    std::printf("  %-28s %7.1f MB (%s s at the title)\n", "the game", median(titleKb) / 1024.0,
                kTitleSeconds);
    std::printf("  difference %.1f MB (goal: at most 40)\n",
                (median(titleKb) - median(bareKb)) / 1024.0);
    for (const std::string& line : warmGame.said)
        std::printf("  the game said: %s\n", line.c_str());

    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::remove_all(warmCache, ec);
    return coldGame.failed + warmGame.failed + coldBare.failed + warmBare.failed > 0 ? 1 : 0;
}
