/*
 * Measures an MPEG audio stream by walking its frame headers, without decoding sound. probeMp3
 * skips leading ID3v2 tags, then steps from header to header by each frame's computed length; the
 * first confirmed frame fixes the version, layer and sample rate that later ones must share. Where
 * no fitting header is found, it searches byte by byte for a frame that the next one backs up. The
 * frame count, less any usable encoder delay and padding, gives the duration.
 */
#include "engine/core/mp3_probe.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Version field values of the frame header.
constexpr int kMpeg25 = 0;
constexpr int kMpeg2 = 2;
constexpr int kMpeg1 = 3;

// Bit rates in kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 (free format) and 15
// (forbidden) are rejected before the lookup.
constexpr std::array<std::array<std::array<int, 15>, 3>, 2> kBitRates{{
    {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    }},
    {{
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    }},
}};

constexpr std::array<int, 3> kSampleRatesMpeg1{44100, 48000, 32000};

struct FrameHeader {
    int version = 0;
    int layer = 0;
    int sampleRate = 0;
    bool crc = false;
    bool mono = false;
    std::size_t length = 0;
    int samples = 0;

    // Bit rate, padding and channel mode are left out because they may change from frame to frame
    // within one stream.
    [[nodiscard]] bool sameStream(const FrameHeader& other) const {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

std::optional<FrameHeader> parseHeader(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 4 > bytes.size()) {
        return std::nullopt;
    }
    const std::uint8_t b1 = bytes[at + 1];
    const std::uint8_t b2 = bytes[at + 2];
    const std::uint8_t b3 = bytes[at + 3];
    if (bytes[at] != 0xFF || (b1 & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    FrameHeader header;
    header.version = (b1 >> 3) & 0x3;
    const int layerBits = (b1 >> 1) & 0x3;
    const int bitRateIndex = b2 >> 4;
    const int sampleRateIndex = (b2 >> 2) & 0x3;
    // Reserved or unusable field values. Rejecting them here also keeps the table lookups below in
    // range.
    if (header.version == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
        sampleRateIndex == 3 || (b3 & 0x3) == 2) {
        return std::nullopt;
    }
    header.layer = 4 - layerBits;
    header.crc = (b1 & 0x1) == 0;
    header.mono = (b3 >> 6) == 3;
    const bool padding = ((b2 >> 1) & 0x1) != 0;

    const bool mpeg1 = header.version == kMpeg1;
    const int bitRate = kBitRates[mpeg1 ? 0 : 1][header.layer - 1][bitRateIndex] * 1000;
    // The table holds MPEG-1 rates; MPEG-2 halves them and MPEG-2.5 quarters them, so 44100
    // becomes 22050 or 11025.
    header.sampleRate = kSampleRatesMpeg1[sampleRateIndex];
    if (header.version == kMpeg2) {
        header.sampleRate /= 2;
    } else if (header.version == kMpeg25) {
        header.sampleRate /= 4;
    }

    if (header.layer == 1) {
        header.samples = 384;
        header.length =
            static_cast<std::size_t>((12 * bitRate / header.sampleRate + (padding ? 1 : 0)) * 4);
    } else {
        header.samples = (header.layer == 3 && !mpeg1) ? 576 : 1152;
        const int factor = header.samples / 8;  // 144, or 72 for the half-size frames
        // 128 kbit/s at 44100 Hz gives 417 bytes, or 418 when padded. The division has to round
        // down, because the padding bit makes up for the lost fraction.
        header.length =
            static_cast<std::size_t>(factor * bitRate / header.sampleRate + (padding ? 1 : 0));
    }
    return header;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* text) {
    const std::size_t length = std::strlen(text);
    return at + length <= bytes.size() && std::memcmp(bytes.data() + at, text, length) == 0;
}

std::uint32_t readBigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(bytes[at]) << 24) |
           (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 8) |
           static_cast<std::uint32_t>(bytes[at + 3]);
}

// Length of the ID3v2 tag at `at`, or 0 when there is none.
std::size_t id3v2Length(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (!startsWith(bytes, at, "ID3") || at + 10 > bytes.size()) {
        return 0;
    }
    const std::uint8_t major = bytes[at + 3];
    if (major < 2 || major > 4 || bytes[at + 4] == 0xFF) {
        return 0;
    }
    std::size_t size = 0;
    for (std::size_t i = 6; i < 10; ++i) {
        if ((bytes[at + i] & 0x80) != 0) {
            return 0;  // the size is "synchsafe": seven bits a byte
        }
        // The bytes 0, 0, 2, 1 make 2 * 128 + 1 = 257.
        size = (size << 7) | bytes[at + i];
    }
    const bool footer = major == 4 && (bytes[at + 5] & 0x10) != 0;
    // The stored size leaves out the ten-byte header and the optional ten-byte footer, so both are
    // added.
    return 10 + size + (footer ? 10 : 0);
}

// True when the data at `at` is a tag that closes the stream rather than junk.
bool isTrailingTag(std::span<const std::uint8_t> bytes, std::size_t at) {
    // An ID3v1 tag is exactly the last 128 bytes, so TAG anywhere else is treated as junk.
    // startsWith goes first, which keeps the subtraction from wrapping.
    return (startsWith(bytes, at, "TAG") && bytes.size() - at == 128) ||
           startsWith(bytes, at, "APETAGEX") || startsWith(bytes, at, "LYRICSBEGIN");
}

// A frame at `at` that the next frame confirms (or that ends the data exactly): one
// 0xFF 0xEx pair inside junk is not enough to call it a frame.
std::optional<FrameHeader> confirmedFrame(std::span<const std::uint8_t> bytes, std::size_t at,
                                          const std::optional<FrameHeader>& stream) {
    const std::optional<FrameHeader> header = parseHeader(bytes, at);
    if (!header || (stream && !header->sameStream(*stream))) {
        return std::nullopt;
    }
    // A frame running past the end is not confirmed either, because parseHeader finds no four
    // bytes there.
    const std::size_t next = at + header->length;
    if (next == bytes.size()) {
        return header;
    }
    const std::optional<FrameHeader> following = parseHeader(bytes, next);
    if (!following || !following->sameStream(*header)) {
        return std::nullopt;
    }
    return header;
}

struct EncoderTag {
    bool present = false;
    int delay = 0;
    int padding = 0;
};

// The Xing/Info frame an encoder puts first carries no audio; LAME (and libavcodec, with the
// same layout) add the encoder delay and padding, the samples a decoder drops.
EncoderTag readEncoderTag(std::span<const std::uint8_t> bytes, std::size_t at,
                          const FrameHeader& header, bool* isInfoFrame) {
    EncoderTag tag;
    *isInfoFrame = false;
    const bool mpeg1 = header.version == kMpeg1;
    const std::size_t sideInfo = mpeg1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    // The tag follows the header, the optional CRC and the side information: for MPEG-1 stereo
    // without CRC, 4 + 32 = 36 bytes into the frame.
    const std::size_t tagAt = at + 4 + (header.crc ? 2 : 0) + sideInfo;
    const std::size_t frameEnd = at + header.length;
    // The eight bytes are the marker and the flags. Reads are bounded by the frame's end, not the
    // data's, so the caller must pass a frame that lies wholly inside the data.
    if (header.layer != 3 || tagAt + 8 > frameEnd ||
        !(startsWith(bytes, tagAt, "Xing") || startsWith(bytes, tagAt, "Info"))) {
        return tag;
    }
    *isInfoFrame = true;
    const std::uint32_t flags = readBigEndian32(bytes, tagAt + 4);
    // Each flag bit announces an optional field, and absent fields take no space; with all four
    // present the cursor moves on by 112 bytes.
    std::size_t cursor = tagAt + 8;
    cursor += (flags & 0x1) ? 4 : 0;    // frame count
    cursor += (flags & 0x2) ? 4 : 0;    // byte count
    cursor += (flags & 0x4) ? 100 : 0;  // seek table
    cursor += (flags & 0x8) ? 4 : 0;    // quality
    if (cursor + 24 > frameEnd ||
        !(startsWith(bytes, cursor, "LAME") || startsWith(bytes, cursor, "Lavc") ||
          startsWith(bytes, cursor, "Lavf"))) {
        // The frame still counts as an info frame and stays out of the total; only the trimming is
        // skipped.
        return tag;
    }
    const std::size_t gap = cursor + 21;
    tag.present = true;
    // Two 12-bit numbers share three bytes: 0x24 0x04 0x5B hold a delay of 0x240 = 576 and a
    // padding of 0x45B = 1115.
    tag.delay = (bytes[gap] << 4) | (bytes[gap + 1] >> 4);
    tag.padding = ((bytes[gap + 1] & 0x0F) << 8) | bytes[gap + 2];
    return tag;
}

}  // namespace

Mp3Info probeMp3(std::span<const std::uint8_t> bytes) {
    Mp3Info info;
    if (bytes.empty()) {
        info.error = "empty file";
        return info;
    }
    std::size_t at = 0;
    // Several tags may follow each other. A tag found is at least ten bytes long, so this
    // advances; a size pointing past the data ends this loop and the frame loop too.
    while (const std::size_t tagLength = id3v2Length(bytes, at)) {
        at += tagLength;
    }

    std::optional<FrameHeader> stream;
    EncoderTag encoderTag;
    bool first = true;
    while (at < bytes.size()) {
        std::optional<FrameHeader> header = parseHeader(bytes, at);
        if (header && stream && !header->sameStream(*stream)) {
            header.reset();
        }
        // Before the stream is known, a lone header could be chance, so it needs a follower.
        // Afterwards a matching header right where the last frame ended is enough.
        if (!stream && header) {
            header = confirmedFrame(bytes, at, stream);
        }
        if (!header) {
            if (isTrailingTag(bytes, at)) {
                break;
            }
            // Junk: look for the next confirmed frame of this stream.
            std::size_t next = at + 1;
            // With no match, `next` reaches the end of the data and the outer loop stops.
            while (next < bytes.size() && !confirmedFrame(bytes, next, stream)) {
                ++next;
            }
            at = next;
            continue;
        }
        if (at + header->length > bytes.size()) {
            break;  // a cut-off last frame decodes to nothing useful
        }
        if (!stream) {
            stream = header;
        }
        bool infoFrame = false;
        if (first) {
            encoderTag = readEncoderTag(bytes, at, *header, &infoFrame);
            first = false;
        }
        if (!infoFrame) {
            ++info.frames;
        }
        at += header->length;
    }

    if (!stream || info.frames == 0) {
        info.error = "no MPEG audio frame found";
        return info;
    }
    info.valid = true;
    info.sampleRate = stream->sampleRate;
    info.samplesPerFrame = stream->samples;
    // Widened before multiplying, since the sample total can exceed an int.
    long long samples = static_cast<long long>(info.frames) * info.samplesPerFrame;
    // 100 frames of 1152 samples less 576 + 1115 leave 113509, about 2.574 s at 44100 Hz. A trim
    // that would leave no samples is ignored.
    if (encoderTag.present && samples > encoderTag.delay + encoderTag.padding) {
        samples -= encoderTag.delay + encoderTag.padding;
    }
    info.seconds = static_cast<double>(samples) / info.sampleRate;
    return info;
}

bool looksLikeMp3(std::span<const std::uint8_t> bytes) {
    return startsWith(bytes, 0, "ID3") ||
           (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0);
}

Mp3Info probeMp3File(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Mp3Info info;
        info.error = "cannot open the file";
        return info;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    if (file.bad()) {
        Mp3Info info;
        info.error = "cannot read the file";
        return info;
    }
    return probeMp3(bytes);
}

}  // namespace engine
