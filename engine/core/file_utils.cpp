/*
 * Resolves the names the game asks for to files on disk, and finds or creates the directories it
 * reads from and writes to. A lookup goes through fullPathForFilename, which stats one candidate
 * after another; the existence check and the readers build on its result, with an empty path
 * standing for not found. The constructor picks root_ from an environment variable, the
 * executable's location or the current directory, and setResourceRoot replaces it. Found paths are
 * not cached, so a new root or search path takes effect at the next lookup. The writable path is
 * kept apart from all this and settled when first asked for.
 */
#include "engine/core/file_utils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/app_config.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// An absolute b replaces a: "/data" and "/x" give "/x". Otherwise exactly one '/' is put in when a
// does not end in one, and an empty side gives the other unchanged.
std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty() || (!b.empty() && b.front() == '/')) return b;
    if (b.empty()) return a;
    return a.back() == '/' ? a + b : a + "/" + b;
}

// Any failure of stat, such as a missing parent directory or no permission to search it, counts as
// "no" here and in isDirectory.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string currentDirectory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string(".") : p.string();
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // getpwuid_r stores the strings that pw points to in this buffer, so pw_dir has to be copied
    // into the returned string before the buffer goes. An entry too long for it makes the call
    // fail, and the result is empty.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    return "";
}

// Stops at one character so that the root directory survives: "/a//" becomes "/a", but "///"
// becomes "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool makeDirectories(const std::string& path) {
    // A NUL inside the path would end it early at c_str(), and a different directory would be
    // created.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    if (isDirectory(path)) return true;
    // Walk down from the top, creating what is missing; another process creating the same
    // directory at the same time is fine.
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 passes over a leading '/'. For "/a/b" the prefixes are "/a" and
        // then, with pos at npos, the whole "/a/b", after which the loop ends.
        pos = path.find('/', pos + 1);
        const std::string prefix = path.substr(0, pos);
        if (prefix.empty() || isDirectory(prefix)) continue;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST above is also what mkdir reports when a plain file has the name, so success is
    // decided by looking at the finished path.
    return isDirectory(path);
}

std::string defaultDataDirectory() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (std::string home = homeDirectory(); !home.empty()) {
        base = joinPath(home, ".local/share");
    } else {
        base = currentDirectory();
    }
    std::string dir = joinPath(withoutTrailingSlash(base), applicationName());
    makeDirectories(dir);
    return dir;
}

FileUtils* FileUtils::getInstance() {
    // Built on the first call, which is when the search for the root reads the app config and the
    // environment. A resource variable configured after that does not change root_.
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : root_(findDefaultResourceRoot()) {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        // The first match in list order wins, so a path put in front overrides files of the same
        // name in later ones.
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

void FileUtils::setResourceRoot(const std::string& dir) {
    if (dir.empty()) {
        root_ = currentDirectory();
    } else if (dir.front() == '/') {
        root_ = withoutTrailingSlash(dir);
    } else {
        // Resolved now, so a later change of the working directory does not move the root.
        root_ = withoutTrailingSlash(joinPath(currentDirectory(), dir));
    }
}

namespace {

/// The directory the resource variable names, absolute; "" when it is not set or empty.
std::string rootFromVariable() {
    const std::string& variable = getAppConfig().resourceVariable;
    const char* env = variable.empty() ? nullptr : std::getenv(variable.c_str());
    if (!env || !*env) return "";
    std::string dir = env;
    if (dir.front() != '/') dir = joinPath(currentDirectory(), dir);
    return withoutTrailingSlash(dir);
}

}  // namespace

std::vector<std::string> FileUtils::resourceRootCandidates() {
    if (std::string dir = rootFromVariable(); !dir.empty()) return {dir};
    std::vector<std::string> candidates;
    std::error_code ec;
    // On Linux this link names the running binary, so the result does not depend on how the
    // program was started. If it cannot be read, only the current directory is left as a
    // candidate.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        fs::path dir = exe.parent_path();
        // For /opt/game/build/bin/app this lists /opt/game/build/bin, /opt/game/build, /opt/game
        // and /opt. A path nearer the top stops early at "/", which is its own parent and would
        // otherwise be listed again.
        for (int up = 0; up <= 3; ++up) {
            candidates.push_back(dir.string());
            if (!dir.has_parent_path() || dir.parent_path() == dir) break;
            dir = dir.parent_path();
        }
        // Installed: <prefix>/bin/<program> and <prefix>/share/<application name>/res.
        candidates.push_back(
            (exe.parent_path().parent_path() / "share" / applicationName()).lexically_normal());
    }
    if (std::find(candidates.begin(), candidates.end(), currentDirectory()) == candidates.end())
        candidates.push_back(currentDirectory());
    return candidates;
}

bool FileUtils::hasResources(const std::string& dir) { return isDirectory(joinPath(dir, "res")); }

std::string FileUtils::findDefaultResourceRoot() {
    // The variable's directory is taken as it is, with or without resources.
    if (std::string dir = rootFromVariable(); !dir.empty()) return dir;
    for (const std::string& dir : resourceRootCandidates())
        if (hasResources(dir)) return dir;
    // Also returned when it has no "res", so a caller that needs the resources must check with
    // hasResources.
    return currentDirectory();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos) return "";
    if (name.front() == '/') return isRegularFile(name) ? name : "";
    for (const std::string& searchPath : searchPaths_) {
        // Skips just this entry; the remaining search paths and the root are still tried.
        if (searchPath.find('\0') != std::string::npos) continue;
        // With root_ "/g", search path "res/HD" and name "a.png" the candidate is
        // "/g/res/HD/a.png". An empty search path stands for root_ itself.
        const std::string dir = searchPath.empty() || searchPath.front() != '/'
                                    ? joinPath(root_, searchPath)
                                    : searchPath;
        std::string candidate = joinPath(dir, name);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = joinPath(root_, name);
    return isRegularFile(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// A missing file, one that cannot be opened and one of no bytes all give an empty string;
// isFileExist tells the missing one apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string full = fullPathForFilename(name);
    std::string content;
    if (full.empty()) return content;
    if (!readWholeFile(full, content)) {
        std::fprintf(stderr, "FileUtils: cannot read %s: %s\n", full.c_str(), std::strerror(errno));
        content.clear();
    }
    return content;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string text = getStringFromFile(name);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) writablePath_ = defaultDataDirectory() + "/";
    // Runs at every call, not just the first, so a directory deleted in the meantime is created
    // again.
    makeDirectories(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty dir clears the setting, and the next getWritablePath goes back to the default. For
    // "/" this line gives "//", which the next one turns back into "/".
    writablePath_ = dir.empty() ? std::string() : withoutTrailingSlash(dir) + "/";
    if (writablePath_ == "//") writablePath_ = "/";
}

}  // namespace engine
