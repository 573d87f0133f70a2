// MP3 encoding and decoding through libmp3lame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/asset_gen/synth.h"

namespace assetgen {

// Encodes one (mono) or two (joint stereo) channels at 44.1 kHz, constant bit rate, with a
// LAME info tag so that players which honour it drop the encoder's delay and padding.
bool encodeMp3(const std::vector<Buffer>& channels, int kbps, std::vector<unsigned char>& out,
               std::string& error);

struct Mp3Info {
    int channels = 0;
    int sampleRate = 0;
    int bitrate = 0;          // kbps of the first audio frame
    bool hasInfoTag = false;  // encoder delay and padding are known
    size_t samples = 0;       // per channel, encoder delay and padding removed
    double peak = 0;          // largest decoded magnitude, 1.0 = full scale
};

bool decodeMp3(const std::vector<unsigned char>& data, Mp3Info& info, std::string& error);

}  // namespace assetgen
