/*
 * Formats a problem as its one output line, and gathers problems under the rule set last, dropping
 * exact repeats.
 */
#include "tools/content/problem.h"

#include <algorithm>

namespace validator {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Problem::Line() const {
    std::string line = rule + ": " + file;
    if (!object.empty()) line += ": object " + Quoted(object);
    if (!field.empty()) line += ": field " + Quoted(field);
    return line + ": " + message;
}

void Report::Add(std::string file, std::string object, std::string field, std::string message) {
    Problem p{rule_, std::move(file), std::move(object), std::move(field), std::move(message)};
    // The comparison covers the rule name too, so two rules can report the same place and message.
    if (std::find(problems_.begin(), problems_.end(), p) == problems_.end()) problems_.push_back(std::move(p));
}

}  // namespace validator
