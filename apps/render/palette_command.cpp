/*
 * Gathers colours from a picture or a typed list into one vector of swatches, which feeds the
 * listing on standard output, the PNG sheet and the preset text. runPalette checks the request and
 * the output paths first, then gathers the swatches, builds sheet and preset in memory, and prints
 * and writes last. Only the sheet and the preset need a Session, so a plain listing opens none.
 */
#include "apps/render/palette_command.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "apps/common/brand_palette.h"
#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"
#include "apps/common/png_io.h"
#include "apps/common/preset.h"
#include "apps/common/session.h"
#include "apps/common/settings.h"
#include "apps/common/text_file.h"
#include "apps/render/gallery.h"
#include "apps/render/progress.h"

namespace pw::render {
namespace {

// Shares to a hundredth of a percent: finer says nothing about a picture.
double rounded(double share) {
    // 0.123456 scales to 1234.56, rounds to 1235 and comes back as 0.1235.
    return std::round(share * 10000.0) / 10000.0;
}

std::string listing(const std::vector<Swatch>& swatches, bool shares, bool json) {
    if (json) {
        nlohmann::json doc = {{"colors", nlohmann::json::array()}, {"shares", nullptr}};
        // Without shares the key stays null; with them the array runs parallel to "colors", index
        // by index.
        if (shares) doc["shares"] = nlohmann::json::array();
        for (const Swatch& s : swatches) {
            doc["colors"].push_back(hexText(s.colour));
            if (shares) doc["shares"].push_back(rounded(s.share));
        }
        return doc.dump() + "\n";
    }
    std::string text;
    for (const Swatch& s : swatches) {
        char line[32];
        if (shares) {
            // A share of 0.0525 prints as 5.25% padded to width six, so the column lines up to
            // 100.00%.
            std::snprintf(line, sizeof line, "%s %6.2f%%\n", hexText(s.colour).c_str(), s.share * 100.0);
        } else {
            std::snprintf(line, sizeof line, "%s\n", hexText(s.colour).c_str());
        }
        text += line;
    }
    return text;
}

}  // namespace

void runPalette(const PaletteRequest& request) {
    // The two flags are equal when both options are given or neither is.
    if (request.from.has_value() == request.colors.has_value())
        throw usageError("palette needs --from PICTURE or --colors LIST (one of them)");
    if (!request.out.empty()) checkWritable("--out", request.out);
    if (!request.savePreset.empty()) checkWritable("--save-preset", request.savePreset);

    std::optional<Image> picture;
    std::vector<Swatch> swatches;
    if (request.from) {
        // The optional must hold an Image before its address is taken; for a typed list it stays
        // empty and the sheet gets nullptr.
        picture.emplace();
        swatches = paletteFromPicture(*request.from, {request.count, request.keepBackground}, "--from", &*picture);
    } else {
        // The 0.0 is only a filler: listing is told to leave shares out for typed colours.
        for (const Rgb8& c : parseColorList(*request.colors, "--colors")) swatches.push_back({c, 0.0});
    }

    // Everything is made before anything is written.
    Image sheet;
    std::string preset;
    if (!request.out.empty() || !request.savePreset.empty()) {
        Session session({Plugin::Source, Plugin::Effect}, request.modulesDir);
        if (!request.out.empty()) {
            const std::string title = "Palette of " + (request.from ? *request.from : *request.colors);
            // Ends with this block, so its closing line on stderr comes before the listing is
            // printed.
            Progress progress(kPaletteLooks, "tiles");
            sheet = paletteSheet(session, title, swatches, picture ? &*picture : nullptr, progress);
        }
        if (!request.savePreset.empty()) {
            std::vector<PluginSettings> plugins;
            for (const auto& [plugin, settings] : brandPresetSettings(coloursOf(swatches))) {
                const std::shared_ptr<host::Module>& module = session.module(plugin);
                // module.get() passes on no ownership, so presetText runs while the session is
                // still in scope.
                plugins.push_back({plugin, module.get(), parseSettings(module, settings, "--save-preset")});
            }
            preset = presetText(plugins);
        }
    }

    std::fputs(listing(swatches, request.from.has_value(), request.json).c_str(), stdout);
    // With --json, standard output holds the document alone.
    FILE* notes = request.json ? stderr : stdout;
    if (!request.out.empty()) {
        writePng(request.out, sheet);
        std::fprintf(notes, "wrote %s\n", request.out.c_str());
    }
    if (!request.savePreset.empty()) {
        writeTextFile(request.savePreset, preset);
        std::fprintf(notes, "wrote %s\n", request.savePreset.c_str());
    }
}

}  // namespace pw::render
