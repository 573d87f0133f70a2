/*
 * Turns float PCM into a constant bitrate MP3 in memory with LAME, and decodes such a stream again
 * with LAME's hip decoder to measure it. The two halves meet in the info tag: the encoder puts it
 * into the first frame, and the decoder takes the delay and padding from it to find the length of
 * the real audio. Failures come back as false with a reason in error. The handles belong to
 * unique_ptrs, so every early return frees them.
 */
#include "tools/asset_gen/mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <memory>

namespace assetgen {
namespace {

// Installed as every LAME message callback, so that the library prints nothing of its own.
void quiet(const char* /*format*/, va_list /*args*/) {}

struct LameDeleter {
    void operator()(lame_global_flags* g) const { lame_close(g); }
};
struct HipDeleter {
    void operator()(hip_global_flags* h) const { hip_decode_exit(h); }
};

}  // namespace

// The out buffer is complete only on true; after a failure it may hold part of a stream.
bool encodeMp3(const std::vector<Buffer>& channels, int kbps, std::vector<unsigned char>& out,
               std::string& error) {
    // The empty test comes first, as channels[0] is read further down.
    if (channels.empty() || channels.size() > 2 ||
        (channels.size() == 2 && channels[0].size() != channels[1].size())) {
        error = "one or two channels of equal length are needed";
        return false;
    }
    std::unique_ptr<lame_global_flags, LameDeleter> gf(lame_init());
    if (!gf) {
        error = "lame_init failed";
        return false;
    }
    lame_t g = gf.get();
    const bool stereo = channels.size() == 2;
    lame_set_errorf(g, quiet);
    lame_set_debugf(g, quiet);
    lame_set_msgf(g, quiet);
    lame_set_in_samplerate(g, kSampleRate);
    lame_set_out_samplerate(g, kSampleRate);
    lame_set_num_channels(g, stereo ? 2 : 1);
    lame_set_mode(g, stereo ? JOINT_STEREO : MONO);
    lame_set_VBR(g, vbr_off);
    lame_set_brate(g, kbps);
    lame_set_quality(g, 2);
    // Makes LAME reserve the first frame for the info tag, without which decodeMp3 finds no delay
    // or padding.
    lame_set_bWriteVbrTag(g, 1);
    // An ID3 tag in front would move the reserved frame away from the start, where the finished
    // tag is copied.
    lame_set_write_id3tag_automatic(g, 0);
    // Must follow all the settings and precede the first encode call.
    if (lame_init_params(g) < 0) {
        error = "lame_init_params rejected the settings";
        return false;
    }

    const size_t total = channels[0].size();
    const size_t chunk = 4096;
    // LAME's worst case for one call: 1.25 * 4096 + 7200 = 12320 bytes. The 7200 also covers the
    // flush.
    std::vector<unsigned char> buffer(static_cast<size_t>(1.25 * chunk + 7200));
    out.clear();
    for (size_t pos = 0; pos < total; pos += chunk) {
        // The last chunk may be short: 10000 samples go in as 4096, 4096 and 1808.
        const int n = static_cast<int>(std::min(chunk, total - pos));
        const float* left = channels[0].data() + pos;
        const float* right = stereo ? channels[1].data() + pos : left;
        const int written = lame_encode_buffer_ieee_float(g, left, right, n, buffer.data(),
                                                          static_cast<int>(buffer.size()));
        if (written < 0) {
            error = "lame_encode_buffer_ieee_float failed (" + std::to_string(written) + ")";
            return false;
        }
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    // Brings out the samples LAME still holds back, padded to full frames. The tag can be finished
    // only after this, when the totals are known.
    const int flushed = lame_encode_flush(g, buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) {
        error = "lame_encode_flush failed";
        return false;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);

    // The stream starts with a placeholder frame; the finished info tag goes in its place.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(g, tag, sizeof tag);
    // The size check also keeps the copy below inside out.
    if (tagSize == 0 || tagSize > out.size()) {
        error = "no info tag was produced";
        return false;
    }
    std::copy_n(tag, tagSize, out.begin());
    return true;
}

bool decodeMp3(const std::vector<unsigned char>& data, Mp3Info& info, std::string& error) {
    // Clears results of an earlier call, as the bitrate is taken only while it is 0.
    info = {};
    if (data.empty()) {
        error = "empty file";
        return false;
    }
    std::unique_ptr<hip_global_flags, HipDeleter> hip(hip_decode_init());
    if (!hip) {
        error = "hip_decode_init failed";
        return false;
    }
    hip_set_errorf(hip.get(), quiet);
    hip_set_debugf(hip.get(), quiet);
    hip_set_msgf(hip.get(), quiet);

    std::vector<unsigned char> input(data);  // the decoder wants a mutable buffer
    // A Layer III frame has at most 1152 samples per channel, and a decode call returns at most
    // one frame.
    std::vector<short> left(1152 * 4);
    std::vector<short> right(1152 * 4);
    size_t decoded = 0;
    // Stays -1 unless the decoder meets an info tag.
    int encDelay = -1;
    int encPadding = -1;
    int peak = 0;
    // Adds one decoded frame to the totals. The bitrate is kept from the first parsed header;
    // channels and sample rate follow the latest one.
    auto take = [&](int n, const mp3data_struct& header) {
        if (header.header_parsed != 0) {
            info.channels = header.stereo;
            info.sampleRate = header.samplerate;
            if (info.bitrate == 0) {
                info.bitrate = header.bitrate;
            }
        }
        const bool stereo = info.channels == 2;
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<size_t>(i);
            // Widened to int because -32768 has the magnitude 32768, which a short cannot hold.
            peak = std::max(peak, std::abs(static_cast<int>(left[k])));
            if (stereo) {
                peak = std::max(peak, std::abs(static_cast<int>(right[k])));
            }
        }
        decoded += static_cast<size_t>(n);
    };
    const size_t feed = 1024;
    for (size_t pos = 0; pos < input.size(); pos += feed) {
        const size_t len = std::min(feed, input.size() - pos);
        mp3data_struct header{};
        int n = hip_decode1_headersB(hip.get(), input.data() + pos, len, left.data(), right.data(),
                                     &header, &encDelay, &encPadding);
        // A feed may answer "need more" while whole frames already sit in the decoder's
        // buffer, so drain it after every feed until it has nothing left to give.
        for (;;) {
            // Inside the loop, so it covers the feeding call and the draining calls alike.
            if (n < 0) {
                error = "damaged MP3 stream";
                return false;
            }
            if (n > 0) {
                take(n, header);
            }
            // A length of 0 adds no input and only asks for the next buffered frame.
            n = hip_decode1_headersB(hip.get(), input.data(), 0, left.data(), right.data(), &header,
                                     &encDelay, &encPadding);
            if (n == 0) {
                break;
            }
        }
    }
    if (decoded == 0 || info.sampleRate == 0) {
        error = "no audio frames decoded";
        return false;
    }
    info.hasInfoTag = encDelay >= 0 && encPadding >= 0;
    // The decoded stream holds the encoder's delay and padding (the decoder's own delay is
    // counted in them); what is left is the encoded audio.
    size_t trim = 0;
    if (info.hasInfoTag) {
        // For example, 46080 decoded samples with delay 576 and padding 1404 leave 46080 - 1980 =
        // 44100.
        trim = static_cast<size_t>(encDelay + encPadding);
    }
    // Held at 0, since the unsigned subtraction would wrap when the tag claims more than was
    // decoded.
    info.samples = decoded > trim ? decoded - trim : 0;
    info.peak = peak / 32768.0;
    return true;
}

}  // namespace assetgen
