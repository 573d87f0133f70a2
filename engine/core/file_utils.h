#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The per-user data directory of the application: "$XDG_DATA_HOME/<name>" when XDG_DATA_HOME
/// is an absolute path, else "$HOME/.local/share/<name>" (the home directory from the password
/// database when HOME is unset), where the name is `applicationName()` (engine/core/app_config.h).
/// Created (with its parents) when missing; the path is returned, without a trailing '/', even when
/// it could not be created.
std::string defaultDataDirectory();

/// Creates `path` and its missing parents; true when it is a directory afterwards.
bool makeDirectories(const std::string& path);

/// Finds the game's files.
///
/// Everything relative is resolved against the resource root, the directory that CONTAINS
/// "res/". Pictures are asked for by bare name ("player_base.png") and found through the
/// search paths ("res/HD"); other files come with their full relative path
/// ("res/locales/en.xml"). `fullPathForFilename` tries, in order:
///   - an absolute name: the name itself;
///   - for each search path: root/searchPath/name (an absolute search path is used as is);
///   - root/name.
/// Only existing regular files (symbolic links followed) are found; "" when none is.
class FileUtils {
  public:
    /// The process-wide instance, with the default resource root.
    static FileUtils* getInstance();

    /// A separate instance (tests), with the default resource root and no search paths.
    FileUtils();

    /// Replaces the search path list.
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Appends one search path (or puts it first with `front`).
    void addSearchPath(const std::string& path, bool front = false);
    [[nodiscard]] const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// A relative root is made absolute against the current directory; a trailing '/' is
    /// dropped. An empty root means the current directory.
    void setResourceRoot(const std::string& dir);
    [[nodiscard]] const std::string& getResourceRoot() const { return root_; }

    /// The root the process starts with: the directory named by the configured resource
    /// variable (`AppConfig::resourceVariable`) when that is set and not empty; else the first
    /// of the executable's directory and its parents up to three levels up that has a "res"
    /// directory; else "<exe dir>/../share/<application name>" when that has "res"; else the
    /// current directory.
    static std::string findDefaultResourceRoot();
    /// The directories `findDefaultResourceRoot` looks in for "res", in its order (the
    /// variable's directory alone when that is set), for a message when none has it.
    static std::vector<std::string> resourceRootCandidates();
    /// Whether `dir` has a "res" directory.
    static bool hasResources(const std::string& dir);

    /// The full path of the first existing file as described above; "" when none exists or
    /// the name is empty or contains a NUL.
    [[nodiscard]] std::string fullPathForFilename(const std::string& name) const;
    [[nodiscard]] bool isFileExist(const std::string& name) const;

    /// The whole content of a file found by `fullPathForFilename`; empty when it is missing
    /// (silently) or cannot be read (with one line on stderr).
    [[nodiscard]] std::string getStringFromFile(const std::string& name) const;
    [[nodiscard]] std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;

    /// The directory the game may write to, with a trailing '/': `defaultDataDirectory`
    /// unless set. Created on first use.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

  private:
    std::vector<std::string> searchPaths_;
    std::string root_;
    std::string writablePath_;
};

}  // namespace engine
