/*
 * Builds sound by adding into float buffers: addTone and addNoise turn seconds into sample
 * indices, compute each sample in double under a shared envelope, and pass it to accumulate, which
 * wraps or drops it at the buffer's end. A buffer must get its length from silence first, because
 * mixing never grows it. Sums may exceed full scale until normaliseTogether scales them, so
 * levelling comes last.
 */
#include "tools/asset_gen/synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// Amplitude of an attack / exponential decay / release envelope at time t within the length.
double envelope(double t, double length, double attack, double decay, double release) {
    if (t < 0 || t >= length) {
        return 0;
    }
    double a = 1.0;
    if (attack > 0 && t < attack) {
        a = t / attack;
    } else if (decay > 0) {
        // The decay starts from 1 at t = attack, so it meets the top of the ramp without a step.
        a = std::exp(-(t - attack) / decay);
    }
    const double untilEnd = length - t;
    // Multiplying lets the release overlap an unfinished attack or decay. With release 0.02 and
    // 0.01 s left, the factor is 0.5.
    if (release > 0 && untilEnd < release) {
        a *= 0.5 - 0.5 * std::cos(3.14159265358979323846 * untilEnd / release);
    }
    return a;
}

long long startSample(double seconds) { return std::llround(seconds * kSampleRate); }

void accumulate(Buffer& out, long long index, double value, bool wrap) {
    const auto size = static_cast<long long>(out.size());
    if (size == 0) {
        return;
    }
    if (wrap) {
        index %= size;
        // The remainder keeps the sign of the index: in a buffer of 100, -1 stays -1 and becomes
        // 99 here.
        if (index < 0) {
            index += size;
        }
    } else if (index < 0 || index >= size) {
        return;
    }
    out[static_cast<size_t>(index)] += static_cast<float>(value);
}

}  // namespace

// The state must never be zero, since the shifts would keep it there; the constructor replaces a
// zero seed.
double Noise::next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
    // The top 53 bits divided by 2^52 give [0, 2), which is then shifted down by one.
    return static_cast<double>(r >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Buffer silence(double seconds) {
    // A negative duration gives an empty buffer instead of wrapping to a huge unsigned size.
    return Buffer(static_cast<size_t>(std::max<long long>(0, startSample(seconds))), 0.0f);
}

void addTone(Buffer& out, const Tone& tone, bool wrap) {
    const long long first = startSample(tone.start);
    const long long count = startSample(tone.length);
    const double f1 = tone.f1 > 0 ? tone.f1 : tone.f0;
    // The logarithm makes equal times cover equal musical intervals, so f0 must be positive. From
    // 520 to 1040 Hz, the halfway point is about 735 Hz.
    const double glide = std::log(f1 / tone.f0);
    static const std::vector<Partial> kFundamental = {Partial{}};
    const std::vector<Partial>& partials = tone.partials.empty() ? kFundamental : tone.partials;
    double phase = 0;  // of the fundamental, in cycles
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = tone.length > 0 ? t / tone.length : 0;
        double freq = tone.f0 * std::exp(glide * progress);
        if (tone.vibratoDepth > 0) {
            freq *= 1.0 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        }
        double value = 0;
        for (const Partial& p : partials) {
            const double decay = tone.decay > 0 ? tone.decay / p.decayScale : 0;
            const double env = envelope(t, tone.length, tone.attack, decay, tone.release);
            value += p.gain * env * std::sin(kTwoPi * phase * p.ratio);
        }
        accumulate(out, first + i, value * tone.gain, wrap);
        // Adding up the frequency sample by sample keeps the fundamental continuous while glide
        // and vibrato change its pitch.
        phase += freq / kSampleRate;
        phase -= std::floor(phase);
    }
}

void addNoise(Buffer& out, const NoiseBurst& burst, Noise& noise, bool wrap) {
    const long long first = startSample(burst.start);
    const long long count = startSample(burst.length);
    const double c1 = burst.centre1 > 0 ? burst.centre1 : burst.centre0;
    const double glide = std::log(c1 / burst.centre0);
    // Chamberlin state-variable filter, band-pass output.
    double low = 0;
    double band = 0;
    const double damping = 1.0 / std::max(0.1, burst.q);
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = burst.length > 0 ? t / burst.length : 0;
        const double centre = std::min(burst.centre0 * std::exp(glide * progress), 16000.0);
        const double f = 2.0 * std::sin(3.14159265358979323846 * centre / kSampleRate);
        // One value is drawn per sample, even if accumulate drops it, so bursts sharing a Noise
        // depend on call order and earlier lengths.
        const double input = noise.next();
        // The order matters: low uses the previous band, high uses the new low, and band then uses
        // high.
        low += f * band;
        const double high = input - low - damping * band;
        band += f * high;
        const double env = envelope(t, burst.length, burst.attack, burst.decay, burst.release);
        accumulate(out, first + i, band * env * burst.gain, wrap);
    }
}

Buffer loopEcho(const Buffer& dry, double delaySeconds, double feedback) {
    const size_t n = dry.size();
    const auto d = static_cast<size_t>(std::max<long long>(1, startSample(delaySeconds)));
    Buffer wet(n, 0.0f);
    if (n == 0) {
        return wet;
    }
    // wet[i] = feedback * (dry + wet)[i - d], around the loop; a few passes settle the tail.
    for (int pass = 0; pass < 4; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            // Adding n first avoids unsigned underflow: with n = 10, d = 3 and i = 1, j is 8.
            const size_t j = (i + n - d % n) % n;
            wet[i] = static_cast<float>(feedback * (dry[j] + wet[j]));
        }
    }
    return wet;
}

double peakOf(const Buffer& b) {
    double peak = 0;
    for (float s : b) {
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    return peak;
}

void finishEffect(Buffer& b, double peakDbfs) {
    if (b.empty()) {
        return;
    }
    // One-pole high-pass at about 20 Hz takes out any offset left by the glides.
    const double r = 1.0 - kTwoPi * 20.0 / kSampleRate;
    double prevIn = 0;
    double prevOut = 0;
    for (float& s : b) {
        // A constant input contributes no difference, so its offset shrinks by r each sample.
        const double y = s - prevIn + r * prevOut;
        prevIn = s;
        prevOut = y;
        s = static_cast<float>(y);
    }
    // At 44100 Hz the fades take 44 and 352 samples, clamped for shorter buffers. The first and
    // last samples become exactly zero.
    const size_t fadeIn = std::min(b.size(), static_cast<size_t>(kSampleRate / 1000));
    const size_t fadeOut = std::min(b.size(), static_cast<size_t>(kSampleRate * 8 / 1000));
    for (size_t i = 0; i < fadeIn; ++i) {
        b[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(fadeIn));
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        b[b.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / fadeOut);
    }
    // Filtering and fading both change the peak, so levelling follows them.
    normaliseTogether({&b}, peakDbfs);
}

void normaliseTogether(std::vector<Buffer*> channels, double peakDbfs) {
    double peak = 0;
    for (const Buffer* c : channels) {
        peak = std::max(peak, peakOf(*c));
    }
    // Silence is left unchanged, avoiding a division by zero.
    if (peak <= 0) {
        return;
    }
    // One gain for all channels preserves their balance. A peak of 2.0 and a target of -4 dBFS
    // give about 0.315.
    const double gain = std::pow(10.0, peakDbfs / 20.0) / peak;
    for (Buffer* c : channels) {
        for (float& s : *c) {
            s = static_cast<float>(s * gain);
        }
    }
}

}  // namespace assetgen
