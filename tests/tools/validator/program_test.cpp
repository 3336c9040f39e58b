// The ip-validate-content program: one line per problem on standard output and the exit code CI reads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tools/content/rules.h"

namespace {

struct ProgramRun {
    // Stays -1 when the program could not be started or did not exit normally, a value that none
    // of the expected codes equals.
    int exitCode = -1;
    std::string out;
};

// The arguments pass through a shell unquoted, so a space splits them. Standard error is dropped,
// which leaves only the problem lines to compare.
ProgramRun Validator(const std::string& args) {
    ProgramRun r;
    std::string command = std::string(IP_VALIDATOR_BINARY) + " " + args + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // Reads to the end before pclose, so the program cannot stall on a full pipe.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code itself, so the code has to be unpacked.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Fixture(const std::string& name) { return std::string(IP_TEST_FIXTURES) + "/validator/" + name; }

TEST(ValidatorProgram, PrintsOneLinePerProblemAndFailsWhenAnyIsFound) {
    ProgramRun broken = Validator(Fixture("button_bindings"));
    EXPECT_EQ(broken.exitCode, 1);
    std::string expected;
    // The library supplies the expected text, so this checks that the program prints the same
    // problems in the same order. The literal line below keeps the comparison from resting on the
    // library alone.
    for (const validator::Problem& p : validator::Validate(Fixture("button_bindings"))) expected += p.Line() + "\n";
    EXPECT_EQ(broken.out, expected);
    EXPECT_NE(broken.out.find(R"(button-bindings: templates/panel.json: object "/Panel/Unknown")"), std::string::npos);

    ProgramRun clean = Validator(Fixture("clean"));
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out, "");
}

TEST(ValidatorProgram, RefusesAMissingFolderAndListsItsRules) {
    // 2 means the run was refused, as distinct from 1 for problems found.
    EXPECT_EQ(Validator(Fixture("no_such_folder")).exitCode, 2);
    EXPECT_EQ(Validator("--bogus").exitCode, 2);
    ProgramRun list = Validator("--list-rules");
    EXPECT_EQ(list.exitCode, 0);
    // Walks through the output rule by rule; ending exactly at its size proves that nothing
    // follows the last rule.
    size_t at = 0;
    for (const validator::Rule& rule : validator::Rules()) {
        std::string line = std::string(rule.name) + ": " + std::string(rule.description) + "\n";
        EXPECT_EQ(list.out.compare(at, line.size(), line), 0) << rule.name;
        at += line.size();
    }
    EXPECT_EQ(at, list.out.size());
}

}  // namespace
