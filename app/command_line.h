// The command line of island-patrol: options, their defaults and the usage text.
//
// Parsing never exits or prints: it returns the options or one message naming the bad argument, and main
// decides what to do. Options take their value as the next argument or after '=' ("--frames 30",
// "--frames=30"). Defaults that depend on the process (the save folder, a seed from the clock) come from an
// Environment, so tests can give their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Headless frames last this long unless --frame-time says otherwise.
inline constexpr double kDefaultFrameTime = 1.0 / 30;

struct Environment {
    std::string xdgDataHome;  ///< $XDG_DATA_HOME, empty when unset
    std::string home;         ///< $HOME (or the user's home from the password database), empty when unknown
    uint32_t clockSeed = 0;   ///< a seed taken from the clock, for runs that should vary

    static Environment FromProcess();
};

struct Options {
    bool help = false;
    bool headless = false;
    bool automation = false;
    std::string scene;                ///< empty: boot from build index 0 (automation: load nothing at start)
    std::string screenshot;           ///< PNG to write after the frames; empty = none
    std::optional<int64_t> frames;    ///< --frames, or the frames --seconds covers
    std::optional<double> seconds;    ///< s of frame time, >= 0; not with --frames
    double frameTime = kDefaultFrameTime;  ///< s, 0 < t <= the engine's maximum frame time
    uint32_t seed = 0;
    bool seedFromClock = false;       ///< no --seed, not headless and no screenshot
    std::string saveDir;
    std::string dataDir;
};

struct ParseResult {
    Options options;
    std::string error;  ///< empty on success
    bool ok() const { return error.empty(); }
};

/// Frames that cover `seconds` of frame time: ceil(seconds / frameTime), forgiving rounding noise (0.1 s of
/// 1/30 s frames is 3 frames, not 4). False when seconds is negative, not finite or the count does not fit.
bool FramesForSeconds(double seconds, double frameTime, int64_t& frames);

/// `args` are the arguments after the program name. Every value is checked here, --seconds against the
/// frame time too, so a bad one is refused before anything starts.
ParseResult ParseCommandLine(const std::vector<std::string>& args, const Environment& env);

/// $XDG_DATA_HOME/island-patrol when XDG_DATA_HOME is an absolute path, else <home>/.local/share/island-patrol;
/// empty when neither is known.
std::string DefaultSaveDir(const Environment& env);

/// The seed a headless run uses when none is given, so runs repeat.
uint32_t DefaultHeadlessSeed();

std::string UsageText();

}  // namespace app
