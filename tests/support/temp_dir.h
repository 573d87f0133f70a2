#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

/// Writes `content` to `path`, creating the directories on the way; returns the path.
inline std::string writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

/// A fresh directory under the system's temporary directory ("<stem>-XXXXXX"), removed with
/// all it holds. When it cannot be made the test fails and the path is empty.
class TempDir {
  public:
    explicit TempDir(const std::string& stem = "ll-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
            return;
        }
        path_ = pattern;
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& relative) const {
        return path_ + "/" + relative;
    }

    /// Writes `content` to the relative path, creating the directories on the way.
    std::string write(const std::string& relative, const std::string& content) const {
        return writeFile(std::filesystem::path(path_) / relative, content);
    }

  private:
    std::string path_;
};
