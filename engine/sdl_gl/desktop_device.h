#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/device.h"

namespace engine {

/// Device services on a desktop: the language comes from the locale environment, URLs open
/// in the user's browser through xdg-open, and vibration is recorded and handed to the
/// rumble (the game pad used last, when the runner has one; nothing is felt without).
class DesktopDevice : public Device {
  public:
    using EnvironmentLookup = std::function<const char*(const char*)>;

    /// The length of every vibrate call, in order.
    std::vector<float> vibrations;

    /// Reads the language from the process environment.
    DesktopDevice();
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    /// The locale that decides the language of messages: the first entry of LANGUAGE when a
    /// locale is set and it is not C/POSIX, else the first non-empty of LC_ALL, LC_MESSAGES
    /// and LANG; "C" when none is set.
    static std::string localeFromEnvironment(const EnvironmentLookup& lookup);

    LanguageType getCurrentLanguage() override;
    std::string getCurrentLanguageCode() override;
    /// Starts `opener` (xdg-open) with the URL as its one argument, never through a shell,
    /// its output and errors thrown away; false for a URL that is not http/https or when the
    /// opener cannot be started.
    bool openURL(const std::string& url) override;
    /// Records the vibration, then hands it to the rumble, if one is set.
    void vibrate(float seconds) override;
    /// What makes a vibration felt (an empty function removes it).
    void setRumble(std::function<void(float seconds)> rumble) { rumble_ = std::move(rumble); }

    /// The program openURL starts, looked up in PATH ("xdg-open" by default).
    void setOpener(const std::string& program) { opener_ = program; }
    /// Reaps the opener processes that have exited, without waiting; returns how many are
    /// still running. openURL sweeps the same way, so none lingers as a zombie for long. An
    /// opener that ended in failure (xdg-open finds no browser) is one line of the engine's
    /// messages and is reported to the failure handler with its URL, from inside this call.
    std::size_t reapOpeners();
    /// Hears of every URL whose opener ended in failure (an empty function removes it).
    void setOpenFailureHandler(std::function<void(const std::string& url)> handler) {
        openFailed_ = std::move(handler);
    }

  private:
    std::string languageCode_;
    std::string opener_ = "xdg-open";
    struct Opener {
        pid_t pid;
        std::string url;
    };
    std::vector<Opener> openers_;
    std::function<void(const std::string& url)> openFailed_;
    std::function<void(float seconds)> rumble_;
};

}  // namespace engine
