// Known answers: seeded, scripted runs of the built game, each of which must give the trace it
// gave when it was recorded, line for line. The recorded traces are kept in the tree
// (tests/game/program/known_traces/<name>.trace), each with the hash of its lines here, so a
// trace file cannot change unseen either. Whatever changes what the game does, or when, shows
// here; the failure prints the lines that differ, as a line diff against the recorded trace.
// When the change is meant, LL_RECORD_TRACES=1 writes the new traces over the recorded ones
// (the test then fails once more, on the hashes, which are recorded by hand).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/fnv1a.h"
#include "tests/game/program/program_fixture.h"

namespace {

/// Whether a line tells what the recorded traces came before: the player's cues (the hint
/// and the failure feedback) and the hint's stored flag. The recorded hashes leave them out.
bool isCueLine(const std::string& line) {
    for (const char* kind : {" hint ", " feedback ", " store HINT_DONE_"})
        if (line.find(kind) != std::string::npos) return true;
    return false;
}

/// The lines but the cue lines.
std::vector<std::string> withoutCues(std::vector<std::string> trace) {
    trace.erase(std::remove_if(trace.begin(), trace.end(), isCueLine), trace.end());
    return trace;
}

/// FNV-1a, 64 bits, over the lines but the cue lines, each ended by a line break.
std::uint64_t traceHash(const std::vector<std::string>& trace) {
    std::uint64_t hash = engine::kFnv1aOffsetBasis;
    for (const std::string& line : trace) {
        if (isCueLine(line)) continue;
        hash = engine::fnv1a("\n", engine::fnv1a(line, hash));
    }
    return hash;
}

const std::string kTraceDir = std::string(LL_SOURCE_DIR) + "/tests/game/program/known_traces/";

/// The lines where `now` departs from `recorded`: the common start and end are skipped and the
/// middle is shown as "-" (recorded) and "+" (now) lines, at most `kShown` of each.
std::string lineDiff(const std::vector<std::string>& recorded,
                     const std::vector<std::string>& now) {
    constexpr std::size_t kShown = 40;
    std::size_t head = 0;
    while (head < recorded.size() && head < now.size() && recorded[head] == now[head]) ++head;
    std::size_t tail = 0;
    while (tail < recorded.size() - head && tail < now.size() - head &&
           recorded[recorded.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    std::ostringstream out;
    out << "@@ recorded lines " << head + 1 << "-" << recorded.size() - tail << ", now lines "
        << head + 1 << "-" << now.size() - tail << " @@\n";
    const auto side = [&](const std::vector<std::string>& lines, const char* mark) {
        const std::size_t end = lines.size() - tail;
        for (std::size_t i = head; i < end && i < head + kShown; ++i)
            out << mark << lines[i] << "\n";
        if (end > head + kShown) out << mark << "... " << end - head - kShown << " more\n";
    };
    side(recorded, "-");
    side(now, "+");
    return out.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string hex(std::uint64_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

struct KnownRun {
    const char* name;
    const char* script;
    const char* seconds;  // how long the run lasts, on its clock
    std::uint64_t hash;   // of the trace when it was recorded
    /// When set, no script: the game plays itself in basic mode up to this level, and the run
    /// ends when it is cleared.
    const char* autoplayTo = nullptr;
};

// Taps are at the middle of the buttons in design units: the gear (584, 904); the switches of
// the options, music (224, 639), sound effects (224, 558), vibration (224, 476), battery saving
// (224, 395); the progress reset (416, 326); a box's upper (yes) and lower (no) button
// (416, 350) and (416, 273).
const KnownRun kRuns[] = {
    {"TitleAndOptions",
     "# the title's entry animation plays out; then the gear opens the options\n"
     "3.0 down 584 904\n"
     "3.1 up 584 904\n"
     "# every switch flipped: music (off and on again), sound effects, vibration, battery\n"
     "# saving (on, and off again)\n"
     "4.5 down 224 639\n"
     "4.6 up 224 639\n"
     "5.0 down 224 639\n"
     "5.1 up 224 639\n"
     "5.5 down 224 558\n"
     "5.6 up 224 558\n"
     "6.0 down 224 476\n"
     "6.1 up 224 476\n"
     "6.5 down 224 395\n"
     "6.6 up 224 395\n"
     "7.0 down 224 395\n"
     "7.1 up 224 395\n"
     "# the cross closes the options, the gear opens them again\n"
     "7.5 down 584 904\n"
     "7.6 up 584 904\n"
     "8.5 down 584 904\n"
     "8.6 up 584 904\n"
     "# the progress reset asks first: yes\n"
     "10.0 down 416 326\n"
     "10.1 up 416 326\n"
     "11.0 down 416 350\n"
     "11.1 up 416 350\n"
     "# the back key on the title asks whether to quit: no\n"
     "12.5 key back\n"
     "13.5 down 416 273\n"
     "13.6 up 416 273\n"
     "# asked again, and the back key closes the box\n"
     "15.0 key back\n"
     "15.5 key back\n"
     "# a trip to the background\n"
     "16.0 background\n"
     "16.5 foreground\n",
     "18", 0xf7fb234b15d6e839ull},
    // No pointer at all: the keys and a pad choose the mode, hold the charge, press the
    // buttons of the game-over screen and of the quit question, and the pad's Start and east
    // button are the back key.
    {"KeysAndPadOnly",
     "# the first key shows the focus on the basic mode; down to infinite, Enter starts it\n"
     "1.5 key down\n"
     "1.7 key down\n"
     "1.9 key enter\n"
     "# a charge held by Enter\n"
     "5.0 key enter down\n"
     "5.6 key enter up\n"
     "# the south button and a trigger as one press: restart on the game-over screen\n"
     "8.0 pad south down\n"
     "8.4 pad rtrigger down\n"
     "8.9 pad south up\n"
     "9.3 pad rtrigger up\n"
     "# a charge held by the space bar\n"
     "12.0 key space down\n"
     "12.8 key space up\n"
     "# Start leaves the run from the game-over screen; on the title east asks to quit, and\n"
     "# the left trigger answers no\n"
     "15.0 pad start\n"
     "16.0 key down\n"
     "16.5 pad east\n"
     "18.0 pad ltrigger down\n"
     "18.7 pad ltrigger up\n",
     "20", 0x10decf971d748e92ull},
    // The game playing levels 1 to 3 by itself: every press, landing and level entry of the
    // autoplay, from the title on.
    {"AutoplayOfLevelsOneToThree", "", "300", 0xc3a88c0c4bb856d1ull, "3"},
};

void PrintTo(const KnownRun& known, std::ostream* os) { *os << known.name; }

class KnownTrace : public ProgramTest, public ::testing::WithParamInterface<KnownRun> {};

TEST_P(KnownTrace, IsTheRecordedOne) {
    const KnownRun& known = GetParam();
    std::vector<std::string> args = {"--headless", "--trace", "--seconds", known.seconds,
                                     "--seed",     "1",       "--lang",    "en",
                                     "--data-dir", dataDir()};
    if (known.autoplayTo) {
        args.insert(args.end(), {"--autoplay", "basic", "--autoplay-to", known.autoplayTo});
    } else {
        args.insert(args.end(), {"--input", writeScript("input.txt", known.script)});
    }
    // Nothing of the machine's may reach the run: the links, the stand-in video's length and
    // the resources are the program's own.
    const Outcome r =
        run(args, {"LATTICE_LEAP_WEB_URL", "LATTICE_LEAP_STORE_URL", "LATTICE_LEAP_MORE_APPS_URL",
                   "LATTICE_LEAP_AD_SECONDS", "LATTICE_LEAP_RESOURCES"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> trace = withoutCues(lines(r.out));
    const std::string file = kTraceDir + known.name + ".trace";
    if (const char* record = std::getenv("LL_RECORD_TRACES"); record && *record) {
        std::ofstream(file, std::ios::binary) << r.out;
    }
    const std::vector<std::string> recorded = withoutCues(readLines(file));
    EXPECT_EQ(hex(traceHash(recorded)), hex(known.hash))
        << file << " is not the trace that was recorded";
    EXPECT_TRUE(trace == recorded) << "the trace (" << trace.size() << " lines) departs from "
                                   << file << " (" << recorded.size() << " lines):\n"
                                   << lineDiff(recorded, trace);
    EXPECT_EQ(hex(traceHash(trace)), hex(known.hash));
}

INSTANTIATE_TEST_SUITE_P(Runs, KnownTrace, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<KnownRun>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
