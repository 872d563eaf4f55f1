/*
 * Turns preset JSON, embedded or read from disk, into looks. chosenLooks() picks the route: an
 * empty option gives the built-in looks, a folder its presets, and other text is split at commas
 * and matched against the built-in names. Both kinds of preset pass through lookOf(), so a user's
 * file must have the same shape as an embedded one.
 */
#include "apps/render/pack/looks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"
#include "apps/common/names.h"
#include "pack_looks.h"

namespace pw::render {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A preset's text as a look: a sectionless file is the source's.
Look lookOf(const std::string& name, const std::string& text, const std::string& where) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception&) {
        throw usageError(where + ": not valid JSON");
    }
    if (!doc.is_object() || doc.empty()) throw usageError(where + ": expected a preset's JSON object of settings");
    // One object among the values is enough to make the file sectioned: {"Speed": 2} is taken
    // whole as source settings, {"effect": {"Speed": 2}} is unwrapped below.
    const bool sectioned = std::any_of(doc.begin(), doc.end(), [](const Json& v) { return v.is_object(); });
    if (!sectioned) return {name, Plugin::Source, doc};
    // Both sections at once give a size of 2 and are refused. The size of 1 is also what lets
    // begin() below stand for the section.
    if (doc.size() != 1 || (!doc.contains("source") && !doc.contains("effect")))
        throw usageError(where + ": a look is the settings of one plug-in, a \"source\" or an \"effect\" section");
    const Plugin plugin = doc.contains("source") ? Plugin::Source : Plugin::Effect;
    return {name, plugin, doc.begin().value()};
}

std::string stem(const std::string& file) {
    return fs::path(file).stem().string();
}

std::vector<Look> looksInFolder(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw usageError("--looks " + folder + ": no such folder");
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    // When the folder cannot be opened the loop runs zero times, so ec is tested before the empty
    // list, or the user would be told the folder holds no preset.
    if (ec) throw usageError("--looks " + folder + ": cannot read it: " + ec.message());
    if (files.empty()) throw usageError("--looks " + folder + ": holds no preset (*.json)");
    // Directory order is unspecified. Sorting keeps the looks, and so the order handed to the
    // plan, the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<Look> looks;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // This catches a file that did not open. An empty file gets past it and is refused by
        // lookOf() as invalid JSON.
        if (!in) throw usageError("--looks " + file.string() + ": cannot read it");
        looks.push_back(lookOf(file.stem().string(), text.str(), "--looks " + file.string()));
    }
    return looks;
}

}  // namespace

std::vector<Look> builtInLooks() {
    std::vector<Look> looks;
    for (const EmbeddedFile& file : kPackLooks) looks.push_back(lookOf(stem(file.name), file.text, file.name));
    return looks;
}

std::vector<Look> chosenLooks(const std::string& option) {
    std::error_code ec;
    if (option.empty()) return builtInLooks();
    // A trailing separator means a folder even if none exists, so a mistyped "mine/" is reported
    // as a missing folder, not as an unknown look.
    if (endsInSeparator(option) || fs::is_directory(option, ec)) return looksInFolder(option);
    const std::vector<Look> builtIn = builtInLooks();
    std::vector<std::string> names;
    for (const Look& look : builtIn) names.push_back(look.name);
    std::vector<Look> chosen;
    std::stringstream list(option);
    for (std::string name; std::getline(list, name, ',');) {
        const std::optional<size_t> found = findName(name, names);
        if (!found)
            throw usageError("--looks: no built-in look and no folder \"" + name + "\"." + didYouMean(name, names));
        chosen.push_back(builtIn[*found]);
    }
    return chosen;
}

}  // namespace pw::render
