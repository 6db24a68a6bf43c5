// Writes the program's own sound folder: six background tunes as Standard MIDI
// files and six short effects as 16-bit PCM wave files, all made here from code.
//
//   gensounds OUTDIR [VOICE.wav]
//
// VOICE.wav, when given and readable, is a spoken farewell (mono 16-bit PCM at
// any rate) that is mixed into wbye.wav after its chime. The output is the same
// on every run: the tunes come from fixed seeds, not from the clock.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---------------------------------------------------------------- MIDI files

struct Event {
    uint32_t tick;
    int order; // at one tick: meta first, then note-offs, then the rest
    std::vector<uint8_t> bytes;
};

class Track {
public:
    void meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> b{0xFF, type};
        appendLength(b, uint32_t(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        events_.push_back({tick, 0, b});
    }
    void name(const std::string& text) { meta(0, 0x03, {text.begin(), text.end()}); }
    void program(uint8_t ch, uint8_t prog) {
        events_.push_back({0, 2, {uint8_t(0xC0 | ch), prog}});
    }
    void control(uint32_t tick, uint8_t ch, uint8_t cc, uint8_t value) {
        events_.push_back({tick, 2, {uint8_t(0xB0 | ch), cc, value}});
    }
    void note(uint32_t tick, uint32_t length, uint8_t ch, int key, int velocity) {
        key = std::clamp(key, 0, 127);
        velocity = std::clamp(velocity, 1, 127);
        events_.push_back({tick, 3, {uint8_t(0x90 | ch), uint8_t(key), uint8_t(velocity)}});
        events_.push_back({tick + length, 1, {uint8_t(0x80 | ch), uint8_t(key), 0}});
    }

    std::vector<uint8_t> chunk() {
        std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<uint8_t> body;
        uint32_t last = 0;
        for (const auto& e : events_) {
            appendLength(body, e.tick - last);
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
            last = e.tick;
        }
        for (uint8_t b : {0x00, 0xFF, 0x2F, 0x00}) // end of track
            body.push_back(b);
        std::vector<uint8_t> out{'M', 'T', 'r', 'k'};
        appendBig(out, uint32_t(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    static void appendLength(std::vector<uint8_t>& out, uint32_t v) {
        uint8_t buf[5];
        int n = 0;
        buf[n++] = v & 0x7F;
        while (v >>= 7)
            buf[n++] = uint8_t(0x80 | (v & 0x7F));
        while (n)
            out.push_back(buf[--n]);
    }
    static void appendBig(std::vector<uint8_t>& out, uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(uint8_t(v >> (8 * i)));
    }

private:
    std::vector<Event> events_;
};

constexpr uint32_t kTicksPerBeat = 480;
constexpr uint32_t kEighth = kTicksPerBeat / 2;
constexpr uint32_t kBar = 4 * kTicksPerBeat;

// Semitones of the five degrees gong, shang, jue, zhi, yu above gong.
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};

struct Tune {
    const char* file;
    const char* title;
    unsigned seed;
    int gongKey;     // MIDI key of the gong degree in the melody's middle octave
    int tonicDegree; // 0 gong mode, 1 shang, 3 zhi, 4 yu
    int bpm;
    uint8_t melodyProgram;
    uint8_t accompanyProgram;
    uint8_t padProgram;
    int rounds; // how often the sixteen-bar form is played before the coda
};

// A one-bar rhythm in eighths; the last entry of a phrase's last bar is held.
const std::vector<std::vector<int>> kRhythms = {
    {2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {4, 2, 2}, {1, 1, 2, 4}, {2, 2, 4}, {3, 1, 4},
};
const std::vector<std::vector<int>> kClosingRhythms = {{2, 6}, {4, 4}, {8}, {2, 2, 4}};

struct Note {
    uint32_t start;
    uint32_t length;
    int index; // position on the pentatonic ladder, 5 steps to the octave
};

int keyOf(const Tune& t, int index) {
    int octave = index >= 0 ? index / 5 : -((-index + 4) / 5);
    int degree = index - octave * 5;
    return t.gongKey + 12 * octave + kPentatonic[degree];
}

class Composer {
public:
    explicit Composer(const Tune& tune) : t_(tune), rng_(tune.seed) {}

    // One four-bar phrase starting near `from`, ending on `cadence` (ladder index).
    std::vector<Note> phrase(uint32_t start, int from, int cadence) {
        std::vector<Note> out;
        int pos = from;
        for (int bar = 0; bar < 4; ++bar) {
            const auto& rhythm = bar == 3 ? pick(kClosingRhythms) : pick(kRhythms);
            uint32_t tick = start + bar * kBar;
            for (size_t i = 0; i < rhythm.size(); ++i) {
                bool last = bar == 3 && i + 1 == rhythm.size();
                if (last) {
                    pos = cadence;
                } else if (bar == 3 && i + 2 == rhythm.size()) {
                    pos = cadence + (pos > cadence ? 1 : -1); // approach by step
                } else if (!(bar == 0 && i == 0)) {
                    pos = step(pos);
                }
                out.push_back({tick, uint32_t(rhythm[i]) * kEighth, pos});
                tick += uint32_t(rhythm[i]) * kEighth;
            }
        }
        return out;
    }

    // The same phrase with a new last bar that closes on `cadence`.
    std::vector<Note> answer(const std::vector<Note>& phrase, uint32_t start, int cadence) {
        std::vector<Note> out;
        uint32_t origin = phrase.front().start;
        for (const auto& n : phrase)
            if (n.start - origin < 3 * kBar)
                out.push_back({n.start - origin + start, n.length, n.index});
        int pos = out.back().index;
        const auto& rhythm = pick(kClosingRhythms);
        uint32_t tick = start + 3 * kBar;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            pos = i + 1 == rhythm.size() ? cadence : (pos > cadence ? pos - 1 : pos + 1);
            out.push_back({tick, uint32_t(rhythm[i]) * kEighth, pos});
            tick += uint32_t(rhythm[i]) * kEighth;
        }
        return out;
    }

private:
    template <typename T> const T& pick(const std::vector<T>& v) {
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)];
    }
    // Mostly steps along the ladder, now and then a leap of a third, kept within
    // about an octave and a half around the tonic so a flute or zither stays sweet.
    int step(int pos) {
        int r = std::uniform_int_distribution<int>(0, 9)(rng_);
        int move = r < 3 ? -1 : r < 6 ? 1 : r < 7 ? -2 : r < 8 ? 2 : 0;
        int next = pos + move;
        int low = t_.tonicDegree - 2, high = t_.tonicDegree + 7;
        if (next < low || next > high)
            next = pos - move;
        return next;
    }

    const Tune& t_;
    std::mt19937 rng_;
};

std::vector<uint8_t> composeTune(const Tune& t) {
    Composer c(t);
    const int tonic = t.tonicDegree;
    const int high = tonic + 5;

    Track conductor, melody, accompany, pad;
    conductor.name(t.title);
    uint32_t usPerBeat = 60000000u / uint32_t(t.bpm);
    conductor.meta(0, 0x51,
                   {uint8_t(usPerBeat >> 16), uint8_t(usPerBeat >> 8), uint8_t(usPerBeat)});
    conductor.meta(0, 0x58, {4, 2, 24, 8});

    melody.name("melody");
    accompany.name("accompaniment");
    pad.name("pad");
    melody.program(0, t.melodyProgram);
    accompany.program(1, t.accompanyProgram);
    pad.program(2, t.padProgram);
    // Volume, pan, reverb and chorus: soft and a little spacious.
    struct Mix {
        Track* track;
        uint8_t channel, volume, pan;
    };
    for (const Mix& m :
         {Mix{&melody, 0, 100, 60}, Mix{&accompany, 1, 78, 72}, Mix{&pad, 2, 62, 56}}) {
        m.track->control(0, m.channel, 7, m.volume);
        m.track->control(0, m.channel, 10, m.pan);
        m.track->control(0, m.channel, 91, 70);
        m.track->control(0, m.channel, 93, 24);
    }

    // Form A A' B A'' per round, then a two-bar coda on the tonic.
    std::vector<Note> tune;
    uint32_t at = 0;
    std::vector<int> roots; // ladder index of the accompaniment's root, one per bar
    for (int round = 0; round < t.rounds; ++round) {
        auto a = c.phrase(at, tonic, tonic + 3);
        auto a2 = c.answer(a, at + 4 * kBar, tonic);
        auto b = c.phrase(at + 8 * kBar, high, tonic + 4);
        auto a3 = c.answer(a, at + 12 * kBar, tonic);
        for (auto* p : {&a, &a2, &b, &a3})
            tune.insert(tune.end(), p->begin(), p->end());
        for (int r : {0, 3, 0, 3, 0, 4, 3, 0, 3, 4, 3, 3, 0, 3, 4, 0})
            roots.push_back(tonic + r);
        at += 16 * kBar;
    }
    tune.push_back({at, 2 * kBar, tonic});
    roots.push_back(tonic);
    roots.push_back(tonic);

    std::mt19937 human(t.seed * 7919u);
    std::uniform_int_distribution<int> jitter(-6, 6);
    for (size_t i = 0; i < tune.size(); ++i) {
        const auto& n = tune[i];
        bool downbeat = n.start % kBar == 0;
        int velocity = 64 + (downbeat ? 8 : 0) + jitter(human);
        // A zither-like grace note from the ladder step below on long notes.
        if (n.length >= 3 * kEighth && i % 3 == 1 && n.start >= 60)
            melody.note(n.start - 60, 60, 0, keyOf(t, n.index - 1), velocity - 14);
        melody.note(n.start, n.length - 20, 0, keyOf(t, n.index), velocity);
    }

    // Broken chords an octave below: root, fifth-ish ladder step, octave, step.
    for (size_t bar = 0; bar < roots.size(); ++bar) {
        int root = roots[bar] - 5;
        bool last = bar + 2 >= roots.size();
        const int pattern[8] = {0, 3, 5, 3, 0, 3, 5, 7};
        for (int e = 0; e < (last ? 1 : 8); ++e) {
            uint32_t tick = uint32_t(bar) * kBar + uint32_t(e) * kEighth;
            int velocity = (e % 4 == 0 ? 50 : 40) + jitter(human) / 2;
            accompany.note(tick, last ? 2 * kBar - 40 : kEighth * 2, 1, keyOf(t, root + pattern[e]),
                           velocity);
        }
        // A held open fifth under every two bars.
        if (bar % 2 == 0) {
            uint32_t len = 2 * kBar - 30;
            pad.note(uint32_t(bar) * kBar, len, 2, keyOf(t, root - 5), 38);
            pad.note(uint32_t(bar) * kBar, len, 2, keyOf(t, root - 5) + 7, 34);
        }
    }

    std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4};
    Track::appendBig(out, kTicksPerBeat, 2);
    for (Track* tr : {&conductor, &melody, &accompany, &pad}) {
        auto chunk = tr->chunk();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// ---------------------------------------------------------------- wave files

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>; // mono, nominal range -1..1

Samples silence(double seconds) {
    return Samples(size_t(seconds * kRate), 0.0);
}

// A struck partial: quick attack (about 3 ms), exponential decay with the given
// time constant in seconds.
void addPartial(Samples& s, double at, double freq, double amp, double decay,
                double attack = 0.003) {
    size_t start = size_t(at * kRate);
    for (size_t i = start; i < s.size(); ++i) {
        double t = double(i - start) / kRate;
        double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        if (env < 1e-5 && t > attack)
            break;
        s[i] += amp * env * std::sin(2 * kPi * freq * t);
    }
}

// A bell-like strike: a fundamental and the softer, faster-dying partials of a bar.
void chime(Samples& s, double at, double freq, double amp, double decay) {
    addPartial(s, at, freq, amp, decay);
    addPartial(s, at, freq * 2.0, amp * 0.35, decay * 0.55);
    addPartial(s, at, freq * 3.01, amp * 0.12, decay * 0.3);
}

void fadeEdges(Samples& s, double inSeconds, double outSeconds) {
    size_t in = size_t(inSeconds * kRate), out = size_t(outSeconds * kRate);
    for (size_t i = 0; i < std::min(in, s.size()); ++i)
        s[i] *= double(i) / double(in);
    for (size_t i = 0; i < std::min(out, s.size()); ++i)
        s[s.size() - 1 - i] *= double(i) / double(out);
}

// Scales to the given peak (0..1) and writes 16-bit mono PCM.
bool writeWave(const std::string& path, Samples s, double peak) {
    double max = 0;
    for (double v : s)
        max = std::max(max, std::fabs(v));
    if (max > 0)
        for (double& v : s)
            v *= peak / max;
    std::vector<uint8_t> data;
    for (double v : s) {
        auto x = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        data.push_back(uint8_t(x & 0xFF));
        data.push_back(uint8_t((x >> 8) & 0xFF));
    }
    auto le = [](std::vector<uint8_t>& o, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            o.push_back(uint8_t(v >> (8 * i)));
    };
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    le(out, 36 + uint32_t(data.size()), 4);
    for (char c : std::string("WAVEfmt "))
        out.push_back(uint8_t(c));
    le(out, 16, 4);
    le(out, 1, 2); // PCM
    le(out, 1, 2); // mono
    le(out, kRate, 4);
    le(out, kRate * 2, 4);
    le(out, 2, 2);
    le(out, 16, 2);
    for (char c : std::string("data"))
        out.push_back(uint8_t(c));
    le(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(f);
}

// Reads mono 16-bit PCM of any rate and brings it to kRate by linear
// interpolation; empty when the file is not such a wave.
Samples readVoice(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
    auto u32 = [&](size_t p) {
        return uint32_t(b[p] | b[p + 1] << 8 | b[p + 2] << 16 | uint32_t(b[p + 3]) << 24);
    };
    auto u16 = [&](size_t p) { return uint16_t(b[p] | b[p + 1] << 8); };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return {};
    uint32_t rate = 0;
    size_t p = 12;
    while (p + 8 <= b.size()) {
        std::string id(b.begin() + long(p), b.begin() + long(p) + 4);
        size_t size = u32(p + 4);
        size_t body = p + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            if (u16(body) != 1 || u16(body + 2) != 1 || u16(body + 14) != 16)
                return {};
            rate = u32(body + 4);
        } else if (id == "data" && rate > 0) {
            size = std::min(size, b.size() - body); // streamed headers carry a huge size
            Samples in;
            for (size_t i = 0; i + 1 < size; i += 2)
                in.push_back(int16_t(u16(body + i)) / 32768.0);
            Samples out(size_t(double(in.size()) * kRate / rate));
            for (size_t i = 0; i < out.size(); ++i) {
                double x = double(i) * rate / kRate;
                size_t k = size_t(x);
                double frac = x - double(k);
                double a = in[std::min(k, in.size() - 1)], c = in[std::min(k + 1, in.size() - 1)];
                out[i] = a + (c - a) * frac;
            }
            // A gentle low-pass (one pole, about 6 kHz) takes off the images that
            // linear interpolation leaves above the voice's own band.
            const double k = 1.0 - std::exp(-2 * kPi * 6000.0 / kRate);
            double y = 0;
            for (double& v : out)
                v = y += k * (v - y);
            return out;
        }
        p = body + size + (size & 1);
    }
    return {};
}

double midiFreq(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

bool writeEffects(const std::string& dir, const std::string& voicePath) {
    bool ok = true;

    // Hover tick: a very short, soft, high click (about 40 ms).
    {
        Samples s = silence(0.045);
        addPartial(s, 0, 2400, 1.0, 0.006, 0.0005);
        addPartial(s, 0, 3700, 0.4, 0.004, 0.0005);
        fadeEdges(s, 0, 0.005);
        ok &= writeWave(dir + "/4.wav", s, 0.35);
    }
    // Click: a rounder, lower knock (about 90 ms).
    {
        Samples s = silence(0.09);
        addPartial(s, 0, 1250, 1.0, 0.014, 0.0008);
        addPartial(s, 0, 620, 0.6, 0.02, 0.0008);
        fadeEdges(s, 0, 0.01);
        ok &= writeWave(dir + "/5.wav", s, 0.5);
    }
    // Right answer: two bright rising notes, E6 then A6.
    {
        Samples s = silence(0.9);
        chime(s, 0.0, midiFreq(88), 0.8, 0.22);
        chime(s, 0.12, midiFreq(93), 1.0, 0.35);
        fadeEdges(s, 0, 0.05);
        ok &= writeWave(dir + "/right.wav", s, 0.7);
    }
    // Wrong answer: a low, slightly rough buzz that falls a little.
    {
        Samples s = silence(0.45);
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / kRate;
            double f = 130 - 20 * t;
            double phase = 2 * kPi * (130 * t - 10 * t * t);
            double v = 0;
            for (int h = 1; h <= 7; h += 2) // odd harmonics: a soft square
                v += std::sin(h * phase) / h;
            v += 0.3 * std::sin(2 * kPi * (f * 1.5) * t);
            double env = std::min(1.0, t / 0.01) * std::min(1.0, (0.45 - t) / 0.12);
            s[i] = v * env;
        }
        ok &= writeWave(dir + "/error.wav", s, 0.4); // a square buzz sounds loud: lower peak
    }
    // Time up: a temple-bell strike with inharmonic partials and a long tail.
    {
        Samples s = silence(2.6);
        double f = midiFreq(72);
        addPartial(s, 0, f * 0.5, 0.5, 1.2);
        addPartial(s, 0, f, 1.0, 0.9);
        addPartial(s, 0, f * 1.19, 0.45, 0.7);
        addPartial(s, 0, f * 1.56, 0.35, 0.5);
        addPartial(s, 0, f * 2.0, 0.3, 0.4);
        addPartial(s, 0, f * 2.74, 0.2, 0.25);
        addPartial(s, 0.9, f, 0.5, 0.6); // a second, softer strike
        addPartial(s, 0.9, f * 2.0, 0.15, 0.3);
        fadeEdges(s, 0, 0.2);
        ok &= writeWave(dir + "/xuanze.wav", s, 0.7);
    }
    // Farewell: a soft falling chime (G5, E5, C5), then the spoken word if given.
    {
        Samples s = silence(1.4);
        chime(s, 0.0, midiFreq(79), 0.7, 0.35);
        chime(s, 0.18, midiFreq(76), 0.7, 0.35);
        chime(s, 0.36, midiFreq(72), 0.9, 0.5);
        Samples voice = voicePath.empty() ? Samples{} : readVoice(voicePath);
        if (!voice.empty()) {
            double vmax = 0, cmax = 0;
            for (double v : voice)
                vmax = std::max(vmax, std::fabs(v));
            for (double v : s)
                cmax = std::max(cmax, std::fabs(v));
            size_t at = size_t(0.5 * kRate);
            s.resize(std::max(s.size(), at + voice.size() + size_t(0.1 * kRate)), 0.0);
            for (size_t i = 0; i < voice.size(); ++i)
                s[at + i] += voice[i] * (vmax > 0 ? cmax / vmax : 0);
        }
        fadeEdges(s, 0, 0.15);
        ok &= writeWave(dir + "/wbye.wav", s, 0.7);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: gensounds OUTDIR [VOICE.wav]\n";
        return 2;
    }
    std::string dir = argv[1];
    std::string voice = argc > 2 ? argv[2] : "";

    // GM programs (0-based): 107 koto, 73 flute, 75 pan flute, 77 shakuhachi,
    // 46 harp, 48/49 string ensembles. Keys: gong of the melody's middle octave.
    const Tune tunes[] = {
        {"1.MID", "Morning on the River", 11, 62, 0, 72, 107, 46, 49, 1},
        {"3.MID", "Quiet Study", 23, 67, 4, 80, 73, 107, 49, 1},
        {"4.mid", "Ink and Paper", 37, 65, 3, 76, 75, 46, 48, 1},
        {"7.mid", "Distant Hills", 41, 62, 1, 70, 107, 48, 49, 1},
        {"8.mid", "Step by Step", 53, 65, 0, 84, 73, 46, 49, 1},
        {"9.mid", "Evening Reading", 67, 67, 4, 66, 77, 107, 49, 1},
    };
    bool ok = true;
    for (const auto& t : tunes) {
        auto bytes = composeTune(t);
        std::ofstream f(dir + "/" + t.file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ok &= bool(f);
    }
    ok &= writeEffects(dir, voice);
    if (!ok) {
        std::cerr << "gensounds: could not write into " << dir << "\n";
        return 1;
    }
    return 0;
}
