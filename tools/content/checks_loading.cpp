/*
 * Reports what went wrong while data was opened and loaded, and where the scene index and the
 * scene files disagree. LoadLog handles one unit: it files each captured log record under the file
 * it concerns, then adds the number of dropped lines and a scene that switched itself away.
 * SceneIndex looks at the folder as a whole and compares list and files in both directions.
 */
#include <map>

#include "tools/content/checks.h"

namespace validator::checks {

void LoadLog(const RuleInput& in, Report& out) {
    const Unit& unit = in.unit;
    for (const engine::LogRecord& r : unit.loadLog()) {
        // A line that starts with the file it is about goes under that file when the unit has none of its own
        // (opening the folder), and drops the name when it is the unit's: the problem line names it already.
        std::string file = unit.file(), text = r.text;
        size_t colon = text.find(".json: ");
        std::string source = colon == std::string::npos ? "" : text.substr(0, colon + 5);
        // A space means the text before the colon is a sentence that mentions a file, not a path.
        // A line about a different file than the unit's keeps its full text.
        if (!source.empty() && source.find(' ') == std::string::npos && (file.empty() || source == file)) {
            file = source;
            // Skips ".json: ", seven characters: for "config/physics.json: x" colon is 14, the
            // source 19 characters long and the text starts at 21.
            text = text.substr(colon + 7);
        }
        out.Add(file.empty() ? "(data folder)" : file, "", "",
                std::string(engine::LogLevelName(r.level)) + ": " + text);
    }
    if (unit.loadLogDropped() > 0)
        out.Add(unit.file().empty() ? "(data folder)" : unit.file(), "", "",
                "and " + std::to_string(unit.loadLogDropped()) + " more log lines, not listed");
    if (unit.kind() == Unit::Kind::Scene && unit.activeScene() != unit.name())
        out.Add(unit.file(), "", "",
                "the scene switched to \"" + unit.activeScene() + "\" within its first " +
                    std::to_string(Unit::kSettleFrames) + " frames, so the other checks saw that scene instead");
}

void SceneIndex(const RuleInput& in, Report& out) {
    const DataFolder& data = in.data;
    const char* index = DataFolder::kIndexFile;
    if (!data.indexFound) {
        out.Add(index, "", "", "is missing: the game has no scenes");
        // Going on would also report every scene file as unlisted.
        return;
    }
    if (data.sceneIndex.empty()) out.Add(index, "", "", "lists no scenes (expected {\"scenes\": [\"Name\", ...]})");
    for (const std::string& entry : data.badIndexEntries)
        out.Add(index, "", "", "entry " + entry + " is not a scene name");
    std::map<std::string, int> seen;
    for (const std::string& scene : data.sceneIndex) {
        // Testing for exactly 2 reports a name once, however often it is repeated.
        if (++seen[scene] == 2) out.Add(index, "", "", "lists \"" + scene + "\" more than once");
        if (!data.sceneFiles.count(scene))
            out.Add(index, "", "", "lists \"" + scene + "\", but " + DataFolder::SceneFile(scene) + " does not exist");
    }
    for (const std::string& scene : data.sceneFiles)
        if (!data.InIndex(scene))
            out.Add(DataFolder::SceneFile(scene), "", "",
                    std::string("is not listed in ") + index + ", so no load can reach it");
}

}  // namespace validator::checks
