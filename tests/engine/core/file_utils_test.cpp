/*
 * Checks how resource names become full paths, how files are read, and how the resource root and
 * the writable directory are chosen. The lookup tests work on real files in temporary directories,
 * with the fixture's FileUtils pointed at one of them as its root. The root and writable path
 * tests instead build on the application's configuration and environment variables, both changed
 * by scoped objects that put the old state back. Those objects must therefore outlive the calls
 * they are meant to influence.
 */
#include "engine/core/file_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scoped_app_config.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// A resource tree like the game's, plus files that must lose to better candidates.
class FileUtilsTest : public ::testing::Test {
  protected:
    // Each file's text names the place it lies in, so reading it shows which candidate won. The
    // directory dir.png has a file's name to show that a lookup accepts files only, and abs.png
    // lies in a second tree that the root does not reach.
    void SetUp() override {
        root_.write("res/HD/a.png", "hd a");
        root_.write("res/HDR/a.png", "hdr a");
        root_.write("res/HD/only_hd.png", "hd only");
        root_.write("a.png", "root a");
        root_.write("b.png", "root b");
        root_.write("res/sounds/move.mp3", "mp3");
        // With res/HD as a search path, the name "res/sounds/move.mp3" finds this copy before the
        // one directly under the root.
        root_.write("res/HD/res/sounds/move.mp3", "shadowing mp3");
        fs::create_directories(root_ / "res/HD/dir.png");
        other_.write("abs.png", "elsewhere");
        files_.setResourceRoot(root_.path());
    }

    TempDir root_;
    TempDir other_;
    FileUtils files_;
};

struct Lookup {
    std::vector<std::string> searchPaths;
    std::string name;
    std::string expected;  // relative to the root; "" for not found; "OTHER/x" for the other tree
};

TEST_F(FileUtilsTest, LooksInSearchPathsInOrderThenAtTheRoot) {
    // The name with an embedded zero is given its length, 10, because a plain literal would end at
    // the zero and become "a.png", which exists. The lookup must refuse it rather than cut it
    // short.
    const std::vector<Lookup> cases = {
        {{"res/HDR", "res/HD"}, "a.png", "res/HDR/a.png"},
        {{"res/HD", "res/HDR"}, "a.png", "res/HD/a.png"},
        {{"res/HD/"}, "a.png", "res/HD/a.png"},
        {{"res/HDR"}, "only_hd.png", ""},
        {{"res/HDR", "res/HD"}, "only_hd.png", "res/HD/only_hd.png"},
        {{"res/HDR"}, "b.png", "b.png"},
        {{}, "a.png", "a.png"},
        {{""}, "a.png", "a.png"},
        {{"res/HDR"}, "res/sounds/move.mp3", "res/sounds/move.mp3"},
        {{"res/HD"}, "res/sounds/move.mp3", "res/HD/res/sounds/move.mp3"},
        {{"res/HD"}, "dir.png", ""},
        {{"res/HD"}, "missing.png", ""},
        {{"res/HD"}, "", ""},
        {{"res/HD"}, std::string("a.png\0.txt", 10), ""},
        {{"res/HD", "OTHER"}, "abs.png", "OTHER/abs.png"},
        {{"res/HD"}, "OTHER/abs.png", "OTHER/abs.png"},
        {{"res/HD"}, "OTHER/none.png", ""},
    };
    for (const Lookup& c : cases) {
        std::vector<std::string> paths;
        // The temporary directory's path is known only at run time, so the table writes OTHER and
        // the real path is put in here.
        for (const std::string& p : c.searchPaths)
            paths.push_back(p == "OTHER" ? other_.path() : p);
        files_.setSearchPaths(paths);
        std::string name = c.name;
        // Cutting 5 characters leaves the slash in place: "OTHER/abs.png" becomes the other tree's
        // path plus "/abs.png".
        if (name.rfind("OTHER/", 0) == 0) name = other_.path() + name.substr(5);
        std::string expected;
        if (c.expected.rfind("OTHER/", 0) == 0) {
            expected = other_.path() + c.expected.substr(5);
        } else if (!c.expected.empty()) {
            expected = root_ / c.expected;
        }
        const std::string found = files_.fullPathForFilename(name);
        EXPECT_EQ(found, expected)
            << "name " << c.name << " with " << ::testing::PrintToString(c.searchPaths);
        // The existence check must agree with the lookup in every row.
        EXPECT_EQ(files_.isFileExist(name), !expected.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, SearchPathsAreReplacedOrExtended) {
    files_.setSearchPaths({"res/HDR"});
    files_.addSearchPath("res/HD");
    // The flag puts the path in front of the others rather than behind them. The directory need
    // not exist to be listed.
    files_.addSearchPath("first", true);
    EXPECT_EQ(files_.getSearchPaths(), (std::vector<std::string>{"first", "res/HDR", "res/HD"}));
    files_.setSearchPaths({"res/HD"});
    EXPECT_EQ(files_.getSearchPaths(), (std::vector<std::string>{"res/HD"}));
    // Reading goes through the search paths too, so this gives the res/HD file and not "root a".
    EXPECT_EQ(files_.getStringFromFile("a.png"), "hd a");
}

TEST_F(FileUtilsTest, ReadsContentsAndGivesNothingForMissingFiles) {
    // The explicit length keeps the leading zero byte. Without it the string would be empty and
    // the test would prove nothing about binary contents.
    const std::string bytes("\x00\x01\xff\n\r", 5);
    root_.write("res/blob.bin", bytes);
    EXPECT_EQ(files_.getStringFromFile("res/blob.bin"), bytes);
    EXPECT_EQ(files_.getDataFromFile("res/blob.bin"),
              (std::vector<std::uint8_t>{0x00, 0x01, 0xff, '\n', '\r'}));
    root_.write("empty.txt", "");
    // An empty file and a missing one both read as an empty string, so only the existence check
    // tells them apart.
    EXPECT_TRUE(files_.isFileExist("empty.txt"));
    EXPECT_EQ(files_.getStringFromFile("empty.txt"), "");

    // Reading a missing file is an ordinary outcome and must leave stderr silent.
    testing::internal::CaptureStderr();
    EXPECT_EQ(files_.getStringFromFile("nope.txt"), "");
    EXPECT_TRUE(files_.getDataFromFile("nope.txt").empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FileUtilsTest, RootIsMadeAbsoluteWithoutTrailingSlash) {
    files_.setResourceRoot(root_.path() + "/");
    EXPECT_EQ(files_.getResourceRoot(), root_.path());
    // A relative root is joined to the current directory, and an empty one becomes that directory
    // itself.
    const std::string cwd = fs::current_path().string();
    files_.setResourceRoot("some/where");
    EXPECT_EQ(files_.getResourceRoot(), cwd + "/some/where");
    files_.setResourceRoot("");
    EXPECT_EQ(files_.getResourceRoot(), cwd);
}

// Sets a variable for the length of a scope, or removes it when the value is null, then restores
// what was there. Two objects for the same name must end in reverse order, as nested scopes do.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer that
        // getenv returned. The flag keeps a variable that was set but empty apart from one that
        // was not set.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Just the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

/// The game's own configuration.
const engine::AppConfig kGame{"lattice-leap", "LATTICE_LEAP_RESOURCES"};

TEST(FileUtilsRootTest, EnvironmentVariableWins) {
    ScopedAppConfig config(kGame);
    TempDir dir;
    ScopedEnv env("LATTICE_LEAP_RESOURCES", (dir.path() + "/").c_str());
    EXPECT_EQ(FileUtils::findDefaultResourceRoot(), dir.path());
    EXPECT_EQ(FileUtils().getResourceRoot(), dir.path());
}

TEST(FileUtilsRootTest, OnlyTheConfiguredVariableIsRead) {
    TempDir dir;
    ScopedEnv env("LATTICE_LEAP_RESOURCES", dir.path().c_str());
    {
        // The variable still holds a valid directory, but an empty variable name in the
        // configuration means that it is not consulted.
        ScopedAppConfig config({"lattice-leap", ""});
        EXPECT_NE(FileUtils::findDefaultResourceRoot(), dir.path());
    }
    {
        ScopedAppConfig config({"lattice-leap", "OTHER_GAME_RESOURCES"});
        ScopedEnv other("OTHER_GAME_RESOURCES", nullptr);
        EXPECT_NE(FileUtils::findDefaultResourceRoot(), dir.path());
    }
}

TEST(FileUtilsRootTest, FindsTheTreeAboveTheExecutable) {
    ScopedAppConfig config(kGame);
    // The variable would win over the search, so it is removed to let the executable's place
    // decide.
    ScopedEnv env("LATTICE_LEAP_RESOURCES", nullptr);
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const fs::path source = fs::canonical(LL_SOURCE_DIR);
    // The executable sits at most three levels below the checkout when built inside it.
    fs::path dir = exe.parent_path();
    bool inside = false;
    // Tries the executable's own directory and then up to three parents, stopping at the checkout.
    // A build elsewhere skips the test, because the tree cannot be found that way.
    for (int up = 0; up <= 3 && !inside; ++up, dir = dir.parent_path()) inside = dir == source;
    if (!inside || !fs::is_directory(source / "res")) GTEST_SKIP() << "built outside the checkout";
    EXPECT_EQ(FileUtils::findDefaultResourceRoot(), source.string());
}

TEST(FileUtilsWritableTest, DefaultsToTheDataDirectoryWithASlash) {
    ScopedAppConfig config(kGame);
    TempDir dir;
    ScopedEnv env("XDG_DATA_HOME", dir.path().c_str());
    FileUtils files;
    // The path is made of XDG_DATA_HOME, the configured name and a closing slash, and the
    // directory exists once it has been returned.
    EXPECT_EQ(files.getWritablePath(), dir.path() + "/lattice-leap/");
    EXPECT_TRUE(fs::is_directory(dir.path() + "/lattice-leap"));
    // Two trailing slashes become one, so callers can append a file name directly.
    files.setWritablePath(dir.path() + "/saves//");
    EXPECT_EQ(files.getWritablePath(), dir.path() + "/saves/");
    EXPECT_TRUE(fs::is_directory(dir.path() + "/saves"));
    EXPECT_EQ(FileUtils::getInstance(), FileUtils::getInstance());
}

}  // namespace
