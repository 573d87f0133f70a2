#include "tools/asset_gen/sounds.h"

#include <cmath>

namespace assetgen {
namespace {

// Timbres: partial ratios, levels, and how much faster each dies than the fundamental.
const std::vector<Partial> kSoft = {{1, 1, 1}, {2, 0.18, 1.5}, {3, 0.05, 2}};
const std::vector<Partial> kBell = {{1, 1, 1}, {2, 0.35, 1.6}, {3, 0.12, 2.2}, {4.2, 0.05, 3}};
const std::vector<Partial> kPluck = {{1, 1, 1}, {2, 0.4, 1.8}, {3, 0.16, 2.6}, {4, 0.07, 3.4}};
const std::vector<Partial> kWarm = {{1, 1, 1}, {2, 0.22, 1}, {3, 0.06, 1}};
const std::vector<Partial> kReed = {{1, 1, 1}, {2, 0.25, 1.4}, {3, 0.18, 1.8}, {5, 0.05, 2.5}};

Tone tone(double start, double length, double f0, double attack, double decay, double gain,
          std::vector<Partial> partials, double f1 = 0) {
    Tone t;
    t.start = start;
    t.length = length;
    t.f0 = f0;
    t.f1 = f1;
    t.attack = attack;
    t.decay = decay;
    t.gain = gain;
    t.partials = std::move(partials);
    t.release = std::min(0.05, length * 0.3);
    return t;
}

NoiseBurst burst(double start, double length, double attack, double decay, double gain,
                 double centre0, double centre1, double q) {
    NoiseBurst b;
    b.start = start;
    b.length = length;
    b.attack = attack;
    b.decay = decay;
    b.gain = gain;
    b.centre0 = centre0;
    b.centre1 = centre1;
    b.q = q;
    b.release = std::min(0.04, length * 0.3);
    return b;
}

std::vector<Buffer> mono(Buffer b) { return {std::move(b)}; }

// Played once at start-up to wake the audio engine: a few milliseconds, far below hearing.
std::vector<Buffer> renderMuted() {
    Buffer b = silence(0.06);
    addTone(b, tone(0, 0.06, 440, 0.01, 0, 1.0, {{1, 1, 1}}));
    return mono(std::move(b));
}

// Button press: a short soft tick.
std::vector<Buffer> renderButton() {
    Buffer b = silence(0.09);
    addTone(b, tone(0, 0.09, 1568, 0.002, 0.022, 1.0, kSoft, 1400));
    Noise n(11);
    addNoise(b, burst(0, 0.012, 0.0005, 0.003, 0.25, 5000, 0, 1.0), n);
    return mono(std::move(b));
}

// Pop-up: a rising two-step blip.
std::vector<Buffer> renderPopup() {
    Buffer b = silence(0.26);
    addTone(b, tone(0, 0.12, 520, 0.003, 0.05, 1.0, kSoft, 1040));
    addTone(b, tone(0.07, 0.19, 1040, 0.003, 0.06, 0.7, kBell, 1245));
    return mono(std::move(b));
}

// The piece takes off: an airy whoosh that rises, over a soft upward glide.
std::vector<Buffer> renderMove() {
    Buffer b = silence(0.3);
    Noise n(23);
    NoiseBurst air = burst(0, 0.3, 0.07, 0.09, 1.0, 600, 3200, 2.5);
    air.release = 0.08;
    addNoise(b, air, n);
    addTone(b, tone(0, 0.22, 330, 0.02, 0.08, 0.35, kSoft, 660));
    return mono(std::move(b));
}

// The piece appears: a bubbly rising tone with a small chime on top.
std::vector<Buffer> renderSpawn() {
    Buffer b = silence(0.42);
    Tone rise = tone(0, 0.42, 330, 0.01, 0.14, 1.0, kSoft, 990);
    rise.vibratoHz = 18;
    rise.vibratoDepth = 0.012;
    addTone(b, rise);
    addTone(b, tone(0.09, 0.33, 1320, 0.004, 0.09, 0.3, kBell));
    return mono(std::move(b));
}

// The piece sinks away: a falling glide with a fading breath.
std::vector<Buffer> renderHide() {
    Buffer b = silence(0.36);
    addTone(b, tone(0, 0.36, 880, 0.008, 0.12, 1.0, kSoft, 262));
    Noise n(37);
    addNoise(b, burst(0, 0.25, 0.02, 0.07, 0.3, 2500, 600, 2.0), n);
    return mono(std::move(b));
}

// A landing: two bell notes a fifth apart.
std::vector<Buffer> renderSuccess() {
    Buffer b = silence(0.5);
    addTone(b, tone(0, 0.5, midiHz(76), 0.002, 0.13, 1.0, kBell));
    addTone(b, tone(0.065, 0.435, midiHz(83), 0.002, 0.15, 0.8, kBell));
    return mono(std::move(b));
}

// A miss: two soft tones sliding down an octave.
std::vector<Buffer> renderOut() {
    Buffer b = silence(0.7);
    Tone fall = tone(0, 0.7, midiHz(72), 0.01, 0.3, 1.0, {{1, 1, 1}, {3, 0.12, 1.5}}, midiHz(60));
    fall.vibratoHz = 6;
    fall.vibratoDepth = 0.01;
    fall.release = 0.1;
    addTone(b, fall);
    addTone(b, tone(0.12, 0.58, midiHz(67), 0.01, 0.25, 0.5, kSoft, midiHz(55)));
    return mono(std::move(b));
}

// Hitting an obstacle: a low thump, a short metallic clank and a burst of grit.
std::vector<Buffer> renderCollide() {
    Buffer b = silence(0.45);
    addTone(b, tone(0, 0.3, 150, 0.001, 0.07, 1.0, {{1, 1, 1}}, 55));
    addTone(b, tone(0, 0.25, 620, 0.001, 0.05, 0.4, {{1, 1, 1}, {2.76, 0.5, 1.5}, {5.4, 0.25, 2}}));
    Noise n(41);
    addNoise(b, burst(0, 0.18, 0.0005, 0.035, 0.7, 1800, 500, 0.8), n);
    return mono(std::move(b));
}

// A level's points and lines appear: a quick sparkling arpeggio.
std::vector<Buffer> renderSpawnObject() {
    Buffer b = silence(0.6);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        const double start = 0.045 * i;
        addTone(b, tone(start, 0.6 - start, midiHz(notes[i]), 0.002, 0.09, 1.0 - 0.09 * i, kBell));
    }
    Noise n(53);
    addNoise(b, burst(0, 0.4, 0.05, 0.12, 0.12, 6000, 9000, 3.0), n);
    return mono(std::move(b));
}

// Game over: three falling notes, the last one left to ring.
std::vector<Buffer> renderGameOver() {
    Buffer b = silence(1.0);
    addTone(b, tone(0, 0.3, midiHz(67), 0.006, 0.25, 1.0, kReed));
    addTone(b, tone(0.22, 0.3, midiHz(64), 0.006, 0.25, 1.0, kReed));
    Tone last = tone(0.44, 0.56, midiHz(60), 0.006, 0.4, 1.0, kReed);
    last.vibratoHz = 5;
    last.vibratoDepth = 0.006;
    last.release = 0.15;
    addTone(b, last);
    return mono(std::move(b));
}

// Level up: a rising arpeggio that opens into a ringing chord.
std::vector<Buffer> renderLevelUp() {
    Buffer b = silence(0.9);
    const int run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        addTone(b, tone(0.08 * i, 0.3, midiHz(run[i]), 0.002, 0.12, 0.8, kBell));
    }
    for (int note : {79, 84, 88}) {
        Tone t = tone(0.26, 0.64, midiHz(note), 0.004, 0.28, 0.6, kBell);
        t.vibratoHz = 5.5;
        t.vibratoDepth = 0.003;
        t.release = 0.15;
        addTone(b, t);
    }
    return mono(std::move(b));
}

// ---- music -----------------------------------------------------------------------------------

// A calm 30-second loop at 96 beats per minute: twelve bars of Fmaj7, Em7, Dm7, Cmaj9 with a
// warm pad, a soft bass, a plucked arpeggio with echoes, a light shaker and, in the second and
// third rounds, a bell melody. Every note and echo that runs past the end wraps around to the
// start, so the last sample flows into the first. It is levelled a few decibels under the
// effects, since both play at full volume.
std::vector<Buffer> renderMusic() {
    const double beat = 60.0 / 96.0;
    const double eighth = beat / 2;
    const double bar = 4 * beat;
    const int bars = 12;
    const double length = bars * bar;

    struct Chord {
        int root;
        std::vector<int> pad;
        std::vector<int> arp;
    };
    const Chord chords[] = {
        {41, {53, 57, 60, 64}, {65, 69, 72, 76}},      // Fmaj7
        {40, {52, 55, 59, 62}, {64, 67, 71, 74}},      // Em7
        {38, {50, 53, 57, 60}, {62, 65, 69, 72}},      // Dm7
        {36, {48, 52, 55, 59, 62}, {60, 64, 67, 71}},  // Cmaj9
    };
    const int arpPattern[] = {0, 2, 1, 3, 2, 3, 1, 2};

    Buffer padL = silence(length);
    Buffer padR = silence(length);
    Buffer bass = silence(length);
    Buffer arpA = silence(length);
    Buffer arpB = silence(length);
    Buffer bell = silence(length);
    Buffer shaker = silence(length);
    Noise noise(97);
    const double detune = std::pow(2.0, 4.0 / 1200.0);

    for (int b = 0; b < bars; ++b) {
        const Chord& chord = chords[b % 4];
        const double t0 = b * bar;
        for (int note : chord.pad) {
            for (int side = 0; side < 2; ++side) {
                Tone t = tone(t0, bar + 0.9, midiHz(note) * (side == 0 ? 1 / detune : detune), 0.7,
                              0, 0.06, kWarm);
                t.release = 0.9;
                t.vibratoHz = side == 0 ? 4.3 : 4.7;
                t.vibratoDepth = 0.0015;
                addTone(side == 0 ? padL : padR, t, true);
            }
        }
        Tone low = tone(t0, beat * 2.6, midiHz(chord.root), 0.015, 0.9, 0.3,
                        {{1, 1, 1}, {2, 0.3, 1.5}, {3, 0.08, 2}});
        low.release = 0.25;
        addTone(bass, low, true);
        Tone fifth = tone(t0 + beat * 2.5, beat * 1.4, midiHz(chord.root + 7), 0.015, 0.6, 0.2,
                          {{1, 1, 1}, {2, 0.3, 1.5}});
        fifth.release = 0.2;
        addTone(bass, fifth, true);
        for (int i = 0; i < 8; ++i) {
            const int note = chord.arp[static_cast<size_t>(arpPattern[i])];
            Tone pluck = tone(t0 + i * eighth, 0.9, midiHz(note), 0.004, 0.28,
                              i % 2 == 0 ? 0.16 : 0.12, kPluck);
            pluck.release = 0.2;
            addTone(i % 2 == 0 ? arpA : arpB, pluck, true);
            if (i % 2 == 1) {
                addNoise(shaker, burst(t0 + i * eighth, 0.08, 0.002, 0.018, 0.05, 8000, 0, 1.5),
                         noise, true);
            }
        }
    }

    struct Note {
        int bar;
        double beat;
        int note;
        double beats;
    };
    const Note melody[] = {
        {4, 0, 81, 1.5},    {4, 1.5, 79, 0.5}, {4, 2, 76, 2}, {5, 0, 79, 3},    {5, 3, 74, 1},
        {6, 0, 81, 1},      {6, 1, 79, 1},     {6, 2, 76, 2}, {7, 0, 76, 2},    {7, 2, 74, 1},
        {7, 3, 72, 1},      {8, 0, 84, 1},     {8, 1, 81, 1}, {8, 2, 79, 1.5},  {8, 3.5, 81, 0.5},
        {9, 0, 79, 2},      {9, 2, 76, 1},     {9, 3, 74, 1}, {10, 0, 76, 1.5}, {10, 1.5, 79, 1},
        {10, 2.5, 81, 1.5}, {11, 0, 79, 4},
    };
    for (const Note& n : melody) {
        Tone t = tone(n.bar * bar + n.beat * beat, std::max(1.6, n.beats * beat + 1.0),
                      midiHz(n.note), 0.003, 0.6, 0.16, kBell);
        t.release = 0.4;
        t.vibratoHz = 5;
        t.vibratoDepth = 0.002;
        addTone(bell, t, true);
    }

    Buffer arps = arpA;
    for (size_t i = 0; i < arps.size(); ++i) {
        arps[i] += arpB[i];
    }
    const Buffer arpEchoL = loopEcho(arps, 3 * eighth, 0.3);
    const Buffer arpEchoR = loopEcho(arps, 4 * eighth, 0.3);
    const Buffer bellEchoL = loopEcho(bell, 4 * eighth, 0.28);
    const Buffer bellEchoR = loopEcho(bell, 3 * eighth, 0.28);

    Buffer left = silence(length);
    Buffer right = silence(length);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = padL[i] + bass[i] + 0.9f * arpA[i] + 0.55f * arpB[i] + 0.75f * bell[i] +
                  0.5f * arpEchoL[i] + 0.5f * bellEchoL[i] + 0.8f * shaker[i];
        right[i] = padR[i] + bass[i] + 0.55f * arpA[i] + 0.9f * arpB[i] + 0.85f * bell[i] +
                   0.5f * arpEchoR[i] + 0.5f * bellEchoR[i] + 0.6f * shaker[i];
    }
    return {std::move(left), std::move(right)};
}

}  // namespace

const std::vector<Sound>& soundCatalogue() {
    static const std::vector<Sound> catalogue = {
        {"muted", 64, -72, 0.03, 0.1, false, renderMuted},
        {"button", 96, -5, 0.05, 0.15, false, renderButton},
        {"popup", 96, -4, 0.2, 0.35, false, renderPopup},
        {"move", 96, -4, 0.25, 0.4, false, renderMove},
        {"spawn", 96, -4, 0.35, 0.5, false, renderSpawn},
        {"hide", 96, -5, 0.3, 0.45, false, renderHide},
        {"success", 96, -3, 0.45, 0.6, false, renderSuccess},
        {"out", 96, -4, 0.65, 0.8, false, renderOut},
        {"collide", 96, -3, 0.4, 0.55, false, renderCollide},
        {"spawnobject", 96, -5, 0.55, 0.7, false, renderSpawnObject},
        {"gameover", 96, -4, 0.95, 1.05, false, renderGameOver},
        {"levelup", 96, -3, 0.85, 1.0, false, renderLevelUp},
        {"music_track_01", 128, -7, 29.9, 30.1, true, renderMusic},
    };
    return catalogue;
}

std::vector<Buffer> renderSound(const Sound& sound) {
    std::vector<Buffer> channels = sound.render();
    if (!sound.loop) {
        for (Buffer& c : channels) {
            finishEffect(c, 0.0);
        }
    }
    std::vector<Buffer*> all;
    for (Buffer& c : channels) {
        all.push_back(&c);
    }
    normaliseTogether(all, sound.peakDbfs);
    return channels;
}

}  // namespace assetgen
