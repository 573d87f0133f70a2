#include "engine/sdl_gl/desktop_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/core/device_support.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

// An unset variable becomes an empty string, so callers treat unset and empty alike.
std::string nonEmpty(const DesktopDevice::EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

DesktopDevice::DesktopDevice()
    : languageCode_(normalizeLanguageCode(
          localeFromEnvironment([](const char* name) { return std::getenv(name); }))) {}

DesktopDevice::~DesktopDevice() {
    openFailed_ = nullptr;  // whoever listened may be gone by now
    reapOpeners();
}

std::string DesktopDevice::localeFromEnvironment(const EnvironmentLookup& lookup) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = nonEmpty(lookup, name);
        if (!locale.empty()) {
            break;
        }
    }
    // As gettext does: LANGUAGE is a list of preferences ("de:en") that only counts once a
    // real locale has been chosen.
    if (!locale.empty() && locale != "C" && locale != "POSIX") {
        const std::string languages = nonEmpty(lookup, "LANGUAGE");
        std::size_t start = 0;
        while (start < languages.size()) {
            const std::size_t colon = languages.find(':', start);
            // Without a colon the count runs past the end and substr stops at the end. Empty
            // entries are skipped: ":fr:en" gives "fr".
            const std::string first = languages.substr(start, colon - start);
            if (!first.empty()) {
                return first;
            }
            if (colon == std::string::npos) {
                break;
            }
            start = colon + 1;
        }
    }
    return locale.empty() ? "C" : locale;
}

LanguageType DesktopDevice::getCurrentLanguage() { return languageFromCode(languageCode_); }

std::string DesktopDevice::getCurrentLanguageCode() { return languageCode_; }

bool DesktopDevice::openURL(const std::string& url) {
    reapOpeners();
    if (!isWebUrl(url)) {
        return false;
    }
    std::string program = opener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // What the opener says for itself (xdg-open, finding no browser, writes three lines of
    // its own) stays out of the game's output and its trace: the game says it in one line.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawnp(&pid, program.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (error != 0) {
        std::cerr << "device: cannot start " << opener_ << ": " << std::strerror(error) << '\n';
        return false;
    }
    openers_.push_back({pid, url});
    return true;
}

void DesktopDevice::vibrate(float seconds) {
    vibrations.push_back(seconds);
    if (rumble_) rumble_(seconds);
}

std::size_t DesktopDevice::reapOpeners() {
    std::vector<std::string> failed;
    std::erase_if(openers_, [&failed, this](const Opener& opener) {
        int status = 0;
        const pid_t result = waitpid(opener.pid, &status, WNOHANG);
        if (result == opener.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            failed.push_back(opener.url);
            if (WIFEXITED(status)) {
                logLine("could not open %s: %s ended with status %d", opener.url.c_str(),
                        opener_.c_str(), WEXITSTATUS(status));
            } else {
                logLine("could not open %s: %s was stopped", opener.url.c_str(), opener_.c_str());
            }
        }
        // Gone (reaped now, or by someone else: ECHILD) unless it is still running.
        return result == opener.pid || (result < 0 && errno != EINTR);
    });
    // After the sweep: the handler may open another link.
    if (openFailed_)
        for (const std::string& url : failed) openFailed_(url);
    return openers_.size();
}

}  // namespace engine
