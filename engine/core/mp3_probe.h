#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

/// What the frame headers of an MPEG audio stream tell about it, without decoding it.
struct Mp3Info {
    bool valid = false;
    /// Why the stream is not valid (one line), empty when it is.
    std::string error;
    /// Audio frames found (an encoder's Xing/Info frame does not count).
    int frames = 0;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    /// Decoded length: frames × samples per frame, less the encoder delay and padding when
    /// the encoder recorded them (a LAME tag), over the sample rate.
    double seconds = 0.0;
};

/// Walks the MPEG audio frames of `bytes`: skips ID3v2 tags in front and ID3v1/APE tags at
/// the end, resynchronises over junk between frames, and ignores a truncated last frame.
/// A stream without any audio frame is not valid.
Mp3Info probeMp3(std::span<const std::uint8_t> bytes);

/// True when `bytes` start the way MPEG audio does (an ID3v2 tag or a frame sync), so that
/// a stream that fails `probeMp3` is a damaged MP3 rather than some other format.
bool looksLikeMp3(std::span<const std::uint8_t> bytes);

/// `probeMp3` on the content of a file; an unreadable file is not valid.
Mp3Info probeMp3File(const std::string& path);

}  // namespace engine
