/*
 * Generates the game's sounds and music from arithmetic, as mono 16-bit samples at kSampleRate.
 * SoundFor turns a clip name into a Sound, Synthesize renders that Sound, and Resample changes its
 * pitch. Rendering goes through Track: Tone and Noise add their samples into one float buffer by
 * way of Span, and Finish, called last, scales the mix and converts it. No state outlives a Track,
 * so a given Sound comes out the same each time.
 */
#include "frontend/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/math/vec.h"
#include "frontend/icons.h"

namespace frontend {
namespace {

constexpr float kTwoPi = 2 * engine::kPi;

/// A mono buffer in floats, mixed into and then turned to 16 bits.
class Track {
public:
    explicit Track(float seconds) : s_(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}

    /// A tone from `start` for `length` seconds, frequency gliding from f0 to f1, attack then exponential decay.
    void Tone(float start, float length, float f0, float f1, float gain, float decay, float shape = 0) {
        // Phase is summed sample by sample because the frequency changes; multiplying the current
        // frequency by t would bend the glide.
        float phase = 0;
        Span(start, length, [&](float t, float env) {
            // A glide from 900 to 300 over 0.25 s is at 600 after 0.125 s.
            float f = f0 + (f1 - f0) * (t / length);
            phase += kTwoPi * f / kSampleRate;
            float sine = std::sin(phase);
            // `shape` blends in odd harmonics for a brighter, reedier tone.
            float v = sine + shape * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
            // The decay is per second: 12 leaves about a third of the level after 0.09 s
            // (exp(-1.08) = 0.34).
            return v * gain * env * std::exp(-decay * t);
        });
    }

    /// Noise, low-passed by `smooth` (0 none .. 0.99 dull), decaying.
    void Noise(float start, float length, float gain, float decay, float smooth) {
        float last = 0;
        Span(start, length, [&](float t, float env) {
            seed_ = seed_ * 1664525u + 1013904223u;
            // The upper 24 bits, 0 to 16777215, map to -1 up to just below 1.
            float white = static_cast<float>(seed_ >> 8) / 8388608.0f - 1.0f;
            // With smooth at 0.93 only 7% of each new value gets in, which dulls the noise and
            // also lowers its level.
            last = last * smooth + white * (1 - smooth);
            return last * gain * env * std::exp(-decay * t);
        });
    }

    std::vector<int16_t> Finish() const {
        float peak = 1e-6f;
        for (float v : s_) peak = std::max(peak, std::abs(v));
        // Only loud tracks are scaled: a peak of 1.8 gives a gain of 0.5, while quieter ones keep
        // their level. The largest result, 0.9 x 32767, fits 16 bits.
        const float gain = peak > 0.9f ? 0.9f / peak : 1.0f;
        std::vector<int16_t> out(s_.size());
        for (size_t i = 0; i < s_.size(); ++i) out[i] = static_cast<int16_t>(std::lround(s_[i] * gain * 32767));
        return out;
    }

private:
    // A 5 ms attack and release around every sound keep the edges silent.
    template <class F>
    void Span(float start, float length, F&& sample) {
        const size_t first = static_cast<size_t>(start * kSampleRate);
        const size_t count = static_cast<size_t>(length * kSampleRate);
        const float edge = 0.005f * kSampleRate;
        // Whatever runs past the end of the track is cut off.
        for (size_t i = 0; i < count && first + i < s_.size(); ++i) {
            // Zero at the first and last sample. i stays below count, so the unsigned subtraction
            // cannot wrap; a sound shorter than 10 ms never reaches 1.
            float env = std::min({1.0f, i / edge, (count - 1 - i) / edge});
            s_[first + i] += sample(static_cast<float>(i) / kSampleRate, env);
        }
    }

    std::vector<float> s_;
    // Carries on through the Noise calls of one track, so its hits differ from each other.
    uint32_t seed_ = 12345;
};

// Twelve semitones double the frequency: 12 gives 880 Hz, and -21, the first bass root of each
// tune, about 130.8 Hz before transposing.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

/// What makes one scene's tune its own: tempo, key, the bass's roots, the tune and its voice.
struct MusicStyle {
    float beatsPerMinute;
    int transpose;         ///< semitones
    int bass[8];           ///< roots per bar, from A1
    // There is no rest value: 0 sounds as A4, shifted by transpose.
    int tune[32];          ///< one note per beat, from A4
    float tuneShape;       ///< reediness of the tune's voice
    bool offbeatHarmony;   ///< a fifth on the off-beats
};

// Eight bars of 4/4 each: a pentatonic tune over a walking bass on the islands, a slow swell at sea, a brisk
// shanty in the port, a driving chase in the minigames.
constexpr MusicStyle kIslandMusic{112, 0, {-21, -16, -19, -14, -21, -16, -14, -19},
                                  {3, 7, 10, 7, 12, 10, 7, 5, 3, 5, 7, 10, 7, 5, 3, 0,
                                   3, 7, 10, 12, 15, 12, 10, 7, 10, 7, 5, 3, 5, 3, 0, 0},
                                  0.2f, true};
constexpr MusicStyle kSeaMusic{84, -2, {-21, -21, -17, -17, -19, -19, -14, -14},
                               {0, 3, 7, 3, 5, 7, 10, 7, 3, 5, 3, 0, -2, 0, 3, 0,
                                0, 3, 7, 10, 12, 10, 7, 5, 7, 5, 3, 0, -2, -5, -2, 0},
                               0.05f, false};
constexpr MusicStyle kPortMusic{126, 2, {-21, -14, -16, -21, -19, -14, -16, -21},
                                {7, 7, 3, 7, 10, 7, 3, 0, 5, 5, 2, 5, 8, 7, 5, 3,
                                 7, 7, 3, 7, 10, 12, 10, 7, 5, 3, 2, 3, 0, 3, 7, 0},
                                0.35f, true};
constexpr MusicStyle kChaseMusic{148, -3, {-21, -21, -19, -19, -17, -17, -16, -14},
                                 {12, 10, 12, 15, 12, 10, 7, 10, 12, 10, 12, 17, 15, 12, 10, 7,
                                  12, 15, 17, 15, 12, 10, 7, 10, 12, 10, 7, 5, 7, 10, 12, 12},
                                 0.5f, true};

std::vector<int16_t> MusicLoop(const MusicStyle& style) {
    constexpr int bars = 8;
    // At 112 beats per minute a beat is 0.536 s and the 32-beat loop about 17.1 s.
    const float beat = 60.0f / style.beatsPerMinute;
    Track t(bars * 4 * beat);
    for (int bar = 0; bar < bars; ++bar)
        for (int b = 0; b < 4; ++b) {
            float at = (bar * 4 + b) * beat;
            // Odd values of b play the fifth, 7 semitones up, so each bar goes root, fifth, root,
            // fifth.
            int root = style.bass[bar] + style.transpose + (b % 2 ? 7 : 0);
            t.Tone(at, beat * 0.9f, Note(root), Note(root), 0.35f, 2.5f, 0.6f);
            int n = style.tune[(bar * 4 + b) % 32] + style.transpose;
            t.Tone(at, beat * 0.45f, Note(n), Note(n), 0.22f, 5, style.tuneShape);
            if (style.offbeatHarmony && b % 2 == 1)
                t.Tone(at + beat / 2, beat * 0.4f, Note(n + 5), Note(n + 5), 0.14f, 6, 0.2f);
            t.Noise(at, 0.05f, b % 2 ? 0.12f : 0.06f, 60, 0.2f);
        }
    // The last notes end at 31.9 of 32 beats and each attack starts from zero, so the loop's seam
    // falls in silence and does not click.
    return t.Finish();
}

bool Has(const std::vector<std::string>& words, std::initializer_list<const char*> any) {
    for (const char* w : any)
        if (std::find(words.begin(), words.end(), w) != words.end()) return true;
    return false;
}

}  // namespace

Sound SoundFor(std::string_view clipName, bool musicChannel) {
    std::vector<std::string> words = SpriteWords(clipName);
    // Joined words catch spellings like "cashin" and "levelup" as well as "cash_in" and "level_up".
    std::string joined;
    for (const std::string& w : words) joined += w;
    // A whole word matches at any length; inside the joined name only words of five letters or
    // more count, so "monkey" is not taken for "key".
    auto has = [&](std::initializer_list<const char*> any) {
        if (Has(words, any)) return true;
        for (const char* w : any)
            if (joined.find(w) != std::string::npos && std::strlen(w) > 4) return true;
        return false;
    };
    // The first matching rule wins, so the order below matters. Music comes first, and a music
    // name without a known place gets the island tune.
    if (musicChannel || has({"music", "theme", "song"})) {
        if (has({"sea", "ocean"})) return Sound::MusicSea;
        if (has({"port", "harbour"})) return Sound::MusicPort;
        if (has({"minigame", "chase", "race"})) return Sound::MusicChase;
        return Sound::Music;
    }
    // Stands before the pickup rule, which would claim "cash_in" for its word "cash".
    if (has({"cashin", "kaching", "deposit"})) return Sound::CashIn;
    if (has({"spend", "buy", "purchase", "pay"})) return Sound::Spend;
    if (has({"levelup", "level"})) return Sound::LevelUp;
    if (has({"lighthouse", "horn"})) return Sound::Lighthouse;
    if (has({"sword", "swing", "slash"})) return Sound::Sword;
    // Tested before the gun words, so "cannon_shot" is a cannon.
    if (has({"cannon", "boom"})) return Sound::Cannon;
    if (has({"gun", "shot", "shoot", "pistol"})) return Sound::Gun;
    if (has({"key"})) return Sound::Key;
    if (has({"pickup", "collect", "badge", "coin", "cash"})) return Sound::Pickup;
    return Sound::Click;
}

const char* SoundName(Sound sound) {
    switch (sound) {
        case Sound::Pickup: return "pickup";
        case Sound::CashIn: return "cash in";
        case Sound::Spend: return "spend";
        case Sound::Sword: return "sword";
        case Sound::Gun: return "gun";
        case Sound::Cannon: return "cannon";
        case Sound::LevelUp: return "level-up";
        case Sound::Key: return "key";
        case Sound::Lighthouse: return "lighthouse";
        case Sound::Music: return "music loop";
        case Sound::MusicSea: return "sea music loop";
        case Sound::MusicPort: return "port music loop";
        case Sound::MusicChase: return "chase music loop";
        case Sound::Click: return "click";
    }
    return "?";
}

std::vector<int16_t> Synthesize(Sound sound) {
    switch (sound) {
        case Sound::Pickup: {
            Track t(0.22f);
            t.Tone(0, 0.09f, Note(15), Note(15), 0.5f, 12);
            // Starts 20 ms before the first note ends and finishes with the track at 0.22 s.
            t.Tone(0.07f, 0.15f, Note(22), Note(22), 0.5f, 14);
            return t.Finish();
        }
        case Sound::CashIn: {
            Track t(0.5f);
            t.Noise(0, 0.04f, 0.4f, 60, 0.1f);
            t.Tone(0.02f, 0.45f, Note(26), Note(26), 0.45f, 7);
            t.Tone(0.09f, 0.4f, Note(31), Note(31), 0.4f, 7);
            t.Tone(0.09f, 0.4f, Note(38), Note(38), 0.15f, 9);
            return t.Finish();
        }
        case Sound::Spend: {
            Track t(0.3f);
            t.Tone(0, 0.12f, Note(19), Note(19), 0.45f, 10);
            t.Tone(0.1f, 0.18f, Note(12), Note(12), 0.45f, 10);
            return t.Finish();
        }
        case Sound::Sword: {
            Track t(0.3f);
            t.Noise(0, 0.28f, 0.8f, 9, 0.55f);
            t.Tone(0, 0.25f, 900, 300, 0.12f, 10);
            return t.Finish();
        }
        case Sound::Gun: {
            Track t(0.35f);
            // Noise and tone together can pass full scale; Finish then brings the peak back to
            // 0.9.
            t.Noise(0, 0.3f, 1.0f, 22, 0.25f);
            t.Tone(0, 0.2f, 160, 60, 0.6f, 18);
            return t.Finish();
        }
        case Sound::Cannon: {
            Track t(1.2f);
            t.Tone(0, 1.1f, 90, 35, 0.9f, 4);
            t.Noise(0, 1.1f, 0.7f, 5, 0.93f);
            return t.Finish();
        }
        case Sound::LevelUp: {
            Track t(0.9f);
            // Notes start 0.1 s apart; the fourth rings from 0.3 s to the track's end at 0.9 s,
            // with half the decay.
            const int arpeggio[] = {3, 7, 10, 15};
            for (int i = 0; i < 4; ++i)
                t.Tone(i * 0.1f, i == 3 ? 0.6f : 0.2f, Note(arpeggio[i]), Note(arpeggio[i]), 0.4f, i == 3 ? 4 : 8, 0.3f);
            return t.Finish();
        }
        case Sound::Key: {
            Track t(0.45f);
            // The three tones start 60 ms apart and end almost together, at 0.40 to 0.42 s.
            t.Tone(0, 0.4f, 2637, 2637, 0.3f, 10);
            t.Tone(0.06f, 0.35f, 3520, 3520, 0.25f, 11);
            t.Tone(0.12f, 0.3f, 2960, 2960, 0.2f, 12);
            return t.Finish();
        }
        case Sound::Lighthouse: {
            Track t(1.8f);
            // 110 Hz, with a fifth above it on the next line; the slow decay leaves about a
            // quarter of the level at the end (exp(-1.4) = 0.25).
            t.Tone(0, 1.75f, Note(-24), Note(-24), 0.5f, 0.8f, 0.9f);
            t.Tone(0, 1.75f, Note(-17), Note(-17), 0.3f, 0.8f, 0.6f);
            return t.Finish();
        }
        case Sound::Music: return MusicLoop(kIslandMusic);
        case Sound::MusicSea: return MusicLoop(kSeaMusic);
        case Sound::MusicPort: return MusicLoop(kPortMusic);
        case Sound::MusicChase: return MusicLoop(kChaseMusic);
        case Sound::Click: {
            Track t(0.06f);
            // The strong decay leaves about 14% after 0.05 s (exp(-2)).
            t.Tone(0, 0.05f, 1200, 800, 0.4f, 40);
            return t.Finish();
        }
    }
    return {};
}

// Speed and pitch change together: at pitch 2 the clip is half as long.
std::vector<int16_t> Resample(const std::vector<int16_t>& samples, float pitch) {
    // Keeps the division below away from zero and the result within 20 times the original length.
    pitch = std::clamp(pitch, 0.05f, 20.0f);
    if (samples.empty() || pitch == 1) return samples;
    const size_t n = static_cast<size_t>(samples.size() / pitch);
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        // At pitch 1.25, output sample 3 reads position 3.75: a quarter of sample 3 and three
        // quarters of sample 4. Double keeps that fraction precise late in long clips.
        double at = i * static_cast<double>(pitch);
        size_t k = static_cast<size_t>(at);
        double f = at - k;
        // Below pitch 1 the last positions can lie past the final sample's index, so that sample
        // is repeated.
        int a = samples[std::min(k, samples.size() - 1)], b = samples[std::min(k + 1, samples.size() - 1)];
        out[i] = static_cast<int16_t>(std::lround(a + (b - a) * f));
    }
    return out;
}

}  // namespace frontend
