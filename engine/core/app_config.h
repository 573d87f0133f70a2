#pragma once

#include <string>

namespace engine {

/// What the engine is told about the application it runs. The game hands it over once, at
/// start-up, before anything else of the engine is used (the resource root and the data
/// directory are found on first use); main thread only.
struct AppConfig {
    /// The application's short name, as it calls itself ("my-game"): it begins each of the
    /// engine's own messages ("my-game: picture not found: a.png"), names the per-user data
    /// directory and titles a window opened without a title. Empty: the executable's file
    /// name stands in.
    std::string name;
    /// The environment variable that may name the resource root ("MY_GAME_RESOURCES");
    /// empty: none is read.
    std::string resourceVariable;
};

/// Replaces the configuration (an empty name is kept empty; `applicationName` fills in).
void setAppConfig(AppConfig config);
/// The configuration as given (all empty until `setAppConfig`).
const AppConfig& getAppConfig();

/// The name given, else the executable's file name, else "app".
std::string applicationName();

}  // namespace engine
