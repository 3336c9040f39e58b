// The content validator's rules: a table of checks, each with a name, a one-line description and the units it
// looks at. docs/content-rules.md lists them and says how to add one.
//
// Validate loads the data folder unit by unit (tools/content/unit.h) and runs every rule of the unit's scope
// on it; problems come back in the order the rules found them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/content/data_folder.h"
#include "tools/content/problem.h"
#include "tools/content/unit.h"

namespace validator {

enum class RuleScope {
    DataFolder,  ///< once per run, in the startup unit's World: the folder's files as written
    EveryUnit,   ///< the startup unit, every scene and every template
    Scenes,      ///< every scene of the index that has a file
};

/// What a check sees: the data folder, and the loaded unit (for the data-folder scope, the startup unit).
struct RuleInput {
    const DataFolder& data;
    const Unit& unit;
};

struct Rule {
    std::string_view name;
    std::string_view description;
    RuleScope scope;
    void (*check)(const RuleInput& in, Report& out);
};

/// Every rule, in the order they run and print.
const std::vector<Rule>& Rules();

std::vector<Problem> Validate(const std::string& dataDir);

}  // namespace validator
