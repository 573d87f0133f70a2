// The game's window under a real window manager (Openbox), on an X server of the test's own
// (Xvfb), as a player's desktop has it: full screen through the manager and F11, minimising,
// the focus moving to another window, and the window's close button. The keys are pressed
// through the X server's test extension, as a keyboard would.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/program/program_fixture.h"

// Xlib after the test framework: its macros (None, Bool, Status) name things there too.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#undef None
#undef Bool
#undef Status

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// How long anything the tests wait for may take (the sanitizer build on a busy machine is
/// slow; nothing here is timed, only bounded).
constexpr auto kPatience = 30s;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

/// Whether `program` can be found in PATH.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

/// Starts `argv` with DISPLAY set to `display` (when not empty), its output thrown away but
/// for `fd`, which the child keeps open; returns the process id.
pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1,
            const std::string& configHome = "") {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd) ::close(fd);
        if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
        if (!configHome.empty()) ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

/// Ignores the errors of asking about windows that are gone.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

class WindowManagerTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (!onPath("Xvfb") || !onPath("openbox")) {
            if (std::getenv("LL_REQUIRE_GL")) FAIL() << "Xvfb or openbox is missing";
            GTEST_SKIP() << "Xvfb or openbox is missing (tools/install-deps.sh installs them)";
        }
        startServer();
        if (HasFatalFailure()) return;
        startWindowManager();
    }
    void TearDown() override {
        if (game_ > 0) stop(game_);
        if (x_) XCloseDisplay(x_);
        stop(wm_);
        stop(server_);
    }

    void startServer() {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                         "-nolisten", "tcp", "-noreset"},
                        "", fds[1]);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
        x_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(x_, nullptr) << display_;
        XSetErrorHandler(ignoreXError);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(x_, &event, &error, &major, &minor));
    }

    void startWindowManager() {
        const std::string config = dataDir() + "-config";
        std::filesystem::create_directories(config);
        wm_ = spawn({"openbox", "--sm-disable"}, display_, -1, config);
        const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
        ASSERT_TRUE(eventually([&] { return windowProperty(root(), check) != 0; }))
            << "openbox did not come up";
    }

    [[nodiscard]] ::Window root() const { return DefaultRootWindow(x_); }
    Atom atom(const char* name) const { return XInternAtom(x_, name, False); }

    /// The first value of a property of 32-bit items, or 0.
    unsigned long windowProperty(::Window w, Atom name, Atom type = AnyPropertyType) const {
        std::vector<unsigned long> values = properties(w, name, type);
        return values.empty() ? 0 : values.front();
    }
    std::vector<unsigned long> properties(::Window w, Atom name,
                                          Atom type = AnyPropertyType) const {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        if (XGetWindowProperty(x_, w, name, 0, 1024, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            out.assign(items, items + count);
        }
        if (data) XFree(data);
        return out;
    }

    /// Polls `done` until it holds or patience runs out.
    template <typename F>
    bool eventually(F done, std::chrono::seconds patience = kPatience) {
        const auto until = Clock::now() + patience;
        while (Clock::now() < until) {
            XSync(x_, False);
            if (done()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return done();
    }

    // ----- the game -----

    void startGame(std::vector<std::string> args) {
        args.insert(args.end(), {"--trace", "--lang", "en", "--data-dir", dataDir()});
        std::filesystem::create_directories(dataDir());
        game_ = start(args, {"DISPLAY=" + display_, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                             "LATTICE_LEAP_AD_SECONDS"});
        ASSERT_TRUE(eventually([&] { return findWindow() != 0; })) << "no window appeared";
        window_ = findWindow();
    }
    /// The game's window, as the window manager lists it.
    ::Window findWindow() const {
        for (unsigned long w : properties(root(), atom("_NET_CLIENT_LIST"), XA_WINDOW))
            if (windowProperty(w, atom("_NET_WM_PID"), XA_CARDINAL) ==
                static_cast<unsigned long>(game_))
                return w;
        return 0;
    }
    [[nodiscard]] std::string trace() const { return outputSoFar(); }
    bool traceHas(const std::string& line) { return trace().find(line) != std::string::npos; }
    /// Waits for a line with `text` in the trace.
    bool awaitTrace(const std::string& text) {
        return eventually([&] { return traceHas(text); });
    }
    /// How many times `text` stands in the trace.
    int traceCount(const std::string& text) {
        const std::string t = trace();
        int n = 0;
        for (std::size_t at = t.find(text); at != std::string::npos; at = t.find(text, at + 1)) ++n;
        return n;
    }
    /// Waits for the game to exit; its status, or none when it did not in time.
    std::optional<int> awaitExit() {
        int status = 0;
        pid_t done = 0;
        eventually([&] {
            done = ::waitpid(game_, &status, WNOHANG);
            return done == game_;
        });
        if (done != game_) return std::nullopt;
        game_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // ----- what a player and a window manager do -----

    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, sym), down ? True : False, CurrentTime);
        XSync(x_, False);
    }
    /// A key pressed and let go, and a moment before the next (a release and a press of the
    /// same key at one instant are the keyboard's repeat to SDL).
    void tap(KeySym sym) {
        key(sym, true);
        key(sym, false);
        std::this_thread::sleep_for(100ms);
    }
    /// Asks the window manager to do `type` to `w`, as a pager or a task bar would.
    void ask(::Window w, const char* type, std::vector<long> data) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atom(type);
        e.xclient.format = 32;
        for (std::size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
        XSendEvent(x_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(x_, False);
    }
    void activate(::Window w) { ask(w, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0}); }
    void minimise(::Window w) {
        XIconifyWindow(x_, w, DefaultScreen(x_));
        XSync(x_, False);
    }
    void restore(::Window w) {
        XMapRaised(x_, w);
        activate(w);
    }
    void close(::Window w) { ask(w, "_NET_CLOSE_WINDOW", {CurrentTime, 2}); }
    [[nodiscard]] bool isFullscreen(::Window w) const {
        for (unsigned long a : properties(w, atom("_NET_WM_STATE"), XA_ATOM))
            if (a == atom("_NET_WM_STATE_FULLSCREEN")) return true;
        return false;
    }
    [[nodiscard]] bool isFocused(::Window w) const {
        return windowProperty(root(), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW) == w;
    }
    [[nodiscard]] XWindowAttributes attributes(::Window w) const {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, w, &a);
        return a;
    }
    /// A window of some other program, shown and given the focus.
    ::Window otherWindow() {
        ::Window w = XCreateSimpleWindow(x_, root(), 0, 0, 200, 200, 0, 0, 0);
        XStoreName(x_, w, "another program");
        XMapWindow(x_, w);
        XSync(x_, False);
        EXPECT_TRUE(eventually([&] {
            for (unsigned long c : properties(root(), atom("_NET_CLIENT_LIST"), XA_WINDOW))
                if (c == w) return true;
            return false;
        }));
        return w;
    }

    /// A basic run started with the keys alone, up to the piece standing ready.
    void startBasicRunByKeys() {
        startGame({"--seconds", "120"});
        ASSERT_TRUE(awaitTrace("screen mainmenu shown"));
        ASSERT_TRUE(eventually([&] { return isFocused(window_); })) << "the game has no focus";
        tap(XK_Return);
        ASSERT_TRUE(awaitTrace("notify START_GAME"));
        ASSERT_TRUE(awaitTrace("audio res/sounds/spawn.mp3"));  // the piece is in place
    }
    /// The space bar pressed and held until the charge has surely begun.
    void holdSpace() {
        key(XK_space, true);
        std::this_thread::sleep_for(300ms);
    }

    std::string display_;
    Display* x_ = nullptr;
    pid_t server_ = -1;
    pid_t wm_ = -1;
    pid_t game_ = -1;
    ::Window window_ = 0;
};

TEST_F(WindowManagerTest, FullScreenFromTheStartAndThroughF11) {
    startGame({"--fullscreen", "--seconds", "120"});
    ASSERT_TRUE(awaitTrace("screen mainmenu shown"));
    EXPECT_TRUE(eventually([&] {
        const XWindowAttributes a = attributes(window_);
        return isFullscreen(window_) && a.width == kScreenWidth && a.height == kScreenHeight;
    })) << "the window manager did not make it full screen";
    ASSERT_TRUE(eventually([&] { return isFocused(window_); }));
    tap(XK_F11);
    EXPECT_TRUE(eventually([&] {
        const XWindowAttributes a = attributes(window_);
        return !isFullscreen(window_) && a.width < kScreenWidth && a.height < kScreenHeight;
    })) << "F11 did not bring the window back";
    tap(XK_F11);
    EXPECT_TRUE(eventually([&] { return isFullscreen(window_); }));
    close(window_);
    EXPECT_EQ(awaitExit(), std::optional<int>(0));
}

// Minimised, the game goes to the background (the frame loop stops and the music pauses:
// "app background"), and a charge held meanwhile drops: letting the space bar go after the
// window is back makes no jump. A press after that jumps as ever.
TEST_F(WindowManagerTest, MinimisingSendsTheGameAwayAndDropsAHeldCharge) {
    startBasicRunByKeys();
    if (HasFatalFailure()) return;
    holdSpace();
    minimise(window_);
    ASSERT_TRUE(awaitTrace("app background"));
    restore(window_);
    ASSERT_TRUE(awaitTrace("app foreground"));
    ASSERT_TRUE(eventually([&] { return isFocused(window_); }));
    key(XK_space, false);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(traceCount("audio res/sounds/move.mp3"), 0) << trace();
    EXPECT_EQ(traceCount("app background"), 1);
    holdSpace();
    key(XK_space, false);
    EXPECT_TRUE(awaitTrace("audio res/sounds/move.mp3")) << trace();
    close(window_);
    EXPECT_EQ(awaitExit(), std::optional<int>(0));
}

// Another window taking the focus lets the keys go: the charge drops without a jump, and the
// game stays in the foreground.
TEST_F(WindowManagerTest, TheFocusMovingAwayDropsTheChargeWithoutAJump) {
    startBasicRunByKeys();
    if (HasFatalFailure()) return;
    holdSpace();
    const ::Window other = otherWindow();
    activate(other);
    ASSERT_TRUE(eventually([&] { return isFocused(other); }));
    std::this_thread::sleep_for(300ms);
    activate(window_);
    ASSERT_TRUE(eventually([&] { return isFocused(window_); }));
    key(XK_space, false);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(traceCount("audio res/sounds/move.mp3"), 0) << trace();
    EXPECT_EQ(traceCount("app background"), 0) << trace();
    close(window_);
    EXPECT_EQ(awaitExit(), std::optional<int>(0));
}

// The close button ends the game as quitting does, with everything it stored kept.
TEST_F(WindowManagerTest, TheCloseButtonQuitsAndKeepsWhatWasStored) {
    startGame({"--seconds", "120"});
    ASSERT_TRUE(awaitTrace("screen mainmenu shown"));
    ASSERT_TRUE(eventually([&] { return isFocused(window_); }));
    // The options with the keys (up twice: the first shows the focus), then the music off.
    for (KeySym k : {XK_Up, XK_Up, XK_Return}) tap(k);
    ASSERT_TRUE(awaitTrace("screen option shown")) << trace();
    std::this_thread::sleep_for(1500ms);  // its switches slide in
    // The focus stays on the gear, now the close button: down to the first text button, left
    // to the music switch.
    for (KeySym k : {XK_Down, XK_Left, XK_Return}) tap(k);
    ASSERT_TRUE(awaitTrace("focus option music")) << trace();
    ASSERT_TRUE(awaitTrace("store ENABLE_BGM false")) << trace();
    const std::string stored = trace();
    close(window_);
    EXPECT_EQ(awaitExit(), std::optional<int>(0));
    // The run after it finds the music off.
    const Outcome again = run({"--headless", "--trace", "--frames", "2", "--data-dir", dataDir()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.find("audio res/sounds/music_track_01.mp3 loop"), std::string::npos)
        << again.out << "\nbefore closing:\n"
        << stored;
}

}  // namespace
