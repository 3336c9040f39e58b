/*
 * Looks up a text file by bare name in one folder, trying two extensions in turn, and reports
 * failure as a logged warning and an empty result.
 */
#include "engine/data/text_resources.h"

#include <filesystem>

#include "engine/util/files.h"
#include "engine/util/log.h"

namespace engine {

std::optional<std::string> TextResources::Load(std::string_view name) const {
    // The test for two dots matches anywhere, so a name such as a..b is refused too.
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos) {
        log::Warning("text resource '", name, "' refused: a name may not contain '/', '\\' or \"..\"");
        return std::nullopt;
    }
    if (root_.empty()) {
        log::Warning("text resource '", name, "' requested before the text folder was set");
        return std::nullopt;
    }
    for (const char* ext : {".csv", ".txt"}) {
        const std::string file = (std::filesystem::path(root_) / (std::string(name) + ext)).string();
        std::string text, problem;
        switch (ReadWholeFile(file, text, problem)) {
            case FileFault::None: return text;
            // Only a missing file moves on to the next extension: a .csv that exists but cannot be
            // read ends the search, even if a .txt is there.
            case FileFault::Missing: continue;
            default: log::Warning("text resource '", name, "': ", file, " ", problem); return std::nullopt;
        }
    }
    log::Warning("text resource '", name, "' not found: no ", name, ".csv or ", name, ".txt in ", root_);
    return std::nullopt;
}

TextResources& GlobalTextResources() {
    static TextResources resources;
    return resources;
}

}  // namespace engine
