// The game installed into a fresh prefix runs from anywhere, and a program that finds no
// resources says where it looked.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/program/program_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs real shell commands against a temporary directory: one test installs the build tree into an
// empty prefix and starts the result from another directory, the other starts a bare copy of the
// binary with no resources beside it. Both go through one helper that returns the exit status and
// leaves the output in two files. Those files are rewritten by the next command, so a test must
// read them before it runs another.
class InstallTest : public ::testing::Test {
  protected:
    /// Runs `command` through the shell in `dir`, with no resource variable; its exit status.
    int shell(const std::string& dir, const std::string& command) {
        // The redirections belong to the command, not to the cd: if the cd fails, the files keep
        // what the previous call wrote. Paths are single-quoted, so spaces in them are harmless,
        // but a quote character would end the string early.
        const std::string line = "cd '" + dir + "' && env -u LATTICE_LEAP_RESOURCES " + command +
                                 " > '" + (tmp_ / "out") + "' 2> '" + (tmp_ / "err") + "'";
        // system() gives a wait status, not an exit code: an exit with 1 has to be unpacked before
        // it compares equal to 1.
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return readFile(tmp_ / "out"); }
    std::string err() const { return readFile(tmp_ / "err"); }

    TempDir tmp_{"ll-install"};
};

TEST_F(InstallTest, AFreshPrefixRunsFromAnotherDirectory) {
    const std::string prefix = tmp_ / "prefix";
    ASSERT_EQ(shell(tmp_.path(), std::string("'") + LL_CMAKE_COMMAND + "' --install '" +
                                     LL_BINARY_DIR + "' --prefix '" + prefix + "'"),
              0)
        << err();
    for (const char* file :
         {"bin/lattice-leap", "share/lattice-leap/res/locales/kr.xml",
          "share/lattice-leap/res/HD/title.png", "share/applications/lattice-leap.desktop",
          "share/icons/hicolor/256x256/apps/lattice-leap.png"})
        EXPECT_TRUE(fs::exists(fs::path(prefix) / file)) << file;

    fs::create_directories(tmp_ / "elsewhere");
    // The relative data directory lands in "elsewhere", outside the prefix.
    ASSERT_EQ(shell(tmp_ / "elsewhere", "'" + prefix + "/bin/lattice-leap' --headless --frames 5 " +
                                            "--trace --data-dir data"),
              0)
        << err();
    EXPECT_EQ(err(), "") << "every picture, sound and text found";
    EXPECT_NE(out().find("screen mainmenu shown"), std::string::npos) << out();
}

TEST_F(InstallTest, WithoutResourcesItSaysWhereItLookedAndStops) {
    fs::create_directories(tmp_ / "lonely/bin");
    fs::copy_file(kProgram, tmp_ / "lonely/bin/lattice-leap");
    // Status 1 here means the program itself gave up; a shell that cannot find the binary would
    // give 127.
    ASSERT_EQ(shell(tmp_ / "lonely", "bin/lattice-leap --headless --frames 5 --data-dir data"), 1);
    const std::vector<std::string> message = lines(err());
    ASSERT_EQ(message.size(), 1u) << err();
    EXPECT_NE(message[0].find(tmp_ / "lonely/bin"), std::string::npos) << message[0];
    EXPECT_NE(message[0].find(tmp_ / "lonely/share/lattice-leap"), std::string::npos) << message[0];
    EXPECT_NE(message[0].find("LATTICE_LEAP_RESOURCES"), std::string::npos) << message[0];
    EXPECT_EQ(out(), "");
}

}  // namespace
