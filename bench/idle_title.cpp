// What the title screen costs once its entry animation is over, in the game's own window
// loop (runSdlApplication, as the program runs it), against a bare SDL window that only
// clears and presents at the same rate: CPU time of the whole process (every thread, the
// GL driver's included) per second of real time, and per frame. The title draws nothing new
// when nothing moves, so the goal is well under the bare window, which draws every frame.
// Needs a display (xvfb-run works).
//
//   bench_idle_title [--seconds S]
#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/user_defaults.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/sdl_runner.h"
#include "game/shell/app_delegate.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The title's entry animation, and a little more, in seconds on the run's clock.
constexpr double kSettleSeconds = 3.5;
constexpr double kInterval = 1.0 / 60.0;  // seconds a frame, the game's without battery saving

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Span {
    double wall = 0.0;  // seconds
    double cpu = 0.0;
    long frames = 0;
    [[nodiscard]] double cpuPerSecondMs() const { return wall > 0.0 ? cpu / wall * 1e3 : 0.0; }
    [[nodiscard]] double cpuPerFrameMs() const { return frames > 0 ? cpu / frames * 1e3 : 0.0; }
};

/// A bare window of the same size: clear, present, sleep until the next frame is due.
Span bareWindow(double seconds) {
    Span s;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return s;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     640, 960, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (c) {
        SDL_GL_SetSwapInterval(0);
        const Clock::time_point start = Clock::now();
        const double cpu0 = cpuSeconds();
        Clock::time_point next = start;
        while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(w);
            ++s.frames;
            next += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(kInterval));
            std::this_thread::sleep_until(next);
        }
        s.cpu = cpuSeconds() - cpu0;
        s.wall = std::chrono::duration<double>(Clock::now() - start).count();
        SDL_GL_DeleteContext(c);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return s;
}

/// Notes the time and the process's CPU at each frame once the title has settled.
class Probe : public engine::Node {
  public:
    Span* span = nullptr;
    void update(float) override {
        if (engine::sdlRunClock() < kSettleSeconds) return;
        const double cpu = cpuSeconds();
        const Clock::time_point now = Clock::now();
        if (span->frames == 0) {
            cpu0_ = cpu;
            wall0_ = now;
        }
        ++span->frames;
        span->cpu = cpu - cpu0_;
        span->wall = std::chrono::duration<double>(now - wall0_).count();
    }

  private:
    double cpu0_ = 0.0;
    Clock::time_point wall0_;
};

/// The game as it starts, with the probe in its running scene.
class ProbedGame : public AppDelegate {
  public:
    Span span;
    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return false;
        auto* probe = engine::makeAutoreleased<Probe>();
        probe->span = &span;
        scene->addChild(probe);
        probe->scheduleUpdate();
        return true;
    }
};

void print(const char* name, const Span& s) {
    std::printf("%-40s %7.2f ms of CPU a second, %6.3f ms a frame (%ld frames in %.1f s)\n", name,
                s.cpuPerSecondMs(), s.cpuPerFrameMs(), s.frames, s.wall);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5.0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::clamp(std::atof(argv[++i]), 0.5, 600.0);
        } else {
            std::fprintf(stderr, "usage: bench_idle_title [--seconds S]\n");
            return 2;
        }
    }
    AppDelegate::configureEngine();
    std::string store = (std::filesystem::temp_directory_path() / "ll-bench-XXXXXX").string();
    if (!::mkdtemp(store.data())) return 1;
    engine::UserDefaults::setDataDirectory(store);
    engine::FileUtils::getInstance()->setResourceRoot(LL_SOURCE_DIR);
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    std::printf(
        "idle title against a bare window, %.0f frames a second, %.1f s each (audio "
        "driver: %s)\n",
        1.0 / kInterval, seconds, audio ? audio : "SDL's choice");

    const Span bare = bareWindow(seconds);
    print("bare SDL window, clearing and presenting", bare);

    int status = 0;
    {
        ProbedGame game;
        engine::SdlRunOptions run;
        run.windowWidth = 640;
        run.windowHeight = 960;
        run.maxSeconds = kSettleSeconds + seconds;
        status = engine::runSdlApplication(game, run);
        print("title screen after its entry", game.span);
        if (bare.cpuPerSecondMs() > 0.0)
            std::printf("ratio %.2f (goal: at most 0.5)\n",
                        game.span.cpuPerSecondMs() / bare.cpuPerSecondMs());
    }
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return status;
}
