// A small additive synthesiser for the game's sounds: enveloped tones with partials and pitch
// glides, filtered noise bursts, and the finishing steps (DC removal, fades, peak level).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 44100;

using Buffer = std::vector<float>;

// Deterministic noise, so that every run writes the same files.
class Noise {
  public:
    explicit Noise(uint64_t seed) : state_(seed == 0 ? 0x9e3779b97f4a7c15ULL : seed) {}
    double next();  // uniform in [-1, 1)

  private:
    uint64_t state_;
};

struct Partial {
    double ratio = 1.0;  // frequency multiple of the fundamental
    double gain = 1.0;
    double decayScale = 1.0;  // > 1 makes this partial die away faster than the fundamental
};

struct Tone {
    double start = 0;   // seconds
    double length = 0;  // seconds, release included
    double f0 = 440;    // frequency at the start
    double f1 = 0;      // frequency at the end (exponential glide); 0 keeps f0
    double attack = 0.005;
    double decay = 0;       // exponential time constant after the attack; 0 holds the level
    double release = 0.02;  // cosine fade at the end of the length
    double gain = 1.0;
    double vibratoHz = 0;
    double vibratoDepth = 0;        // fraction of the frequency
    std::vector<Partial> partials;  // empty: the fundamental alone
};

struct NoiseBurst {
    double start = 0;
    double length = 0;
    double attack = 0.005;
    double decay = 0;
    double release = 0.02;
    double gain = 1.0;
    double centre0 = 1000;  // band-pass centre at the start (Hz)
    double centre1 = 0;     // band-pass centre at the end; 0 keeps centre0
    double q = 1.0;
};

double midiHz(double note);

Buffer silence(double seconds);

// Adds into out; with wrap the sound continues from the start when it runs past the end (for
// loops), otherwise whatever lies past the end is dropped.
void addTone(Buffer& out, const Tone& tone, bool wrap = false);
void addNoise(Buffer& out, const NoiseBurst& burst, Noise& noise, bool wrap = false);

// Feedback echo over a loop: the echo's tail wraps around, so the result still loops cleanly.
// Returns only the echoes (the dry signal is not included).
Buffer loopEcho(const Buffer& dry, double delaySeconds, double feedback);

double peakOf(const Buffer& b);

// Removes DC, fades the first and last milliseconds, and scales to the peak (in dBFS).
void finishEffect(Buffer& b, double peakDbfs);

// Scales several channels together so that the loudest sample reaches the peak (in dBFS).
void normaliseTogether(std::vector<Buffer*> channels, double peakDbfs);

}  // namespace assetgen
