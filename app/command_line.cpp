/*
 * Turns the program's arguments into a filled Options or one error message, in two stages.
 * ApplyArguments walks the arguments from left to right, looks each name up in kOptions and lets
 * that entry's function check and store the value. ParseCommandLine then refuses bad combinations,
 * converts seconds to frames and fills in the seed and folders, which has to wait until every
 * argument has been read. UsageText prints the same table, so a new entry is parsed and documented
 * together.
 */
#include "app/command_line.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/time/time.h"
#include "engine/util/format.h"
#include "engine/util/random.h"

namespace app {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" fails the end check. Leading spaces and a plus sign are refused, a value too large for T
// fails through ec, and an unsigned T refuses "-1".
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

using Apply = std::string (*)(Options& o, const std::string& value);

struct OptionSpec {
    std::string_view name;
    std::string_view valueName;  ///< empty: a flag without a value
    std::string_view help;
    // Returns the error message, or an empty string once the value is stored. Flags are called
    // with an empty value.
    Apply apply;
};

std::string ApplyFrames(Options& o, const std::string& v) {
    int64_t n;
    if (!ParseNumber(v, n) || n < 0) return "--frames needs a whole number >= 0, got \"" + v + "\"";
    // Zero is a real request here: the optional then holds 0, which differs from no --frames at
    // all.
    o.frames = n;
    return {};
}

std::string ApplySeconds(Options& o, const std::string& v) {
    double s;
    // from_chars reads "inf" and "nan" as doubles, and NaN would pass the s < 0 test, hence the
    // isfinite check.
    if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) return "--seconds needs a number >= 0, got \"" + v + "\"";
    o.seconds = s;
    return {};
}

std::string ApplyFrameTime(Options& o, const std::string& v) {
    // The world clamps longer frames, which would make frames and simulated seconds disagree.
    const double most = engine::TimeState{}.maximumDeltaTime;
    double t;
    // Written as !(t > 0) so that NaN is refused too; infinity fails the upper limit.
    if (!ParseNumber(v, t) || !(t > 0) || t > most)
        return "--frame-time needs seconds above 0 and at most " + std::to_string(most) + ", got \"" + v + "\"";
    o.frameTime = t;
    return {};
}

std::string ApplySeed(Options& o, const std::string& v) {
    uint32_t s;
    if (!ParseNumber(v, s)) return "--seed needs a whole number from 0 to 4294967295, got \"" + v + "\"";
    o.seed = s;
    // Tells ParseCommandLine to keep this seed, even when it is 0.
    o.seedFromClock = false;
    return {};
}

// Refuses an empty value such as "--scene=", because an empty string in Options means the option
// was not given.
std::string ApplyText(std::string& target, std::string_view option, const std::string& v) {
    if (v.empty()) return std::string(option) + " needs a value";
    target = v;
    return {};
}

// The order here is the order of the help text. Lambdas must stay without captures to convert to
// the Apply function pointer.
const OptionSpec kOptions[] = {
    {"--help", "", "print this text and exit", [](Options& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
    {"--headless", "", "run without a window: fixed frame time, no sleeping, fixed default seed",
     [](Options& o, const std::string&) {
         o.headless = true;
         return std::string();
     }},
    {"--automation", "", "serve JSON-line requests on stdin, replies on stdout (docs/automation.md)",
     [](Options& o, const std::string&) {
         o.automation = true;
         return std::string();
     }},
    {"--scene", "NAME", "scene to load at start (default: build index 0; with --automation: none)",
     [](Options& o, const std::string& v) { return ApplyText(o.scene, "--scene", v); }},
    {"--frames", "N", "frames to run before the summary (default 1; in the window: until it is closed)", ApplyFrames},
    {"--seconds", "S", "seconds of frame time to run: ceil(S / frame time) frames", ApplySeconds},
    {"--frame-time", "S", "seconds of game time per frame (default 1/30); the window plays them in real time",
     ApplyFrameTime},
    {"--screenshot", "FILE", "run the frames like --headless, then draw the last one into a PNG (no display needed)",
     [](Options& o, const std::string& v) { return ApplyText(o.screenshot, "--screenshot", v); }},
    {"--seed", "N", "seed of the game's random numbers (default: fixed when headless, else the clock)", ApplySeed},
    {"--save-dir", "DIR", "folder of the store and other save files (default $XDG_DATA_HOME/island-patrol)",
     [](Options& o, const std::string& v) { return ApplyText(o.saveDir, "--save-dir", v); }},
    {"--data-dir", "DIR", "folder of scenes, templates and tables (default: the build's data folder)",
     [](Options& o, const std::string& v) { return ApplyText(o.dataDir, "--data-dir", v); }},
};

// Matches the full name only, so abbreviations are unknown arguments.
const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& desc : kOptions)
        if (desc.name == name) return &desc;
    return nullptr;
}

// Stops at the first error, with the options before it already stored in o. A repeated option
// overwrites its earlier value, and --help does not end the walk, so a bad argument after it is
// still reported.
std::string ApplyArguments(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        size_t eq = arg.find('=');
        // Splits at the first '=' only: "--scene=a=b" gives the value "a=b". Without '=', eq is
        // npos and substr returns the whole argument.
        std::string_view name = arg.substr(0, eq);
        const OptionSpec* desc = FindOption(name);
        if (!desc) return "unknown argument \"" + args[i] + "\"";
        std::string value;
        if (desc->valueName.empty()) {
            if (eq != std::string_view::npos) return std::string(name) + " takes no value";
        } else if (eq != std::string_view::npos) {
            value = std::string(arg.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            // Takes the next argument as it stands, even with leading dashes, and advances i so
            // the loop does not read it as an option.
            value = args[++i];
        } else {
            return std::string(name) + " needs a value (" + std::string(desc->valueName) + ")";
        }
        if (std::string error = desc->apply(o, value); !error.empty()) return error;
    }
    return {};
}

}  // namespace

bool FramesForSeconds(double seconds, double frameTime, int64_t& frames) {
    if (!std::isfinite(seconds) || seconds < 0 || !(frameTime > 0)) return false;
    // The small subtraction absorbs division noise: a quotient a hair above 3 still gives 3, while
    // 3.5 gives 4.
    double n = std::ceil(seconds / frameTime - 1e-9);
    // Keeps the cast below within int64_t, whose maximum is about 9.22e18. The negated form also
    // catches NaN, and an infinite quotient fails as well.
    if (!(n < 9e18)) return false;
    // Zero seconds makes n a negative zero, which takes the 0 branch.
    frames = n > 0 ? static_cast<int64_t>(n) : 0;
    return true;
}

Environment Environment::FromProcess() {
    Environment env;
    if (const char* x = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = x;
    // An empty HOME counts as unset and falls through to the password database.
    if (const char* h = std::getenv("HOME"); h && *h) {
        env.home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        env.home = pw->pw_dir;
    }
    auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // The cast keeps only the low 32 bits, so the high half is folded in first.
    env.clockSeed = static_cast<uint32_t>(ticks ^ (ticks >> 32));
    return env;
}

std::string DefaultSaveDir(const Environment& env) {
    // The base directory rules ignore relative values.
    if (!env.xdgDataHome.empty() && env.xdgDataHome[0] == '/') return env.xdgDataHome + "/island-patrol";
    if (!env.home.empty()) return env.home + "/.local/share/island-patrol";
    return {};
}

uint32_t DefaultHeadlessSeed() { return engine::Random::kDefaultSeed; }

ParseResult ParseCommandLine(const std::vector<std::string>& args, const Environment& env) {
    ParseResult r;
    Options& o = r.options;
    o.seedFromClock = true;  // until --seed says otherwise
    r.error = ApplyArguments(args, o);
    // Help returns before the checks and defaults below, so it works even when no save folder can
    // be found.
    if (!r.ok() || o.help) return r;
    // Tests whether the options were given, not their values: "--frames 0 --seconds 0" is still
    // refused.
    if (o.frames && o.seconds) {
        r.error = "give --frames or --seconds, not both";
    } else if (o.automation && (o.frames || o.seconds)) {
        r.error = "--frames and --seconds do not apply to --automation; use the \"step\" command";
    } else if (o.automation && !o.screenshot.empty()) {
        r.error = "--screenshot does not apply to --automation; use the \"screenshot\" command";
    }
    if (!r.ok()) return r;
    // Done after all arguments are read, so --frame-time counts wherever it stands. With the
    // default frame time, --seconds 2 becomes 60 frames.
    if (o.seconds) {
        int64_t frames = 0;
        if (!FramesForSeconds(*o.seconds, o.frameTime, frames)) {
            r.error = "--seconds " + engine::ShortestDouble(*o.seconds) + " is more frames than a run can have at " +
                      engine::ShortestDouble(o.frameTime) + " s per frame";
            return r;
        }
        o.frames = frames;
    }
    if (o.seedFromClock) {
        // A screenshot run is a headless run that also draws: it repeats too.
        bool repeatable = o.headless || !o.screenshot.empty();
        // From here on the flag means that the seed really came from the clock. --automation alone
        // does not make a run repeatable.
        o.seedFromClock = !repeatable;
        o.seed = repeatable ? DefaultHeadlessSeed() : env.clockSeed;
    }
    if (o.saveDir.empty()) o.saveDir = DefaultSaveDir(env);
    if (o.saveDir.empty()) r.error = "no save folder: set HOME or XDG_DATA_HOME, or give --save-dir";
    if (o.dataDir.empty()) o.dataDir = IP_DATA_DIR;
    return r;
}

std::string UsageText() {
    std::string text =
        "Usage: island-patrol [options]\n"
        "Island Patrol. Opens a window when there is a display; otherwise (or with --headless) runs the frames\n"
        "headless and prints what it did. Keys: mouse or WASD to move, Esc back or pause, F1 debug panel, F11\n"
        "fullscreen; a gamepad's left stick moves, its shoulders choose the weapon, Start pauses, east is back.\n\n";
    for (const OptionSpec& desc : kOptions) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string here.
        std::string left = "  ";
        left += desc.name;
        if (!desc.valueName.empty()) (left += ' ') += desc.valueName;
        // Pads the left column to 20 characters, but keeps at least one space before the help: "
        // --screenshot FILE" has 19 and gets one.
        left.resize(std::max<size_t>(left.size() + 1, 20), ' ');
        ((text += left) += desc.help) += '\n';
    }
    text += "\nExit codes: 0 done; 1 could not start; 2 bad command line; 3 ran, but could not save everything at the\n"
            "end (a full disk, a read-only save folder: stderr says why and what is lost).\n";
    return text;
}

}  // namespace app
