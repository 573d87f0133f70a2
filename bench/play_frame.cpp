// What a frame of play costs the whole process against the least any redraw costs: the game's
// infinite autoplay in a 640 x 960 window (`lattice-leap --autoplay infinite --stats`) against
// a program that draws one full-window blended textured quad a frame at the same 60 frames a
// second (this program itself, started again with --quad). Both run as processes under the
// one X server, taking turns, each twice: a short run and a long one; the CPU time of the whole
// process (every thread, the GL driver's included; from wait4) that the long run took beyond
// the short one, over the frames it presented beyond it, is the CPU a presented frame, with
// the start-up left out. Prints both, their ratio, and the game's frame counter and pixel lines
// of its last long run. Needs a display (xvfb-run works).
//
//   bench_play_frame [--rounds N] [--seconds S] [--program PATH]
//
// --seconds is the long run's length (the short one is a quarter of it); --program times
// another build of the game.
#include <SDL.h>
#include <SDL_opengl.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;  // pixels, both windows
constexpr int kHeight = 960;
constexpr double kInterval = 1.0 / 60.0;  // seconds a frame, the game's without battery saving
/// After a run has ended, the X server still takes its window down for a while.
constexpr int kSettleMs = 300;

/// The floor: one full-window quad of a 640 x 960 picture, blended over the clear colour,
/// linearly filtered, every frame; paced as the game paces itself (sleeping until the next
/// frame is due). Prints "quad: N frames presented".
int quadWindow(double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("one quad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) return 1;
    SDL_GL_SetSwapInterval(0);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
            p[2] = 160;
            p[3] = 200;  // not opaque: the quad is blended for real
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat corners[] = {-1.f, -1.f, 1.f, -1.f, 1.f, 1.f, -1.f, 1.f};
    const GLfloat texCoords[] = {0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);

    long frames = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    bool open = true;
    while (open && std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        // The picture moves a little each frame, as a frame of play does.
        const float shade = 0.5f + 0.5f * static_cast<float>(frames % 60) / 60.f;
        glClearColor(0.2f, 0.1f, 0.3f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(shade, shade, shade, 1.f);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        SDL_GL_SwapWindow(w);
        ++frames;
        next +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kInterval));
        std::this_thread::sleep_until(next);
    }
    std::printf("quad: %ld frames presented\n", frames);
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

/// One run of a process: what it printed on stdout, its CPU seconds and peak RSS.
struct Run {
    bool ok = false;
    std::string out;
    double cpuSeconds = 0.0;
    long peakKb = 0;
};

Run runProcess(const std::vector<std::string>& args) {
    Run r;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return r;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        r.out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    r.peakKb = usage.ru_maxrss;
    ::usleep(kSettleMs * 1000);
    return r;
}

/// The line of `out` that starts with `prefix`, without its end of line (empty when none).
std::string lineStarting(const std::string& out, const std::string& prefix) {
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t eol = std::min(out.find('\n', at), out.size());
        if (out.compare(at, prefix.size(), prefix) == 0) return out.substr(at, eol - at);
        at = eol + 1;
    }
    return {};
}

/// The presented frames a run reports ("quad: N frames presented" or the game's
/// "frames: N stepped, P presented, ..."); for a build of the game that does not count them,
/// 60 a second of `seconds` (so at most as many as it presented: its figure is the lower).
std::optional<long> presentedOf(const std::string& out, double seconds) {
    long n = 0;
    long p = 0;
    if (const std::string q = lineStarting(out, "quad: "); !q.empty()) {
        if (std::sscanf(q.c_str(), "quad: %ld", &n) == 1) return n;
    }
    if (const std::string f = lineStarting(out, "frames: "); !f.empty()) {
        if (std::sscanf(f.c_str(), "frames: %ld stepped, %ld presented", &n, &p) == 2) return p;
    }
    if (!lineStarting(out, "autoplay: ").empty()) return static_cast<long>(seconds / kInterval);
    return std::nullopt;
}

/// CPU milliseconds a presented frame, from the long run beyond the short one.
struct Side {
    std::vector<double> msPerFrame;
    int failed = 0;
    void add(const Run& shortRun, double shortSeconds, const Run& longRun, double longSeconds) {
        const std::optional<long> a = presentedOf(shortRun.out, shortSeconds);
        const std::optional<long> b = presentedOf(longRun.out, longSeconds);
        if (!shortRun.ok || !longRun.ok || !a || !b || *b <= *a) {
            ++failed;
            return;
        }
        msPerFrame.push_back((longRun.cpuSeconds - shortRun.cpuSeconds) * 1e3 /
                             static_cast<double>(*b - *a));
    }
    [[nodiscard]] double median() const {
        if (msPerFrame.empty()) return 0.0;
        std::vector<double> v = msPerFrame;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
};

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 2;
    double longSeconds = 20.0;
    std::string program = LL_GAME_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quad") && i + 1 < argc)
            return quadWindow(std::atof(argv[i + 1]));
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::clamp(std::atoi(argv[++i]), 1, 100);
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            longSeconds = std::clamp(std::atof(argv[++i]), 4.0, 3600.0);
        } else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
            program = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: bench_play_frame [--rounds N] [--seconds S] [--program PATH]\n");
            return 2;
        }
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::string data = (std::filesystem::temp_directory_path() / "ll-bench-play-XXXXXX").string();
    if (!::mkdtemp(data.data())) return 1;
    const double shortSeconds = longSeconds / 4.0;
    // An older build has no frame counter.
    const bool counts = runProcess({program, "--help"}).out.find("--stats") != std::string::npos;
    const auto game = [&](double s) {
        std::vector<std::string> args{program,    "--autoplay", "infinite", "--seed",
                                      "1",        "--window",   "640x960",  "--seconds",
                                      seconds(s), "--data-dir", data};
        if (counts) args.emplace_back("--stats");
        return args;
    };
    const auto quad = [&](double s) {
        return std::vector<std::string>{self, "--quad", seconds(s)};
    };

    std::printf(
        "CPU a presented frame (whole process, start-up left out: a %s s run beyond a %s s "
        "one), %d rounds, %d x %d windows\n",
        seconds(longSeconds).c_str(), seconds(shortSeconds).c_str(), rounds, kWidth, kHeight);
    std::printf("the game: %s\n", program.c_str());
    Side quadSide;
    Side gameSide;
    Run lastGame;
    // A first start fills the game's caches (its linked programs) and is not counted.
    runProcess(game(1.0));
    for (int r = 0; r < rounds; ++r) {
        const Run qs = runProcess(quad(shortSeconds));
        const Run gs = runProcess(game(shortSeconds));
        const Run ql = runProcess(quad(longSeconds));
        const Run gl = runProcess(game(longSeconds));
        quadSide.add(qs, shortSeconds, ql, longSeconds);
        gameSide.add(gs, shortSeconds, gl, longSeconds);
        lastGame = gl;
    }
    const auto print = [](const char* name, const Side& s) {
        std::printf("  %-44s median %6.2f ms (", name, s.median());
        for (std::size_t i = 0; i < s.msPerFrame.size(); ++i)
            std::printf("%s%.2f", i ? ", " : "", s.msPerFrame[i]);
        std::printf(")%s\n", s.failed ? ", some runs failed" : "");
    };
    print("one full-window blended textured quad", quadSide);
    print("the game's infinite autoplay", gameSide);
    if (quadSide.median() > 0.0)
        std::printf("  ratio %.2f (goal: at most 1.0)\n", gameSide.median() / quadSide.median());
    std::printf("  the game's last %s s run: %s\n", seconds(longSeconds).c_str(),
                lineStarting(lastGame.out, "frames: ").c_str());
    std::printf(
        "  %*s %s\n",
        static_cast<int>(std::strlen("the game's last  s run:") + seconds(longSeconds).size()), "",
        lineStarting(lastGame.out, "pixels: ").c_str());
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return quadSide.failed + gameSide.failed > 0 ? 1 : 0;
}
