// The automation fuzzer: random and mutated requests against an in-process automation server (app/automation.h)
// running a real scene, every reply checked.
//
// Requests are made from a table of the commands and their arguments. Each argument is given a sound value, a
// value its type or range refuses (out of range, beyond the type, huge, the wrong kind, or a number JSON cannot
// spell: 1e999, NaN, Infinity), or one the fuzzer cannot judge (a field whose exact type it does not know);
// field writes take their target's current value as the hint. Some requests are then mutated byte by byte.
// A finding is:
//   - a reply that is not one JSON record with "ok", or whose "id" is not the request's;
//   - an ok reply to a request the fuzzer knows is invalid (a refused argument, or text that is not JSON);
//   - a request that takes longer than Options::hangSeconds (reported from a watchdog thread, which then ends
//     the process: a hang cannot be recovered in-process);
//   - a transform of a live object that is not finite, checked every Options::checkEvery requests.
// Crashes and sanitizer reports end the process by themselves; run the sanitizer build to catch them.
//
// "quit" is never sent: it would end the session the fuzzer drives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {
class Automation;
}

namespace fuzz {

struct Options {
    uint64_t requests = 10000;  ///< requests to send, helper requests (looking up fields) included
    uint64_t seed = 1;
    std::string dataDir;        ///< the data folder to run
    std::string scene;          ///< loaded first; empty: build index 0
    std::string saveDir;        ///< empty: an in-memory store
    double hangSeconds = 60;    ///< a request slower than this is a hang, s
    uint64_t checkEvery = 100;  ///< requests between the transform checks, 1 to 1,000
    /// Called on the server before the first request: to add commands to fuzz, or (tests) to plant a fault.
    std::function<void(app::Automation&)> prepare;
};

struct Finding {
    uint64_t request = 0;  ///< its number, from 1
    std::string line;      ///< the request as sent
    std::string reply;
    std::string what;
};

struct Report {
    uint64_t sent = 0;
    uint64_t ok = 0;
    uint64_t refused = 0;
    uint64_t knownInvalid = 0;  ///< requests the fuzzer knew must be refused
    uint64_t mutated = 0;
    double seconds = 0;         ///< wall time of the whole run
    double slowestSeconds = 0;
    std::string slowestLine;
    uint64_t objects = 0;           ///< live objects at the end
    std::vector<Finding> findings;  ///< the first 100
    uint64_t findingCount = 0;
};

/// Runs the fuzzer; `progress`, when given, is called every 1,000 requests.
Report Run(const Options& options, const std::function<void(const Report&)>& progress = {});

/// The report as a few lines of text (totals, the slowest request, the findings).
std::string Summary(const Report& report);

}  // namespace fuzz
