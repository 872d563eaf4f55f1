/*
 * Crosses looks with palettes into an ordered list of clips, each with a file id and a full
 * preset, and reads the I/N that splits the list among shards. The order is part of the contract:
 * a shard picks clips by position, so runs that share a pack must build the same plan.
 */
#include "apps/render/pack/plan.h"

#include <cctype>
#include <cstdlib>

#include "apps/common/command_error.h"

namespace pw::render {
namespace {

constexpr const char* kSevenColor = "7 Color";

// A name as a file name: lower case letters and digits, runs of anything else as one "-".
std::string slug(const std::string& name) {
    std::string out;
    for (const char c : name) {
        // The character functions are defined only for unsigned char values and EOF, and a plain
        // char may be negative.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0) {
            out += static_cast<char>(std::tolower(u));
        } else if (!out.empty() && out.back() != '-') {
            // Nothing is added while out is empty, so a name never starts with "-": " Deep  Sea!"
            // becomes "deep-sea".
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    // A name without a single letter or digit would leave an empty file name, so it falls back to
    // "look".
    return out.empty() ? "look" : out;
}

}  // namespace

std::vector<ClipPlan> planClips(const std::vector<Look>& looks, const std::vector<PaletteEntry>& palettes,
                                const std::function<LookFacts(const Look&)>& factsOf) {
    std::vector<ClipPlan> plan;
    for (const Look& look : looks) {
        const LookFacts facts = factsOf(look);
        const char* section = look.plugin == Plugin::Effect ? "effect" : "source";
        auto clip = [&](const std::string& palette) {
            // The plan keeps a pointer to the look, not a copy: the looks passed in must outlive
            // the plan and must not be moved.
            ClipPlan c{slug(look.name) + "--" + slug(palette), &look, facts.style, palette, PackJson::object()};
            c.preset[section] = look.settings;
            return c;
        };
        if (palettes.empty()) plan.push_back(clip(facts.ownPalette));
        for (const PaletteEntry& palette : palettes) {
            ClipPlan c = clip(palette.name);
            for (const std::string& setting : paletteSettings(palette, look.plugin, facts.style == kSevenColor)) {
                const size_t eq = setting.find('=');
                // The palette's settings go in after the look's own and replace those of the same
                // name. The split is at the first "=", so a value may contain more of them.
                c.preset[section][setting.substr(0, eq)] = setting.substr(eq + 1);
            }
            plan.push_back(std::move(c));
        }
    }
    return plan;
}

Shard parseShard(const std::string& text) {
    const size_t slash = text.find('/');
    char* end = nullptr;
    Shard s;
    bool ok = slash != std::string::npos;
    if (ok) {
        s.index = std::strtoll(text.c_str(), &end, 10);
        // The first number must end right at the slash. "/4" gets through this test with index 0
        // and is refused by the range check below.
        ok = end == text.c_str() + slash;
        s.count = std::strtoll(text.c_str() + slash + 1, &end, 10);
        // The second number must have digits and reach the end of the text, so "2/" and "2/4x"
        // both fail.
        ok =
            ok && *end == '\0' && end != text.c_str() + slash + 1 && s.count >= 1 && s.index >= 1 && s.index <= s.count;
    }
    if (!ok) throw usageError("--shard " + text + ": give I/N, the I-th of N shares (1 <= I <= N), e.g. 2/4");
    return s;
}

}  // namespace pw::render
