// ip-validate-content: loads every scene and template of a data folder headless and prints one line per
// content problem (docs/content-rules.md lists the rules).
//
//   ip-validate-content [DATA_DIR]     the game's data folder when none is given
//   ip-validate-content --list-rules   the rules, one a line
//
// Exit codes: 0 no problem; 1 problems found; 2 bad command line or no such folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/rules.h"

namespace {

int Usage() {
    std::fputs("usage: ip-validate-content [--list-rules] [DATA_DIR]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list-rules") {
        for (const validator::Rule& rule : validator::Rules())
            std::printf("%.*s: %.*s\n", static_cast<int>(rule.name.size()), rule.name.data(),
                        static_cast<int>(rule.description.size()), rule.description.data());
        return 0;
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].rfind("-", 0) == 0)) return Usage();
    std::string dir = args.empty() ? IP_DATA_DIR : args[0];
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "ip-validate-content: %s is not a folder\n", dir.c_str());
        return 2;
    }
    std::vector<validator::Problem> problems = validator::Validate(dir);
    for (const validator::Problem& p : problems) std::printf("%s\n", p.Line().c_str());
    std::fprintf(stderr, "ip-validate-content: %zu problem(s) in %s\n", problems.size(), dir.c_str());
    return problems.empty() ? 0 : 1;
}
