// Synth: the game's sound effects and music loop, generated as 16-bit mono samples (no audio files).
//
// Each clip is built from short enveloped tones and noise so it starts and ends at silence (no clicks). The
// music loops are a whole number of bars whose notes all end inside the loop, so they repeat seamlessly; each
// place has its own (islands, sea, port, chase).
// SoundFor maps a clip name from the game's data to one of them by the words in it ("sfx_cash_in" is CashIn,
// "sfx_swing_2" is Sword); music-channel clips and music names are a music loop, picked by the place the name
// says ("music_sea" is MusicSea, anything else the islands' Music); anything else is a soft Click.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace frontend {

enum class Sound {
    Pickup, CashIn, Spend, Sword, Gun, Cannon, LevelUp, Key, Lighthouse,
    Music, MusicSea, MusicPort, MusicChase,
    Click
};

inline constexpr int kSampleRate = 44100;

Sound SoundFor(std::string_view clipName, bool musicChannel);
/// The clip at kSampleRate.
std::vector<int16_t> Synthesize(Sound sound);
/// `samples` played `pitch` times faster (0.05 <= pitch <= 20), by linear interpolation.
std::vector<int16_t> Resample(const std::vector<int16_t>& samples, float pitch);
const char* SoundName(Sound sound);

}  // namespace frontend
