// The target of the fixture scene's button bindings: records every call in order.
// Each test program that loads Fixture_Ui registers it once: ENGINE_REGISTER(test::UiProbe, "UiProbe").
#pragma once

#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace test {

class UiProbe : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<UiProbe>& c) {
        c.Method("Record", &UiProbe::Record).Method("Count", &UiProbe::Count).Method("AddAmount", &UiProbe::AddAmount);
    }
    void Record(std::string text) { calls.push_back(text); }
    void Count() { calls.push_back("count"); }
    void AddAmount(float amount) { calls.push_back("add " + std::to_string(amount)); }

    std::vector<std::string> calls;
};

}  // namespace test
