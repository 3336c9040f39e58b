// The walk over object descriptions on files as written: what it visits, in which order, and where each entry
// is written (file and path inside it), across a template placement and included lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/data/json.h"
#include "engine/data/scene_walker.h"

using namespace engine;

namespace {

// Files held in memory, includes left as written and followed on demand.
class MemorySource : public SceneSource {
public:
    // Parses every text up front. A text that fails to parse is a failed expectation naming its
    // path, not an abort, and its entry in files_ exists all the same.
    explicit MemorySource(const std::map<std::string, std::string>& texts) {
        for (const auto& [path, text] : texts) EXPECT_TRUE(ParseJson(text, files_[path])) << path;
    }
    // The pointer leads into files_, which does not change after construction, so it stays valid
    // as long as the source does. Null means there is no such file.
    const Value* File(const std::string& path) override {
        auto it = files_.find(path);
        return it == files_.end() ? nullptr : &it->second;
    }
    // Follows includes until it reaches a value that is not one, and updates file at each hop so
    // the caller learns where the result is written. For {"$include": "parts/comps.json"} it
    // returns that file's list and sets file to "parts/comps.json". If the included file does not
    // exist the result is null and file holds the path that was not found.
    const Value* Deref(const Value& v, std::string& file) override {
        const Value* inc = v.IsObject() ? v.Find("$include") : nullptr;
        if (!inc) return &v;
        file = inc->AsString();
        const Value* included = File(file);
        return included ? Deref(*included, file) : nullptr;
    }

private:
    std::map<std::string, Value> files_;
};

// Turns each callback into a line of text, so that order, nesting and place of writing are all
// checked by comparing one list of strings.
class Recorder : public SceneVisitor {
public:
    std::vector<std::string> lines;

private:
    // Gives name, file and path inside the file, for example "T templates/t.json /T".
    static std::string Where(const ObjectLayer& l) { return l.name + " " + l.file + " " + l.path; }
    void Enter(const ObjectLayer& o) override { lines.push_back("enter " + Where(o)); }
    // Tells an object's own description from one that a placement lays over a template's copy; the
    // second kind comes without an enter line of its own, because the object is already open.
    void BeginLayer(const ObjectLayer& l) override {
        lines.push_back(std::string(l.placement ? "placement " : "layer ") + Where(l));
    }
    // The entry's file can differ from l.file, since a component list may be spliced in from
    // elsewhere, while the path stays that of the owning object. B is therefore recorded as
    // "parts/comps.json /P" although the layer P is written in scenes/s.json.
    void ComponentEntry(const ObjectLayer& l, const Value& c, const std::string& file) override {
        lines.push_back("  " + c.Get("type").AsString() + " " + file + " " + l.path);
    }
    void Reenter(size_t index) override { lines.push_back("reenter " + std::to_string(index)); }
    void Leave() override { lines.push_back("leave"); }
    // A skipped entry is never entered and gets no leave line. Malformed, below, reports a problem
    // inside an object that is still walked, so its lines fall between that object's enter and
    // leave.
    void Skipped(const std::string& file, const std::string& why) override {
        lines.push_back("skipped " + file + ": " + why);
    }
    void Malformed(const std::string& file, const std::string& what) override {
        lines.push_back("malformed " + file + ": " + what);
    }
};

// Each call must supply scenes/s.json, because the walk starts from its "objects" list and the
// lookup result is used unchecked.
std::vector<std::string> Walk(const std::map<std::string, std::string>& files) {
    MemorySource source(files);
    Recorder recorder;
    SceneWalker(source, recorder).Objects(source.File("scenes/s.json")->Get("objects"), "scenes/s.json");
    return recorder.lines;
}

}  // namespace

// The placement P and the template's root T are one object: T is entered, its own layer and child
// TC are walked, then P's layer follows, and a single leave at the very end closes both. The name
// "t" in the data leads to templates/t.json.
TEST(SceneWalker, VisitsATemplateBeforeItsPlacementAndKnowsWhereEachEntryIsWritten) {
    std::vector<std::string> lines = Walk({
        {"templates/t.json", R"({"name": "T", "components": [{"type": "A"}], "children": [{"name": "TC"}]})"},
        {"parts/comps.json", R"([{"type": "B"}])"},
        {"parts/kids.json", R"([{"name": "K"}, {"$include": "parts/more.json"}])"},
        {"parts/more.json", R"([{"name": "M"}])"},
        {"scenes/s.json", R"({"objects": [{"$template": "t", "name": "P", "odd": 1,
            "components": [{"type": "A"}, {"$include": "parts/comps.json"}],
            "children": [{"name": "C", "children": [{"$include": "parts/kids.json"}]}]}]})"},
    });
    // The whole list is compared, so an extra or repeated visit fails as surely as a lost one. The
    // unknown key is expected after the children, just before the object is left, although it is
    // written ahead of them.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "enter T templates/t.json /T",
                         "layer T templates/t.json /T",
                         "  A templates/t.json /T",
                         "enter TC templates/t.json /T/TC",
                         "layer TC templates/t.json /T/TC",
                         "leave",
                         // The placement's own layer on the template's copy, renamed, then its children.
                         "placement P scenes/s.json /P",
                         "  A scenes/s.json /P",
                         "  B parts/comps.json /P",
                         "enter C scenes/s.json /P/C",
                         "layer C scenes/s.json /P/C",
                         // An included list splices in, nested inclusions too; each begins a path in its file.
                         "enter K parts/kids.json /K",
                         "layer K parts/kids.json /K",
                         "leave",
                         "enter M parts/more.json /M",
                         "layer M parts/more.json /M",
                         "leave",
                         "leave",
                         "malformed scenes/s.json: unknown key \"odd\"",
                         "leave",
                     }));
}

// The first two entries cannot become objects and are skipped without an enter. X has two lists of
// the wrong type, yet it is entered, reported on twice and left as usual. The last entry places a
// template whose child is that same template.
TEST(SceneWalker, SkipsWhatItCannotBuildAndWalksPastMalformedLists) {
    std::vector<std::string> lines = Walk({
        {"templates/self.json", R"({"name": "Self", "children": [{"$template": "self"}]})"},
        {"scenes/s.json", R"({"objects": [{"$template": "none"}, 3, {"name": "X", "components": 1, "children": {}},
                                          {"$template": "self"}]})"},
    });
    // Guards the range taken next: with fewer than seven lines, begin() + 7 would point past the
    // end. Only these seven are spelled out, because the self-placing template after them repeats
    // until the nesting cap.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{
                  "skipped scenes/s.json: unknown template \"none\"",
                  "skipped scenes/s.json: expected an object record, got whole number",
                  "enter X scenes/s.json /X",
                  "layer X scenes/s.json /X",
                  "malformed scenes/s.json: \"components\" must be a list",
                  "malformed scenes/s.json: \"children\" must be a list",
                  "leave",
              }));
    // A template placed inside itself ends at the nesting cap, with every object it entered left again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "skipped templates/self.json: objects nested deeper than 32 (a template that includes itself?)"),
              1);
    // rfind with position 0 matches only at the start of the line, so this counts enter lines and
    // not "reenter" ones. Equal totals mean that stopping at the cap still unwinds every level.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("enter", 0) == 0; }),
              std::count(lines.begin(), lines.end(), "leave"));
}
