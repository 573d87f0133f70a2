// asset_gen: draws the game's pictures, synthesises its sounds, and checks what it wrote.
//
//   asset_gen [--only pictures|sounds] <output-root>   write HD/, HDR/, icon/ and sounds/ under
//                                                      the root
//   asset_gen --check <root>                           check an existing asset tree only
//
// Every written file is read back and checked (picture sizes and spot alphas, MP3 decoding,
// length and peak level). With --check, the number font and the locale files are checked too.
// The exit status is non-zero when anything fails.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tools/asset_gen/locales.h"
#include "tools/asset_gen/mp3.h"
#include "tools/asset_gen/pictures.h"
#include "tools/asset_gen/sounds.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Writes or only checks an asset tree, with one Options value steering the run and one Report
// collecting the outcome. main fills Options from the command line, then hands both to doPictures,
// doIcon, doSounds and doTexts in turn. In a writing run the first three create their directory,
// produce each file and then verify it from disk; with check set they skip straight to verifying.
// Problems with single files are counted in the Report, not returned, so one bad file does not
// stop the rest. main turns the failure count into the exit status at the end.
struct Options {
    bool check = false;
    // Both kinds are on by default, and --only works by clearing the other one. This flag covers
    // the icon as well as the catalogue pictures.
    bool pictures = true;
    bool sounds = true;
    fs::path root;
};

// Returns 2 so that a bad command line can be told apart from the status 1 of failed checks.
int usage() {
    std::fprintf(stderr,
                 "usage: asset_gen [--only pictures|sounds] <output-root>\n"
                 "       asset_gen --check <root>\n");
    return 2;
}

// Options and the root may come in any order. A false return makes main print the usage text; a
// missing root has no message of its own.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            o.check = true;
        } else if (arg == "--only" && i + 1 < argc) {
            // Advancing i consumes the value, which would otherwise be read as the root on the
            // next round.
            const std::string what = argv[++i];
            if (what == "pictures") {
                o.sounds = false;
            } else if (what == "sounds") {
                o.pictures = false;
            } else {
                std::fprintf(stderr, "asset_gen: --only takes pictures or sounds, not %s\n",
                             what.c_str());
                return false;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "asset_gen: unknown option %s\n", arg.c_str());
            return false;
        } else if (o.root.empty()) {
            o.root = arg;
        } else {
            std::fprintf(stderr, "asset_gen: more than one root given\n");
            return false;
        }
    }
    return !o.root.empty();
}

// Full scale, 1.0, gives 0 dBFS and 0.5 gives about -6.0. Zero has no logarithm, so -200 stands in
// and keeps later comparisons and messages finite.
double dbfs(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -200.0; }

bool readFile(const fs::path& file, std::vector<unsigned char>& data) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    // Stream buffer iterators take the raw bytes without skipping white space, and assign drops
    // whatever the vector held. An empty file still counts as read; judging the content is the
    // caller's job.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const fs::path& file, const std::vector<unsigned char>& data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// Counts results for the closing summary. Callers end the handling of a file with a single fail or
// ok, so the totals can be read as numbers of files.
class Report {
  public:
    void fail(const fs::path& file, const std::string& why) {
        std::fprintf(stderr, "asset_gen: %s: %s\n", file.c_str(), why.c_str());
        ++failures_;
    }
    void ok(const std::string& line) {
        std::printf("%s\n", line.c_str());
        ++passed_;
    }
    int failures() const { return failures_; }
    int passed() const { return passed_; }

  private:
    int failures_ = 0;
    int passed_ = 0;
};

bool makeDir(const fs::path& dir, Report& report) {
    std::error_code ec;
    // A directory that already exists is no error here. The return value would be false in that
    // case too, so only ec tells success from failure.
    fs::create_directories(dir, ec);
    if (ec) {
        report.fail(dir, "cannot create directory: " + ec.message());
        return false;
    }
    return true;
}

void doPictures(const Options& o, Report& report) {
    for (const ResourceSet& set : kResourceSets) {
        const fs::path dir = o.root / set.dir;
        // The short circuit keeps --check from creating anything. If the directory cannot be made,
        // the whole set counts as one failure and the next set is still tried.
        if (!o.check && !makeDir(dir, report)) {
            continue;
        }
        for (const Picture& picture : pictureCatalogue()) {
            const fs::path file = dir / picture.name;
            std::string error;
            if (!o.check && !writePicture(picture, set.scale, file, error)) {
                report.fail(file, error);
                continue;
            }
            if (!verifyPicture(picture, set.scale, file, error)) {
                report.fail(file, error);
                continue;
            }
            report.ok(std::string(set.dir) + "/" + picture.name + " " +
                      std::to_string(pixelSize(picture.width, set.scale)) + "x" +
                      std::to_string(pixelSize(picture.height, set.scale)));
        }
    }
}

void doIcon(const Options& o, Report& report) {
    const Picture& icon = appIcon();
    const fs::path dir = o.root / "icon";
    if (!o.check && !makeDir(dir, report)) return;
    // The program's icon, and the two sizes a browser asks of a page that can be installed.
    const struct {
        // Borrowed pointer: the first entry points into the name of the static icon, which
        // outlives this array.
        const char* name;
        // Factor on the icon's 256-unit design size: 0.75 gives 192 pixels and 2.0 gives 512,
        // matching the file names. Change name and factor together.
        double scale;
    } sizes[] = {
        {icon.name.c_str(), 1.0}, {"lattice-leap-192.png", 0.75}, {"lattice-leap-512.png", 2.0}};
    for (const auto& size : sizes) {
        const fs::path file = dir / size.name;
        std::string error;
        if (!o.check && !writePicture(icon, size.scale, file, error)) {
            report.fail(file, error);
            continue;
        }
        if (!verifyPicture(icon, size.scale, file, error)) {
            report.fail(file, error);
            continue;
        }
        report.ok(std::string("icon/") + size.name + " " +
                  std::to_string(pixelSize(icon.width, size.scale)) + "x" +
                  std::to_string(pixelSize(icon.height, size.scale)));
    }
}

// Stops at the first rule broken and explains it in error; line is set only on success. A channels
// value of 0 means the expected count is unknown, and that test is skipped.
bool checkSound(const Sound& sound, const std::vector<unsigned char>& data, size_t channels,
                std::string& line, std::string& error) {
    Mp3Info info;
    if (!decodeMp3(data, info, error)) {
        return false;
    }
    // Samples are counted per channel, so stereo needs no halving: 66150 samples at 44100 Hz last
    // 1.5 s. The result means something only once the rate test below has passed.
    const double seconds = static_cast<double>(info.samples) / kSampleRate;
    if (info.sampleRate != kSampleRate) {
        error = "sample rate " + std::to_string(info.sampleRate) + " Hz";
        return false;
    }
    if (channels != 0 && static_cast<size_t>(info.channels) != channels) {
        error = std::to_string(info.channels) + " channels decoded";
        return false;
    }
    // Tested before the length, because without the tag the encoder's delay and padding are not
    // known and could not be taken off the sample count.
    if (!info.hasInfoTag) {
        error = "no encoder delay and padding tag";
        return false;
    }
    if (seconds < sound.minSeconds || seconds > sound.maxSeconds) {
        error = "lasts " + std::to_string(seconds) + " s";
        return false;
    }
    // The limit itself already fails. Silence maps to -200 dBFS instead of a loud value, so it
    // needs the separate test that follows.
    if (dbfs(info.peak) >= kMaxDecodedPeakDbfs) {
        error = "decoded peak " + std::to_string(dbfs(info.peak)) + " dBFS";
        return false;
    }
    if (info.peak == 0) {
        error = "decodes to silence";
        return false;
    }
    char buf[160];
    // The size argument bounds the write: an overlong sound name shortens the report line and
    // cannot overrun buf.
    std::snprintf(
        buf, sizeof buf, "sounds/%s.mp3 %.3f s, %d ch, %d kbps, peak %.1f dBFS, %zu bytes",
        sound.name.c_str(), seconds, info.channels, info.bitrate, dbfs(info.peak), data.size());
    line = buf;
    return true;
}

void doSounds(const Options& o, Report& report) {
    const fs::path dir = o.root / "sounds";
    if (!o.check && !makeDir(dir, report)) {
        return;
    }
    for (const Sound& sound : soundCatalogue()) {
        const fs::path file = dir / (sound.name + ".mp3");
        std::string error;
        std::vector<unsigned char> data;
        // Stays 0 under --check, where nothing is rendered to compare the decoded channel count
        // with.
        size_t channels = 0;
        if (!o.check) {
            const std::vector<Buffer> pcm = renderSound(sound);
            // renderSound gives one buffer per channel, so their number is what the decoded file
            // must show.
            channels = pcm.size();
            if (!encodeMp3(pcm, sound.kbps, data, error)) {
                report.fail(file, error);
                continue;
            }
            if (!writeFile(file, data)) {
                report.fail(file, "cannot write");
                continue;
            }
        }
        // Replaces the encoded bytes in data with those on disk, so that checkSound judges the
        // stored file in both modes.
        if (!readFile(file, data)) {
            report.fail(file, "cannot read");
            continue;
        }
        std::string line;
        if (!checkSound(sound, data, channels, line, error)) {
            report.fail(file, error);
            continue;
        }
        report.ok(line);
    }
}

// Runs whatever --only selected. An absent file outside --check adds to neither count.
void doTexts(const Options& o, Report& report) {
    // Font and locale files are copied or written by hand, not generated; a fresh output root
    // has none, so they are checked when present, and required only by --check.
    const fs::path font = o.root / "fonts" / "number.ttf";
    std::string error;
    if (fs::exists(font)) {
        if (verifyFont(font, error)) {
            report.ok("fonts/number.ttf " + std::to_string(fs::file_size(font)) + " bytes");
        } else {
            report.fail(font, error);
        }
    } else if (o.check) {
        report.fail(font, "missing");
    }
    for (const char* name : {"en.xml", "kr.xml"}) {
        const fs::path file = o.root / "locales" / name;
        if (fs::exists(file)) {
            if (verifyLocale(file, error)) {
                // The number of known keys is also the file's own, since verifyLocale accepts only
                // a file with each known key once and no others.
                report.ok(std::string("locales/") + name + " " +
                          std::to_string(localeKeys().size()) + " keys");
            } else {
                report.fail(file, error);
            }
        } else if (o.check) {
            report.fail(file, "missing");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        return usage();
    }
    // Only --check needs an existing root; a writing run creates it along with its subdirectories.
    if (o.check && !fs::is_directory(o.root)) {
        std::fprintf(stderr, "asset_gen: %s is not a directory\n", o.root.c_str());
        return 1;
    }
    Report report;
    if (o.pictures) {
        doPictures(o, report);
        doIcon(o, report);
    }
    if (o.sounds) {
        doSounds(o, report);
    }
    doTexts(o, report);
    if (report.failures() > 0) {
        std::fprintf(stderr, "asset_gen: %d check(s) failed, %d passed\n", report.failures(),
                     report.passed());
        return 1;
    }
    std::printf("asset_gen: %d files %s, all checks passed\n", report.passed(),
                o.check ? "checked" : "written or checked");
    return 0;
}
