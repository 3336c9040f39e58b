// The automation fuzzer at a small count, on the first island: no finding. The full run (100,000 requests in
// the sanitizer build) is ip-fuzz-automation. A server planted with a lax command shows that the checks bite.
#include <gtest/gtest.h>

#include "app/automation.h"
#include "tools/fuzz/automation_fuzz.h"

namespace {

fuzz::Options Small(uint64_t seed) {
    fuzz::Options o;
    o.requests = 1500;
    o.seed = seed;
    o.dataDir = IP_DATA_DIR;
    o.scene = "HcGame_LVL1";
    return o;
}

}  // namespace

TEST(AutomationFuzz, RandomAndMutatedRequestsFindNothing) {
    for (uint64_t seed : {1u, 2u}) {
        fuzz::Report r = fuzz::Run(Small(seed));
        EXPECT_EQ(r.findingCount, 0u) << fuzz::Summary(r);
        EXPECT_GE(r.sent, 1500u);
        EXPECT_GT(r.ok, 300u) << "sound requests reach the game";
        EXPECT_GT(r.knownInvalid, 300u) << "and so do refused ones";
        EXPECT_GT(r.mutated, 100u);
    }
}

TEST(AutomationFuzz, AServerThatAcceptsWhatItShouldRefuseIsFound) {
    fuzz::Options o = Small(3);
    o.requests = 600;
    o.prepare = [](app::Automation& a) {
        a.Register("set_time_scale", [](const app::Request&) { return engine::Value(); });
    };
    fuzz::Report r = fuzz::Run(o);
    ASSERT_GT(r.findingCount, 0u);
    EXPECT_EQ(r.findings[0].what, "an invalid request was accepted");
    EXPECT_NE(r.findings[0].line.find("set_time_scale"), std::string::npos) << r.findings[0].line;
}
