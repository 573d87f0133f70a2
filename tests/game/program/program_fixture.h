#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

/// The built game, next to the tests in the build tree.
inline const std::string kProgram = std::string(LL_BINARY_DIR) + "/game/lattice-leap";

/// How a run of the program ended.
struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

/// Runs the built program as a player or a script would, in a temporary directory of the
/// test (its output files, scripts and data directory), removed afterwards.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kProgram)) << kProgram << " is not built";
    }

    /// A basic autoplay from fresh settings, with `extra` flags, clears the catalogue and says
    /// so in one line. The whole catalogue takes a few seconds in an optimised build; under the
    /// sanitizers its first levels (1 to 12) stand for it.
    void expectAutoplayClears(const std::vector<std::string>& extra) {
#if defined(__SANITIZE_ADDRESS__)
        const std::string last = "12";
#else
        const std::string last = "90";
#endif
        std::vector<std::string> args = {"--headless", "--autoplay", "basic", "--data-dir",
                                         dataDir()};
        args.insert(args.end(), extra.begin(), extra.end());
        if (last != "90") args.insert(args.end(), {"--autoplay-to", last});
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> out = lines(r.out);
        ASSERT_EQ(out.size(), 1u) << r.out;
        EXPECT_TRUE(std::regex_match(
            out[0], std::regex("autoplay: cleared levels 1-" + last +
                               R"( in \d+ attempts \(\d+ failures\), \d+\.\d s of game time)")))
            << out[0];
    }

    /// Runs the program with `args`; `environment` entries ("NAME=value", or "NAME" to unset)
    /// change the child's environment only.
    Outcome run(const std::vector<std::string>& args,
                const std::vector<std::string>& environment = {}) {
        return finish(start(args, environment));
    }

    /// Starts the program as `run` does, without waiting for it; `finish` waits.
    pid_t start(const std::vector<std::string>& args,
                const std::vector<std::string>& environment = {}) {
        const std::string outPath = dir_ / "stdout";
        const std::string errPath = dir_ / "stderr";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            for (const std::string& e : environment) {
                const std::size_t eq = e.find('=');
                if (eq == std::string::npos) {
                    ::unsetenv(e.c_str());
                } else {
                    ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
                }
            }
            ::alarm(60);  // a run that never ends is a failure, not a hang
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(kProgram.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(kProgram.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

    /// Waits for a program `start` started; its output so far when it did not exit normally.
    Outcome finish(pid_t pid) {
        Outcome result;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.out = readFile(dir_ / "stdout");
        result.err = readFile(dir_ / "stderr");
        return result;
    }

    std::string writeScript(const std::string& name, const std::string& text) {
        return dir_.write(name, text);
    }
    std::string dataDir() const { return dir_ / "data"; }
    /// What the program started last has written on its standard output so far.
    std::string outputSoFar() const { return readFile(dir_ / "stdout"); }

  private:
    TempDir dir_{"ll-program"};
};
