/*
 * Checks how DesktopDevice picks a locale and language, opens links through a child process, and
 * records vibrations. The locale rules run against an in-memory map, while the language cases
 * change the real process environment and put it back. The link tests write a small shell script
 * into a temporary directory, name it as the opener, and learn what it was given from the file it
 * writes. openURL only starts the child, so a test must call waitForOpeners before it looks at
 * that file, the failure handler's list or the captured output.
 */
#include "engine/sdl_gl/desktop_device.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A name missing from the map is an unset variable, while a name mapped to "" is set but empty;
// the cases use both.
struct LocaleCase {
    std::map<std::string, std::string> environment;
    const char* locale;
};

class LocaleFromEnvironmentTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleFromEnvironmentTest, FollowsThePosixPrecedence) {
    const auto& environment = GetParam().environment;
    const std::string locale = DesktopDevice::localeFromEnvironment([&](const char* name) {
        const auto it = environment.find(name);
        // The pointer leads into the test parameter's own string, so it stays valid for the whole
        // call.
        return it == environment.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(locale, GetParam().locale);
}

// LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE is a colon-separated list whose first
// non-empty entry wins: "ko:en" gives ko, and ":es:en" skips the empty head and gives es.
INSTANTIATE_TEST_SUITE_P(
    Environments, LocaleFromEnvironmentTest,
    testing::Values(LocaleCase{{}, "C"}, LocaleCase{{{"LANG", "ko_KR.UTF-8"}}, "ko_KR.UTF-8"},
                    LocaleCase{{{"LANG", "en_US"}, {"LC_MESSAGES", "de_DE"}}, "de_DE"},
                    LocaleCase{{{"LANG", "en_US"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "ja_JP"}},
                               "ja_JP"},
                    LocaleCase{{{"LC_ALL", ""}, {"LANG", "fr_FR"}}, "fr_FR"},  // empty means unset
                    LocaleCase{{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ko:en"}}, "ko"},
                    LocaleCase{{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":es:en"}}, "es"},
                    LocaleCase{{{"LANG", "de_DE"}, {"LANGUAGE", ""}}, "de_DE"},
                    // LANGUAGE counts only once a real locale is chosen, as in gettext.
                    LocaleCase{{{"LANGUAGE", "ko"}}, "C"},
                    LocaleCase{{{"LANG", "C"}, {"LANGUAGE", "ko"}}, "C"},
                    LocaleCase{{{"LC_ALL", "POSIX"}, {"LANGUAGE", "de"}}, "POSIX"}));

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
  public:
    // A null value unsets the variable. The old value is copied into a string first, because the
    // pointer from getenv may not survive the setenv or unsetenv that follows.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    ~ScopedEnvironment() {
        // Undone newest first, so that a name set twice ends with its oldest saved value, the one
        // from before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

  private:
    // nullopt records that the variable was unset, which is kept apart from a variable that was
    // set to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopDeviceTest, LanguageComesFromTheProcessEnvironment) {
    struct Case {
        const char* lcAll;
        const char* lang;
        LanguageType language;
        const char* code;
    };
    // pt_BR has no LanguageType of its own here, yet its code is still "pt". With both variables
    // unset the result is English.
    for (const Case& c : {Case{"ko_KR.UTF-8", "en_US", LanguageType::Korean, "ko"},
                          Case{nullptr, "de_AT.UTF-8", LanguageType::German, "de"},
                          Case{nullptr, "pt_BR", LanguageType::Other, "pt"},
                          Case{nullptr, nullptr, LanguageType::English, "en"}}) {
        ScopedEnvironment environment;
        // LANGUAGE and LC_MESSAGES both outrank LANG, so values from the machine running the test
        // would change the results if they stayed.
        environment.set("LANGUAGE", nullptr);
        environment.set("LC_MESSAGES", nullptr);
        environment.set("LC_ALL", c.lcAll);
        environment.set("LANG", c.lang);
        DesktopDevice device;
        EXPECT_EQ(device.getCurrentLanguage(), c.language) << c.code;
        EXPECT_EQ(device.getCurrentLanguageCode(), c.code);
    }
}

class DesktopDeviceOpenTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process can share the name because TearDown removes the directory after each.
        dir = fs::temp_directory_path() / ("ll_opener_" + std::to_string(getpid()));
        fs::create_directories(dir);
        script = dir / "opener";
        // Writes its argument count and arguments, one a line, as a browser launcher sees them.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '"
                              << (dir / "args").string() << "'\n";
        // The temporary stream above is closed at the end of its statement, so the script is
        // complete, and no longer open for writing, before anything runs it.
        fs::permissions(script, fs::perms::owner_all);
        device.setOpener(script.string());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Waits for the openers to exit (a bound keeps a broken build from hanging).
    void waitForOpeners() {
        // reapOpeners gives the number of openers still running; 1000 rounds of 10 ms make a limit
        // of about ten seconds.
        for (int i = 0; i < 1000 && device.reapOpeners() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(device.reapOpeners(), 0u);
    }
    // Gives an empty string when the file does not exist, that is, when no opener has written it.
    std::string arguments() const {
        std::ifstream file(dir / "args");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path dir;
    fs::path script;
    DesktopDevice device;
};

// Through a shell, ${IFS} would turn into a space and the command substitution would run.
TEST_F(DesktopDeviceOpenTest, HandsTheUrlOverAsOneArgumentWithoutAShell) {
    const std::string url =
        "https://example.com/a?q=$(touch${IFS}" + (dir / "pwned").string() + ");b&c=`id`|d'e\"f";
    ASSERT_TRUE(device.openURL(url));
    waitForOpeners();
    // The leading 1 is the script's argument count, so a URL split into several words would show
    // up as a higher number.
    EXPECT_EQ(arguments(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(DesktopDeviceOpenTest, RefusesAnythingButHttpAndHttpsWithoutStartingTheOpener) {
    for (const char* url :
         {"file:///etc/passwd", "ftp://example.com", "javascript:alert(1)",
          "https://example.com\n--help", "https://exa mple.com", "", "https://"}) {
        EXPECT_FALSE(device.openURL(url)) << url;
    }
    EXPECT_EQ(device.reapOpeners(), 0u);
    EXPECT_FALSE(fs::exists(dir / "args"));
    // The scheme is matched without regard to case, and the URL reaches the opener with its
    // capitals unchanged.
    EXPECT_TRUE(device.openURL("HTTPS://Example.com/"));
    waitForOpeners();
    EXPECT_EQ(arguments(), "1\nHTTPS://Example.com/\n");
}

TEST_F(DesktopDeviceOpenTest, ReapsItsOpenersSoNoZombieStays) {
    device.setOpener("true");  // looked up in PATH
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(device.openURL("https://example.com/" + std::to_string(i)));
    }
    waitForOpeners();
    // Cleared so that the ECHILD checked below can only come from this waitpid call, which would
    // give 0 for a running child and a process id for a zombie.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no child left, exited or not
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopDeviceOpenTest, AMissingOpenerGivesFalseAndOneLine) {
    device.setOpener("ll-no-such-opener-program");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(device.openURL("https://example.com"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("ll-no-such-opener-program"), std::string::npos);
    EXPECT_EQ(device.reapOpeners(), 0u);
}

// xdg-open that finds no browser exits with a failure: the URL is handed on, once.
TEST_F(DesktopDeviceOpenTest, AnOpenerThatFailsIsReportedWithItsUrl) {
    std::vector<std::string> failed;
    // The handler refers to a local, while the device is a fixture member and outlives it, so both
    // openers are waited for before the test returns.
    device.setOpenFailureHandler([&failed](const std::string& url) { failed.push_back(url); });
    device.setOpener("false");
    // True only means that the opener was started; its failure becomes known when it is reaped.
    ASSERT_TRUE(device.openURL("https://example.com/a"));
    waitForOpeners();
    device.setOpener("true");
    ASSERT_TRUE(device.openURL("https://example.com/b"));
    waitForOpeners();
    EXPECT_EQ(failed, (std::vector<std::string>{"https://example.com/a"}));
}

// xdg-open without a browser writes lines of its own: they stay out, and the game says it in
// one line of its own, naming the link.
TEST_F(DesktopDeviceOpenTest, AFailingOpenersOwnOutputStaysOutAndOneLineSaysSo) {
    std::ofstream(script) << "#!/bin/sh\necho 'xdg-open: no method available' >&2\n"
                             "echo 'second line' >&2\necho 'third line' >&2\necho out\nexit 3\n";
    fs::permissions(script, fs::perms::owner_all);
    // Capturing has to start before openURL, since a child inherits the descriptors of that moment
    // and its own output would land in the captured text.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(device.openURL("https://example.com/feedback"));
    waitForOpeners();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("https://example.com/feedback"), std::string::npos) << err;
    EXPECT_NE(err.find("status 3"), std::string::npos) << err;
    EXPECT_EQ(err.find("no method"), std::string::npos) << err;
}

TEST(DesktopDeviceTest, VibrateIsRecordedAndHandedToTheRumble) {
    DesktopDevice device;
    device.vibrate(0.25f);  // no rumble yet: only recorded
    std::vector<float> felt;
    device.setRumble([&felt](float s) { felt.push_back(s); });
    device.vibrate(1.0f);
    // Taking the rumble away leaves the recording in place: vibrations ends with three entries,
    // felt with just the 1.0.
    device.setRumble(nullptr);
    device.vibrate(0.5f);
    EXPECT_EQ(device.vibrations, (std::vector<float>{0.25f, 1.0f, 0.5f}));
    EXPECT_EQ(felt, (std::vector<float>{1.0f}));
}

}  // namespace
}  // namespace engine
