/*
 * Holds the one application configuration and derives the application's name from it, falling back
 * to the executable.
 */
#include "engine/core/app_config.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// Built on first call, so it is ready whatever the order of static initialisation.
AppConfig& config() {
    static AppConfig instance;
    return instance;
}

std::string executableName() {
    std::error_code ec;
    // The error_code overload reports failure without throwing; the name is then empty.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.filename().string();
}

}  // namespace

void setAppConfig(AppConfig given) { config() = std::move(given); }

const AppConfig& getAppConfig() { return config(); }

std::string applicationName() {
    if (!config().name.empty()) return config().name;
    std::string exe = executableName();
    return exe.empty() ? std::string("app") : exe;
}

}  // namespace engine
