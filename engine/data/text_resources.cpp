/*
 * Turns a bare resource name into a file's bytes by checking the name, then the root, then each
 * extension in turn. The first regular file found decides the outcome, and a refusal or failure
 * logs a warning before returning nullopt. The shared instance starts with an empty root, so
 * SetRoot has to come before the first Load.
 */
#include "engine/data/text_resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/util/log.h"

namespace engine {

std::optional<std::string> TextResources::Load(std::string_view name) const {
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos) {
        log::Warning("text resource '", name, "' refused: a name may not contain '/', '\\' or \"..\"");
        return std::nullopt;
    }
    if (root_.empty()) {
        log::Warning("text resource '", name, "' requested before the text folder was set");
        return std::nullopt;
    }
    for (const char* ext : {".csv", ".txt"}) {
        std::filesystem::path file = std::filesystem::path(root_) / (std::string(name) + ext);
        std::error_code ec;
        // The error_code overload turns a failed lookup into false instead of an exception, so the
        // loop goes on to the next extension.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.is_open() || in.bad()) {
            log::Warning("text resource '", name, "': cannot read ", file.string());
            return std::nullopt;
        }
        return text;
    }
    log::Warning("text resource '", name, "' not found: no ", name, ".csv or ", name, ".txt in ", root_);
    return std::nullopt;
}

TextResources& GlobalTextResources() {
    static TextResources resources;
    return resources;
}

}  // namespace engine
