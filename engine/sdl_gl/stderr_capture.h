#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace engine {

/// Keeps what libraries print on the standard error for themselves while one of their calls
/// runs (libpng's "libpng error: ..." through SDL_image, the MP3 decoder's running
/// commentary through SDL_mixer), so that the engine can say it in one line of its own.
///
/// From construction to `finish`, everything written to file descriptor 2 by anyone in the
/// process, on any thread, goes into an unnamed temporary file instead, but the engine's own
/// lines (`logLine`), which go on to the real standard error; `finish` (or the
/// destructor) puts the standard error back. Keep it around the library call only, and finish
/// it on the thread that made it. Captures on different threads take turns: a second one
/// waits in its constructor until the first has finished (one inside another on the same
/// thread nests). When no temporary file can be had, nothing is captured and the text goes where it
/// always went. A sanitizer's report (or UBSan's "runtime error:") caught in a capture goes
/// on to the standard error whole when the capture finishes; a crash inside a capture takes
/// its text with it.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// Ends the capture and gives the non-empty lines written meanwhile, trimmed, in order
    /// (at most `kMaxLines` of them, each cut to `kMaxLineBytes` and with control bytes
    /// escaped); nothing the second time.
    std::vector<std::string> finish();

    static constexpr std::size_t kMaxLines = 200;
    static constexpr std::size_t kMaxLineBytes = 300;

  private:
    // While capturing (and holding the turn): the standard error's own descriptor, and the
    // file that takes its place.
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

/// `lines` (of a capture) said as one: the first, and how many more there were.
std::string summarizeLines(const std::vector<std::string>& lines);

}  // namespace engine
