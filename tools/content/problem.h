// Problems the content validator finds: which rule, where (data file, object path, field) and what is wrong.
// One problem prints as one line:  rule: file: object "/Path": field "Type.field": message
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace validator {

struct Problem {
    std::string rule;
    std::string file;     ///< relative to the data folder ("scenes/HcGame_LVL1.json")
    std::string object;   ///< object path inside the file's scene or template; may be empty
    std::string field;    ///< "Type.field[2].sub"; may be empty
    std::string message;

    std::string Line() const;
    bool operator==(const Problem&) const = default;
};

/// `s` in double quotes, as messages name objects, methods and values.
std::string Quoted(std::string_view s);

/// Collects problems for the rule that is running; the same problem reported twice is kept once.
class Report {
public:
    void SetRule(std::string_view rule) { rule_ = rule; }
    void Add(std::string file, std::string object, std::string field, std::string message);
    const std::vector<Problem>& problems() const { return problems_; }

private:
    std::string rule_;
    std::vector<Problem> problems_;
};

}  // namespace validator
