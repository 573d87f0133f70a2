// The game's sound effects and its music loop, as synthesis recipes. A recipe only mixes its
// parts; levelling and fades are applied by finishSound.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/asset_gen/synth.h"

namespace assetgen {

struct Sound {
    std::string name;   // the file is "sounds/" + name + ".mp3"
    int kbps;           // constant bit rate of the encoding
    double peakDbfs;    // level the rendered samples are scaled to
    double minSeconds;  // accepted length of the decoded file
    double maxSeconds;
    bool loop;  // a music loop: level only, no fades, so that it still joins end to start
    std::function<std::vector<Buffer>()> render;  // one buffer per channel
};

const std::vector<Sound>& soundCatalogue();

// Renders a sound and brings it to its level: effects get DC removal and edge fades, loops are
// only scaled.
std::vector<Buffer> renderSound(const Sound& sound);

// Decoded files must stay below this level (dBFS) so that nothing clips after encoding.
inline constexpr double kMaxDecodedPeakDbfs = -1.0;

}  // namespace assetgen
