// The layering of the tree, read from its sources and its build files: the engine knows
// neither the game nor the platform, the engine's core knows no SDL or OpenGL, only the program
// (the desktop's, or the browser's in game/program/web) chooses a backend, and each library
// includes only its own folder and the libraries its ll_module call declares in DEPS (the
// CMake files are the one table of what may use what).
// The tests of a folder (tests/<folder>/...) keep to the same DEPS: besides what their folder
// may include, only the test support, the tests of those folders, and what a program puts
// behind the engine's and the platform's interfaces (a backend, the stand-ins).
// A failure names the file, the line and the include.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// One `#include` line of a source file; paths from the root of the tree.
struct Include {
    // Written with forward slashes on every platform, since the rules test it by prefixes such as
    // "engine/core/".
    std::string file;
    // Counted from 1; the 0 only stands until readIncludes fills it in.
    int line = 0;
    // The text between the delimiters as written; it is not resolved against the folder of the
    // including file.
    std::string target;
    bool angled = false;  // <...> rather than "..."
};

/// A library declared by an ll_module call: its folder and the libraries of the tree it links.
struct Module {
    std::string name;
    // Compared as a plain string with what folderOf gives for a file, so it has no trailing slash:
    // "engine/core".
    std::string folder;
    // In the order written. Names from outside the tree, such as Threads::Threads, stay in the
    // list and simply match no module.
    std::vector<std::string> deps;
    // Used only in the failure text, to point at the CMake file where a link would be declared.
    std::string declaredIn;
};

// A file that cannot be opened reads as an empty string, so it yields no modules and no includes
// rather than an error.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Works on the text alone and never touches the disk: "engine/core/node.cpp" gives "engine/core",
// a bare "node.h" gives "".
std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// A string shorter than the prefix compares unequal, so no length check is needed. Callers end
// folder prefixes with a slash, so that "game/" does not match "games/x.h".
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

/// The ll_module calls of a CMake file in `folder` (from the root); `unread` counts the calls
/// whose shape this reader does not know, so that a new way of writing one cannot slip by.
std::vector<Module> readModules(const std::string& cmake, const std::string& folder, int& unread) {
    // CMake comments go first, so that a call commented out is neither read as a module nor
    // counted as unread.
    const std::string text = std::regex_replace(cmake, std::regex("#[^\n]*"), "");
    // The groups are the name, the folder below the CMake file and the list after DEPS, which may
    // be absent. Blanks include line breaks, so a call may span lines. "ll_module(engine_core DIR
    // ${CMAKE_CURRENT_SOURCE_DIR}/core DEPS Threads::Threads)" gives "engine_core", "core" and
    // "Threads::Threads".
    const std::regex call(
        R"(ll_module\(\s*(\w+)\s+DIR\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}/([\w/]+)\s*(?:DEPS\s+([^)]*))?\))");
    std::vector<Module> modules;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it) {
        Module m{(*it)[1], folder + "/" + (*it)[2].str(), {}, folder + "/CMakeLists.txt"};
        // Without DEPS the third group is empty and the loop adds nothing.
        std::istringstream deps((*it)[3].str());
        for (std::string dep; deps >> dep;) m.deps.push_back(dep);
        modules.push_back(m);
    }
    // Counts the calls by their plain opening text, independently of the pattern. Each match of
    // the pattern starts with that same text, so the count is never below the number of modules
    // and the subtraction cannot wrap.
    std::size_t calls = 0;
    for (std::size_t at = text.find("ll_module("); at != std::string::npos;
         at = text.find("ll_module(", at + 1))
        ++calls;
    // Added to, not assigned, so one counter can run over several CMake files. Four calls of which
    // the pattern reads three add 1.
    unread += static_cast<int>(calls - modules.size());
    return modules;
}

// Goes line by line to know each include's number. The preprocessor is not run, so an include
// inside an inactive #if is listed as well.
std::vector<Include> readIncludes(const std::string& file, const std::string& text) {
    // Static, so the pattern is compiled once for the whole tree. The directive must open the line
    // apart from blanks, which lets "  #  include" through and leaves out a line starting with
    // "//".
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (std::regex_search(line, m, directive))
            includes.push_back({file, number, m[2].str(), m[1].str() == "<"});
    }
    return includes;
}

// ----- the rules: each gives the reason an include breaks it, or nothing -----

using Rule = std::function<std::string(const Include&, const std::vector<Module>&)>;

// Quoted and angled includes are judged alike. The module list is unused here and taken only to
// fit the Rule signature.
std::string engineKnowsNoGame(const Include& inc, const std::vector<Module>&) {
    if (!startsWith(inc.file, "engine/")) return {};
    if (startsWith(inc.target, "game/") || startsWith(inc.target, "platform/"))
        return "the engine knows neither the game nor the platform";
    return {};
}

// Holds for engine/core/ alone: the same <SDL.h> in engine/headless/ passes.
std::string coreKnowsNoSdlOrGl(const Include& inc, const std::vector<Module>&) {
    // Anchored at the start of the target. "SDL[._]" takes SDL.h and SDL_mixer.h, "SDL2?/" takes
    // the folder forms SDL/ and SDL2/.
    static const std::regex backend(R"(^(SDL2?/|SDL[._]|GL/|GLES\d*/|EGL/|KHR/|glad/|OpenGL/))");
    if (!startsWith(inc.file, "engine/core/")) return {};
    if (std::regex_search(inc.target, backend)) return "the engine's core knows no SDL or OpenGL";
    return {};
}

std::string onlyTheProgramChoosesABackend(const Include& inc, const std::vector<Module>&) {
    if (!startsWith(inc.file, "game/") || startsWith(inc.file, "game/program/")) return {};
    if (startsWith(inc.target, "engine/headless/") || startsWith(inc.target, "engine/sdl_gl/") ||
        startsWith(inc.target, "engine/web/"))
        return "only the program chooses a backend";
    return {};
}

// Finds the library that owns the including file, then looks for a module that both has the
// target's folder and is named in the owner's DEPS. Links are not followed further: game_shell
// links game_screens, which links game_common, yet a shell file including "game/common/geometry.h"
// breaks the rule.
std::string includesOnlyWhatItLinks(const Include& inc, const std::vector<Module>& modules) {
    if (inc.angled) return {};
    // Without a slash, find gives npos and substr returns the whole target, so "helper.h" is no
    // folder of the tree and passes on the next line.
    const std::string top = inc.target.substr(0, inc.target.find('/'));
    if (top != "engine" && top != "game" && top != "platform") return {};
    // The folders must be equal; lying somewhere below a library's folder does not make a file its
    // source.
    const auto own = std::find_if(modules.begin(), modules.end(),
                                  [&](const Module& m) { return m.folder == folderOf(inc.file); });
    if (own == modules.end()) return {};  // not a library's own source (a program, a demo)
    const std::string folder = folderOf(inc.target);
    if (folder == own->folder) return {};
    // Both conditions must hold for one module. A folder that no call declares therefore matches
    // nothing and breaks the rule, as "game/program/options.h" does from game/common in the test
    // below.
    for (const Module& m : modules)
        if (m.folder == folder &&
            std::find(own->deps.begin(), own->deps.end(), m.name) != own->deps.end())
            return {};
    // Lists only links that are modules of the tree, so a library that links just Threads::Threads
    // is reported with "(nothing)".
    std::string linked;
    for (const std::string& dep : own->deps)
        for (const Module& m : modules)
            if (m.name == dep) linked += (linked.empty() ? "" : ", ") + dep;
    return own->name + " includes only " + own->folder + " and what it links in " +
           own->declaredIn + " (" + (linked.empty() ? "nothing" : linked) + ")";
}

/// Whether `path` is `folder` or lies below it.
bool isWithin(const std::string& path, const std::string& folder) {
    return path == folder || startsWith(path, folder + "/");
}

/// The folders a test may include whatever folder it tests: the implementations a program
/// chooses behind the engine's and the platform's interfaces (a test, too, is a program).
const std::vector<std::string>& chosenByAProgram() {
    static const std::vector<std::string> folders = {
        "engine/headless", "engine/sdl_gl", "engine/text", "platform/desktop", "platform/plugins"};
    return folders;
}

std::string testsIncludeOnlyWhatTheirFolderMay(const Include& inc,
                                               const std::vector<Module>& modules) {
    if (inc.angled || !startsWith(inc.file, "tests/")) return {};
    const std::string top = inc.target.substr(0, inc.target.find('/'));
    if (top != "engine" && top != "game" && top != "platform" && top != "tests") return {};
    // The folder under test: the deepest library whose folder the test's folder mirrors.
    const std::string mirrored = folderOf(inc.file).substr(std::string("tests/").size());
    const Module* own = nullptr;
    for (const Module& m : modules)
        if (isWithin(mirrored, m.folder) && (!own || m.folder.size() > own->folder.size()))
            own = &m;
    if (!own) return {};  // the test support, the tree's own test
    std::vector<std::string> allowed = {own->folder};
    for (const std::string& dep : own->deps)
        for (const Module& m : modules)
            if (m.name == dep) allowed.push_back(m.folder);

    const std::string folder = folderOf(inc.target);
    if (top == "tests") {
        if (isWithin(folder, "tests/support")) return {};
        const std::string tested = folder.substr(std::string("tests/").size());
        for (const std::string& f : allowed)
            if (isWithin(tested, f)) return {};
    } else {
        for (const std::string& f : allowed)
            if (folder == f) return {};
        for (const std::string& f : chosenByAProgram())
            if (folder == f) return {};
    }
    std::string named;
    for (std::size_t i = 1; i < allowed.size(); ++i) named += (i > 1 ? ", " : "") + allowed[i];
    return "tests of " + own->name + " include only what " + own->folder + " may (" +
           (named.empty() ? "nothing else" : named) +
           "), their tests, the test support and what a program chooses";
}

/// Every include of `includes` that breaks `rule`, one line each.
std::string broken(const std::vector<Include>& includes, const std::vector<Module>& modules,
                   const Rule& rule) {
    // A line reads like a compiler message, file:line: first, then the include in its own
    // delimiters and the reason. An empty report means that the rule holds.
    std::string report;
    for (const Include& inc : includes) {
        const std::string why = rule(inc, modules);
        if (!why.empty())
            report += inc.file + ":" + std::to_string(inc.line) + ": #include " +
                      (inc.angled ? "<" + inc.target + ">" : "\"" + inc.target + "\"") + ": " +
                      why + "\n";
    }
    return report;
}

/// A cycle of the declared links, as "a -> b -> a", or nothing.
std::string findCycle(const std::vector<Module>& modules) {
    // Keyed by name, so the search can step from a dependency to that library's own links.
    std::map<std::string, std::vector<std::string>> links;
    for (const Module& m : modules) links[m.name] = m.deps;
    // A name not met before starts at 0 through operator[].
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    // Depth-first search, held in a std::function so that it can call itself. It returns the first
    // cycle found or an empty string.
    std::function<std::string(const std::string&)> visit = [&](const std::string& name) {
        // Names without an ll_module call have no links to follow, and a library already done is
        // known to lead to no cycle.
        if (!links.count(name) || state[name] == 2) return std::string();
        // Meeting a name that is still on the path closes a cycle. It is printed from that name
        // on, without the way that led there: with the path x, a, b and a next, the result is "a
        // -> b -> a".
        if (state[name] == 1) {
            std::string cycle;
            for (auto it = std::find(path.begin(), path.end(), name); it != path.end(); ++it)
                cycle += *it + " -> ";
            return cycle + name;
        }
        state[name] = 1;
        path.push_back(name);
        // A found cycle is returned at once, leaving path and state as they are, because the whole
        // search ends with it.
        for (const std::string& dep : links[name])
            if (std::string cycle = visit(dep); !cycle.empty()) return cycle;
        path.pop_back();
        // Set only after every dependency was searched; set earlier, it would hide a cycle running
        // back to this name.
        state[name] = 2;
        return std::string();
    };
    // Starts from every module, since no single one need reach all the others.
    for (const Module& m : modules)
        if (std::string cycle = visit(m.name); !cycle.empty()) return cycle;
    return {};
}

// ----- the tree -----

class IncludeLayering : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const fs::path root(LL_SOURCE_DIR);
        for (const char* folder : {"engine", "platform", "game"}) {
            const fs::path cmake = root / folder / "CMakeLists.txt";
            std::vector<Module> found = readModules(readText(cmake), folder, unread_);
            modules_.insert(modules_.end(), found.begin(), found.end());
        }
        for (const char* folder : {"engine", "platform", "game", "tests"})
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
                const std::string file = fs::relative(entry.path(), root).generic_string();
                std::vector<Include> found = readIncludes(file, readText(entry.path()));
                includes_.insert(includes_.end(), found.begin(), found.end());
            }
    }

    static std::vector<Module> modules_;
    static std::vector<Include> includes_;
    // Summed over the three CMake files.
    static int unread_;
};

std::vector<Module> IncludeLayering::modules_;
std::vector<Include> IncludeLayering::includes_;
int IncludeLayering::unread_ = 0;

// Guards the other tests of the suite, which would pass without a word if nothing had been read.
TEST_F(IncludeLayering, EveryDeclaredLibraryIsReadAndHasSources) {
    EXPECT_EQ(unread_, 0) << "an ll_module call of a new shape: teach this test to read it";
    ASSERT_FALSE(modules_.empty());
    for (const Module& m : modules_) {
        // Looks for an include rather than a file, so at least one source lying directly in the
        // library's folder must contain an #include line.
        const bool hasIncludes = std::any_of(includes_.begin(), includes_.end(), [&](auto& inc) {
            return folderOf(inc.file) == m.folder;
        });
        EXPECT_TRUE(hasIncludes) << m.name << ": nothing read in " << m.folder;
    }
}

// The reverse of the test above, from folder to call. Files of an undeclared folder would have no
// owner in includesOnlyWhatItLinks and would escape that rule.
TEST_F(IncludeLayering, EveryGameFolderIsADeclaredLibrary) {
    const fs::path game = fs::path(LL_SOURCE_DIR) / "game";
    for (const auto& entry : fs::directory_iterator(game)) {
        if (!entry.is_directory()) continue;
        const std::string folder = "game/" + entry.path().filename().string();
        EXPECT_TRUE(std::any_of(modules_.begin(), modules_.end(),
                                [&](const Module& m) { return m.folder == folder; }))
            << folder << " has no ll_module call in game/CMakeLists.txt";
    }
}

// Compared with "" instead of tested for emptiness, so that a failure prints the cycle.
TEST_F(IncludeLayering, TheDeclaredLinksHaveNoCycle) { EXPECT_EQ(findCycle(modules_), ""); }

TEST_F(IncludeLayering, NoIncludeBreaksALayer) {
    const struct {
        const char* rule;
        Rule check;
    } rules[] = {
        {"the engine knows neither the game nor the platform", engineKnowsNoGame},
        {"the engine's core knows no SDL or OpenGL", coreKnowsNoSdlOrGl},
        {"only the program chooses a backend", onlyTheProgramChoosesABackend},
        {"each library includes only itself and what it links", includesOnlyWhatItLinks},
        {"the tests of a folder include only what it may", testsIncludeOnlyWhatTheirFolderMay},
    };
    for (const auto& r : rules) {
        const std::string report = broken(includes_, modules_, r.check);
        EXPECT_TRUE(report.empty()) << r.rule << ":\n" << report;
    }
}

// ----- the rules on a made-up tree, so that a rule that can no longer fail shows -----

TEST(IncludeRules, TellTheAllowedFromTheBroken) {
    int unread = 0;
    const std::vector<Module> modules = readModules(
        "# the layers\n"
        "ll_module(engine_core DIR ${CMAKE_CURRENT_SOURCE_DIR}/core DEPS Threads::Threads)\n"
        "ll_module(engine_headless DIR ${CMAKE_CURRENT_SOURCE_DIR}/headless\n"
        "          DEPS engine_core)\n",
        "engine", unread);
    std::vector<Module> game = readModules(
        "ll_module(game_common DIR ${CMAKE_CURRENT_SOURCE_DIR}/common DEPS engine_core)\n"
        "ll_module(game_screens DIR ${CMAKE_CURRENT_SOURCE_DIR}/screens\n"
        "          DEPS game_common engine_core)\n"
        "ll_module(game_shell DIR ${CMAKE_CURRENT_SOURCE_DIR}/shell DEPS game_screens)\n"
        "ll_module(odd_one ${CMAKE_CURRENT_SOURCE_DIR}/odd)\n",
        "game", unread);
    EXPECT_EQ(unread, 1) << "the call without DIR";
    std::vector<Module> all = modules;
    all.insert(all.end(), game.begin(), game.end());
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[1].deps, (std::vector<std::string>{"engine_core"}));

    const struct {
        const char* file;
        const char* line;
        const char* broken;  // the rule's reason begins so; empty: allowed
    } cases[] = {
        {"engine/core/node.cpp", "#include \"engine/core/ref.h\"", ""},
        {"engine/core/node.cpp", "#include \"game/common/geometry.h\"", "the engine knows"},
        {"engine/headless/x.cpp", "  #  include \"platform/plugins/plugins.h\"",
         "the engine knows"},
        {"engine/core/node.cpp", "#include <SDL.h>", "the engine's core"},
        {"engine/core/node.cpp", "#include <SDL2/SDL_mixer.h>", "the engine's core"},
        {"engine/core/node.cpp", "#include <GL/gl.h>", "the engine's core"},
        {"engine/headless/x.cpp", "#include <SDL.h>", ""},
        {"engine/core/node.cpp", "#include <string>", ""},
        {"game/screens/a.cpp", "#include \"engine/headless/headless_platform.h\"",
         "only the program"},
        {"game/program/main.cpp", "#include \"engine/sdl_gl/sdl_runner.h\"", ""},
        {"game/shell/a.cpp", "#include \"engine/web/web_runner.h\"", "only the program"},
        {"game/program/web/main.cpp", "#include \"engine/web/web_runner.h\"", ""},
        {"game/screens/a.cpp", "#include \"game/common/geometry.h\"", ""},
        {"game/screens/a.cpp", "#include \"game/screens/b.h\"", ""},
        {"game/screens/a.cpp", "#include \"engine/core/node.h\"", ""},
        {"game/screens/a.cpp", "#include \"game/shell/main_scene.h\"", "game_screens includes"},
        {"game/shell/a.cpp", "#include \"game/common/geometry.h\"", "game_shell includes"},
        {"game/common/a.h", "#include \"game/program/options.h\"", "game_common includes"},
        {"game/program/main.cpp", "#include \"game/shell/app_delegate.h\"", ""},
        {"game/screens/a.cpp", "// #include \"game/shell/main_scene.h\"", ""},
        // The tests of a folder keep to its DEPS.
        {"tests/game/screens/a_test.cpp", "#include \"game/screens/b.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"game/common/geometry.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"engine/core/node.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"game/shell/main_scene.h\"",
         "tests of game_screens include"},
        {"tests/game/common/a_test.cpp", "#include \"game/screens/b.h\"",
         "tests of game_common include"},
        {"tests/game/screens/gl/a_test.cpp", "#include \"game/shell/main_scene.h\"",
         "tests of game_screens include"},
        {"tests/game/shell/gl/a_test.cpp", "#include \"game/screens/b.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"tests/support/game_test.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"tests/game/screens/fixture.h\"", ""},
        {"tests/game/shell/a_test.cpp", "#include \"tests/game/screens/fixture.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"tests/game/shell/fixture.h\"",
         "tests of game_screens include"},
        {"tests/game/screens/a_test.cpp", "#include \"fixture.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"engine/headless/headless_platform.h\"", ""},
        {"tests/game/screens/a_test.cpp", "#include \"platform/desktop/share_substitute.h\"", ""},
        {"tests/engine/core/a_test.cpp", "#include \"game/common/geometry.h\"",
         "tests of engine_core include"},
        {"tests/support/game_test.h", "#include \"game/shell/main_scene.h\"", ""},
        {"tests/tree/a_test.cpp", "#include \"game/shell/main_scene.h\"", ""},
    };
    const Rule rules[] = {engineKnowsNoGame, coreKnowsNoSdlOrGl, onlyTheProgramChoosesABackend,
                          includesOnlyWhatItLinks, testsIncludeOnlyWhatTheirFolderMay};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        const std::vector<Include> includes = readIncludes(c.file, std::string("\n") + c.line);
        std::string reasons;
        for (const Rule& rule : rules) reasons += broken(includes, all, rule);
        if (*c.broken == '\0') {
            EXPECT_EQ(reasons, "");
        } else {
            EXPECT_NE(reasons.find(std::string(c.file) + ":2: "), std::string::npos) << reasons;
            EXPECT_NE(reasons.find(c.broken), std::string::npos) << reasons;
        }
    }

    EXPECT_EQ(findCycle(all), "");
    all[2].deps.push_back("game_shell");  // common would link the shell above it
    EXPECT_EQ(findCycle(all), "game_common -> game_shell -> game_screens -> game_common");
}

}  // namespace
