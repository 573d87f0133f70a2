#include "engine/core/mp3_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One frame: a 4-byte header and a zero payload up to `length`, the size the format gives
// for that header (worked out by hand for each kind below).
struct FrameKind {
    std::uint8_t b1;
    std::uint8_t b2;
    std::uint8_t b3;
    std::size_t length;
    int samples;
    int sampleRate;
};

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, stereo: 144 × 128000 / 44100 = 417 bytes.
constexpr FrameKind kMpeg1L3{0xFB, 0x90, 0x00, 417, 1152, 44100};
// The same with the padding bit: one byte more.
constexpr FrameKind kMpeg1L3Padded{0xFB, 0x92, 0x00, 418, 1152, 44100};
// MPEG-2 Layer III, 64 kbit/s, 22.05 kHz, mono: 72 × 64000 / 22050 = 208 bytes.
constexpr FrameKind kMpeg2L3{0xF3, 0x80, 0xC0, 208, 576, 22050};
// MPEG-2.5 Layer III, 8 kbit/s, 8 kHz: 72 × 8000 / 8000 = 72 bytes.
constexpr FrameKind kMpeg25L3{0xE3, 0x18, 0x00, 72, 576, 8000};
// MPEG-1 Layer II, 192 kbit/s, 48 kHz: 144 × 192000 / 48000 = 576 bytes.
constexpr FrameKind kMpeg1L2{0xFD, 0xA4, 0x00, 576, 1152, 48000};
// MPEG-1 Layer I, 384 kbit/s, 32 kHz: (12 × 384000 / 32000) × 4 = 576 bytes.
constexpr FrameKind kMpeg1L1{0xFF, 0xC8, 0x00, 576, 384, 32000};

void appendFrames(Bytes& bytes, const FrameKind& kind, int count) {
    for (int i = 0; i < count; ++i) {
        const std::size_t start = bytes.size();
        bytes.resize(start + kind.length, 0);
        bytes[start] = 0xFF;
        bytes[start + 1] = kind.b1;
        bytes[start + 2] = kind.b2;
        bytes[start + 3] = kind.b3;
    }
}

void appendText(Bytes& bytes, const char* text) {
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

void appendId3v2(Bytes& bytes, std::uint8_t major, std::uint8_t flags, std::size_t size) {
    appendText(bytes, "ID3");
    bytes.push_back(major);
    bytes.push_back(0);
    bytes.push_back(flags);
    for (int shift = 21; shift >= 0; shift -= 7) {
        bytes.push_back(static_cast<std::uint8_t>((size >> shift) & 0x7F));
    }
    // The tag body holds whole frames of another stream: a probe that does not skip the
    // tag locks onto them and reports the wrong sample rate.
    Bytes body;
    appendFrames(body, kMpeg25L3, static_cast<int>(size / kMpeg25L3.length));
    body.resize(size, 0);
    bytes.insert(bytes.end(), body.begin(), body.end());
    if ((flags & 0x10) != 0) {
        appendText(bytes, "3DI");
        bytes.insert(bytes.end(), {major, 0, flags, 0, 0, 0, 0});
    }
}

// The first frame an encoder writes: no audio, a "Info" tag after the side information
// (32 bytes for MPEG-1 stereo) and a LAME extension with the encoder delay and padding.
void appendInfoFrame(Bytes& bytes, int delay, int padding) {
    const std::size_t start = bytes.size();
    appendFrames(bytes, kMpeg1L3, 1);
    std::size_t at = start + 4 + 32;
    std::memcpy(&bytes[at], "Info", 4);
    at += 8;  // flags 0: no count, no seek table
    std::memcpy(&bytes[at], "LAME3.100", 9);
    bytes[at + 21] = static_cast<std::uint8_t>(delay >> 4);
    bytes[at + 22] = static_cast<std::uint8_t>(((delay & 0xF) << 4) | (padding >> 8));
    bytes[at + 23] = static_cast<std::uint8_t>(padding & 0xFF);
}

struct ProbeCase {
    const char* name;
    Bytes bytes;
    int frames;
    int sampleRate;
    double seconds;
};

std::vector<ProbeCase> validCases() {
    std::vector<ProbeCase> cases;
    auto add = [&cases](const char* name, Bytes bytes, int frames, const FrameKind& kind) {
        cases.push_back(ProbeCase{name, std::move(bytes), frames, kind.sampleRate,
                                  static_cast<double>(frames) * kind.samples / kind.sampleRate});
    };
    Bytes b;
    appendFrames(b, kMpeg1L3, 10);
    add("plain", b, 10, kMpeg1L3);

    b.clear();
    appendFrames(b, kMpeg1L3Padded, 4);
    appendFrames(b, kMpeg1L3, 3);
    add("padded frames", b, 7, kMpeg1L3);

    b.clear();
    appendId3v2(b, 3, 0, 300);
    appendFrames(b, kMpeg1L3, 6);
    add("id3v2 in front", b, 6, kMpeg1L3);

    b.clear();
    appendId3v2(b, 4, 0x10, 150);  // with a footer
    appendId3v2(b, 3, 0, 144);     // and a second tag
    appendFrames(b, kMpeg1L3, 5);
    add("two id3v2 tags, one with a footer", b, 5, kMpeg1L3);

    b.clear();
    appendFrames(b, kMpeg1L3, 8);
    appendText(b, "TAG");
    for (int i = 0; i < 125; ++i) {
        b.push_back(i % 2 == 0 ? 0xFF : kMpeg1L3.b1);
    }
    add("id3v1 at the end", b, 8, kMpeg1L3);

    b.clear();
    b.resize(300, 0);
    appendFrames(b, kMpeg1L3, 4);
    add("zero padding in front", b, 4, kMpeg1L3);

    b.clear();
    b.insert(b.end(), {0xFF, kMpeg1L3.b1, kMpeg1L3.b2, kMpeg1L3.b3, 1, 2, 3, 4, 5});
    appendFrames(b, kMpeg1L3, 4);
    add("a false sync in front", b, 4, kMpeg1L3);

    b.clear();
    appendFrames(b, kMpeg1L3, 3);
    b.insert(b.end(), 50, 0x55);
    appendFrames(b, kMpeg1L3, 3);
    add("junk between frames", b, 6, kMpeg1L3);

    b.clear();
    appendFrames(b, kMpeg1L3, 5);
    appendFrames(b, kMpeg1L3, 1);
    b.resize(b.size() - 200);
    add("cut-off last frame", b, 5, kMpeg1L3);

    b.clear();
    appendFrames(b, kMpeg2L3, 9);
    add("mpeg-2 layer III", b, 9, kMpeg2L3);

    b.clear();
    appendFrames(b, kMpeg25L3, 12);
    add("mpeg-2.5 layer III", b, 12, kMpeg25L3);

    b.clear();
    appendFrames(b, kMpeg1L2, 3);
    add("mpeg-1 layer II", b, 3, kMpeg1L2);

    b.clear();
    appendFrames(b, kMpeg1L1, 7);
    add("mpeg-1 layer I", b, 7, kMpeg1L1);

    b.clear();
    appendFrames(b, kMpeg1L3, 1);
    add("a single frame", b, 1, kMpeg1L3);

    b.clear();
    appendInfoFrame(b, 576, 1000);
    appendFrames(b, kMpeg1L3, 10);
    cases.push_back(ProbeCase{"info frame with encoder delay", b, 10, 44100,
                              (10.0 * 1152 - 576 - 1000) / 44100});
    return cases;
}

TEST(Mp3ProbeTest, ReadsFramesAndLengthOfValidStreams) {
    for (const ProbeCase& c : validCases()) {
        SCOPED_TRACE(c.name);
        const Mp3Info info = probeMp3(c.bytes);
        ASSERT_TRUE(info.valid) << info.error;
        EXPECT_TRUE(info.error.empty());
        EXPECT_EQ(info.frames, c.frames);
        EXPECT_EQ(info.sampleRate, c.sampleRate);
        EXPECT_NEAR(info.seconds, c.seconds, 1e-9);
    }
}

TEST(Mp3ProbeTest, RejectsStreamsWithoutAudioFrames) {
    std::vector<std::pair<const char*, Bytes>> cases;
    cases.emplace_back("empty", Bytes{});
    Bytes b;
    appendId3v2(b, 3, 0, 144);
    cases.emplace_back("a tag and nothing else", b);
    b.clear();
    for (int i = 0; i < 4000; ++i) {
        b.push_back(static_cast<std::uint8_t>((i * 37) % 255));
    }
    cases.emplace_back("junk", b);
    b.clear();
    b.insert(b.end(), {0xFF, 0xFB, 0xF0, 0x00});  // bit rate index 15 is forbidden
    b.resize(2000, 0);
    cases.emplace_back("forbidden bit rate", b);
    b.clear();
    b.insert(b.end(), {0xFF, kMpeg1L3.b1, kMpeg1L3.b2, kMpeg1L3.b3});
    b.resize(1000, 0x11);
    cases.emplace_back("one header that no second frame confirms", b);
    b.clear();
    appendInfoFrame(b, 576, 0);
    cases.emplace_back("an encoder frame without audio", b);

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const Mp3Info info = probeMp3(bytes);
        EXPECT_FALSE(info.valid);
        EXPECT_FALSE(info.error.empty());
        EXPECT_EQ(info.error.find('\n'), std::string::npos);
    }
}

TEST(Mp3ProbeTest, FixturesHaveTheLengthTheyWereEncodedWith) {
    const std::string dir = LL_SOURCE_DIR "/tests/fixtures/audio/";
    // 13230 samples at 44.1 kHz, and 22050 at 22.05 kHz behind an ID3v2 tag: the LAME tag
    // removes the encoder's delay and padding, so the lengths come out exact.
    const Mp3Info shortTone = probeMp3File(dir + "tone_300ms.mp3");
    ASSERT_TRUE(shortTone.valid) << shortTone.error;
    EXPECT_EQ(shortTone.sampleRate, 44100);
    EXPECT_EQ(shortTone.samplesPerFrame, 1152);
    EXPECT_NEAR(shortTone.seconds, 0.3, 1e-9);

    const Mp3Info longTone = probeMp3File(dir + "tone_1s_22k.mp3");
    ASSERT_TRUE(longTone.valid) << longTone.error;
    EXPECT_EQ(longTone.sampleRate, 22050);
    EXPECT_EQ(longTone.samplesPerFrame, 576);
    EXPECT_NEAR(longTone.seconds, 1.0, 1e-9);

    EXPECT_FALSE(probeMp3File(dir + "damaged.mp3").valid);
    EXPECT_FALSE(probeMp3File(dir + "no_such_file.mp3").valid);
}

}  // namespace
}  // namespace engine
