// ip-fuzz-automation: random and mutated requests against the automation interface of a scene, every reply
// checked (tools/fuzz/automation_fuzz.h says what counts as a finding). Build it with the sanitizer preset
// to also catch crashes and undefined behaviour.
//
//   ip-fuzz-automation [--requests N] [--seed S] [--scene NAME] [--data-dir DIR] [--hang-seconds T]
//
// Exit codes: 0 no finding; 1 findings; 2 bad command line; 3 a request hung.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/fuzz/automation_fuzz.h"

namespace {

int Usage() {
    std::fputs("usage: ip-fuzz-automation [--requests N] [--seed S] [--scene NAME] [--data-dir DIR] "
               "[--hang-seconds T]\n",
               stderr);
    return 2;
}

template <class T>
bool Parse(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

int main(int argc, char** argv) {
    fuzz::Options options;
    options.dataDir = IP_DATA_DIR;
    options.scene = "HcGame_LVL1";
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return Usage();
        const std::string& name = args[i];
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--requests")
            ok = Parse(value, options.requests);
        else if (name == "--seed")
            ok = Parse(value, options.seed);
        else if (name == "--hang-seconds")
            ok = Parse(value, options.hangSeconds) && options.hangSeconds > 0;
        else if (name == "--scene")
            options.scene = value;
        else if (name == "--data-dir")
            options.dataDir = value;
        else
            ok = false;
        if (!ok) return Usage();
    }
    fuzz::Report report = fuzz::Run(options, [](const fuzz::Report& r) {
        std::fprintf(stderr, "fuzz: %llu requests, %llu finding(s)\n", static_cast<unsigned long long>(r.sent),
                     static_cast<unsigned long long>(r.findingCount));
    });
    std::fputs(fuzz::Summary(report).c_str(), stdout);
    return report.findingCount == 0 ? 0 : 1;
}
