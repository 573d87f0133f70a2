#include "engine/sdl_gl/stderr_capture.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/readable_text.h"

namespace engine {

namespace {

constexpr int kStderr = 2;
/// The most of a capture read back, in bytes.
constexpr std::size_t kMaxCapturedBytes = 64 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// The standard error is one for the whole process: one capture at a time has it.
std::recursive_mutex& captureTurn() {
    static std::recursive_mutex turn;
    return turn;
}

}  // namespace

StderrCapture::StderrCapture() {
    captureTurn().lock();
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) {
        captureTurn().unlock();
        return;
    }
    saved_ = ::dup(kStderr);
    // The engine's own lines, from any thread, keep going to the real standard error.
    if (saved_ >= 0) setLogDescriptor(saved_);
    if (saved_ < 0 || ::dup2(::fileno(file_), kStderr) < 0) {
        setLogDescriptor(-1);
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
        std::fclose(file_);
        file_ = nullptr;
        captureTurn().unlock();
    }
}

StderrCapture::~StderrCapture() { finish(); }

std::vector<std::string> StderrCapture::finish() {
    std::vector<std::string> lines;
    if (!file_) return lines;
    std::fflush(stderr);
    ::dup2(saved_, kStderr);
    setLogDescriptor(-1);
    ::close(saved_);
    saved_ = -1;
    std::string text;
    const long size = std::ftell(file_);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        std::rewind(file_);
        text.resize(std::fread(text.data(), 1, text.size(), file_));
    }
    std::fclose(file_);
    file_ = nullptr;
    captureTurn().unlock();
    // A sanitizer's report is for the developer, whole and as it is, not a library's chatter.
    if (text.find("Sanitizer") != std::string::npos ||
        text.find("runtime error:") != std::string::npos) {
        (void)!::write(kStderr, text.data(), text.size());
        return lines;
    }
    text.resize(std::min(text.size(), kMaxCapturedBytes));
    std::size_t start = 0;
    while (start < text.size() && lines.size() < kMaxLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t a = start;
        std::size_t b = end;
        while (a < b && isBlank(text[a])) ++a;
        while (b > a && isBlank(text[b - 1])) --b;
        if (b > a)
            lines.push_back(
                readableExcerpt(std::string_view(text).substr(a, b - a), kMaxLineBytes));
        start = end + 1;
    }
    return lines;
}

std::string summarizeLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    if (lines.size() == 1) return lines.front();
    return lines.front() + " (and " + std::to_string(lines.size() - 1) + " more)";
}

}  // namespace engine
