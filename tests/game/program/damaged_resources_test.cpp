// Damaged pictures and sounds in a window: the libraries that decode them have a lot to say
// (libpng's errors and warnings, the MP3 decoder frame after frame), and the player's terminal
// gets at most one line of the game's own for each damaged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

using Bytes = std::string;

struct Damage {
    const char* file;  // below res/
    std::function<Bytes(const Bytes&)> damage;
};

Bytes emptied(const Bytes&) { return {}; }
Bytes truncated(const Bytes& b) { return b.substr(0, std::min<std::size_t>(b.size(), 200)); }
/// Every 50th byte after the header turned over: the chunks' checks fail.
Bytes flipped(const Bytes& b) {
    Bytes d = b;
    for (std::size_t i = 60; i < d.size(); i += 50) d[i] = static_cast<char>(~d[i]);
    return d;
}
/// Bytes inside the frames changed, the frame headers kept: the decoder decodes with damage.
Bytes garbled(const Bytes& b) {
    Bytes d = b;
    unsigned seed = 1;
    for (std::size_t i = 2000; i < d.size(); i += 97) {
        seed = seed * 1103515245u + 12345u;
        d[i] = static_cast<char>(seed >> 16);
    }
    return d;
}
/// A text chunk with a wrong check after the header: libpng warns and decodes the rest.
Bytes badTextChunk(const Bytes& b) {
    const std::size_t afterHeader = 8 + 8 + 13 + 4;
    const Bytes chunk("\0\0\0\x0atEXtComment\0hi\0\0\0\0", 22);
    return b.substr(0, afterHeader) + chunk + b.substr(afterHeader);
}

TEST_F(ProgramTest, DamagedPicturesAndSoundsGiveAtMostOneLineEachInTheGamesWords) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("LL_REQUIRE_GL")) FAIL() << "no DISPLAY (LL_REQUIRE_GL=1)";
        GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    // A 640-wide window takes the large pictures; the title plays its music and the muted
    // sound at once, the gear's press its button sound.
    const std::vector<Damage> damages = {
        {"HDR/title.png", emptied},
        {"HDR/pointbase_l.png", truncated},
        {"HDR/icon_popup.png", flipped},
        {"HDR/pointbase_m.png", badTextChunk},
        {"sounds/music_track_01.mp3", garbled},
        {"sounds/muted.mp3", flipped},
        {"sounds/button.mp3", emptied},
    };
    const std::filesystem::path copy = std::filesystem::path(dataDir()).parent_path() / "copy";
    std::filesystem::create_directories(copy);
    std::filesystem::copy(std::string(LL_SOURCE_DIR) + "/res", copy / "res",
                          std::filesystem::copy_options::recursive);
    for (const Damage& d : damages) {
        const std::filesystem::path file = copy / "res" / d.file;
        const Bytes damaged = d.damage(readFile(file));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    }

    const std::string script = writeScript("gear.txt", "1.0 down 584 904\n1.1 up 584 904\n");
    // The window loads Mesa, whose driver is gone before a sanitizer's leak check runs.
    const Outcome r =
        run({"--input", script, "--seconds", "1.5", "--window", "640x960", "--data-dir", dataDir()},
            {"LATTICE_LEAP_RESOURCES=" + copy.string(), "SDL_AUDIODRIVER=dummy",
             "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> said = lines(r.err);
    for (const std::string& line : said) EXPECT_EQ(line.rfind("lattice-leap: ", 0), 0u) << r.err;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.file);
        const auto about = std::count_if(said.begin(), said.end(), [&](const std::string& line) {
            return line.find(d.file) != std::string::npos;
        });
        EXPECT_LE(about, 1) << r.err;
    }
    // Nothing else to say, but the one warning that names no picture.
    EXPECT_LE(said.size(), damages.size()) << r.err;
}

// The banner's frame and the pop-ups' frame are one picture: without it the level-up banner
// still ends, and the level it announces is revealed and played.
TEST_F(ProgramTest, WithoutTheBannersPictureTheLevelsGoOn) {
    const std::filesystem::path copy = std::filesystem::path(dataDir()).parent_path() / "copy";
    std::filesystem::create_directories(copy);
    std::filesystem::copy(std::string(LL_SOURCE_DIR) + "/res", copy / "res",
                          std::filesystem::copy_options::recursive);
    for (const char* set : {"HD", "HDR"})
        std::filesystem::remove(copy / "res" / set / "nodebase.png");
    const Outcome r = run({"--headless", "--autoplay", "basic", "--autoplay-to", "2", "--seed", "1",
                           "--data-dir", dataDir()},
                          {"LATTICE_LEAP_RESOURCES=" + copy.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("autoplay: cleared levels 1-2"), std::string::npos) << r.out;
}

}  // namespace
