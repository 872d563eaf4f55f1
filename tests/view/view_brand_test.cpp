// Brand colours in the viewer: --colors and --palette-from on its command
// line and the colors / palette-from script lines give both plug-ins the
// palettes prismwell-render palette saves; the panel shows the swatches.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/brand_pictures.h"
#include "tests/view/view_run.h"

namespace {

using nlohmann::json;
using pwtest::CommandResult;
using pwtest::findControl;
using pwtest::readJson;
using pwtest::runViewScript;
using pwtest::ScratchDir;

// The order matters: code i is expected in slot A + i, and the first is the colour drawn. The
// logo's palette has to come out as these same three in this order.
const std::vector<std::string> kCodes = {"#FF3366", "#22CCFF", "#FFD400"};

// Gives the centre pixel as #RRGGBB in capitals, the form of kCodes, and leaves alpha out. A
// picture that cannot be read gives a word no code equals, so the comparison fails and says why.
std::string middle(const std::string& path) {
    const pwtest::Picture p = pwtest::readPicture(path);
    if (p.width == 0) return "unreadable";
    const uint8_t* px = p.at(p.width / 2, p.height / 2);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", px[0], px[1], px[2]);
    return text;
}

TEST(ViewBrand, EveryWayInGivesBothPluginsThePalette) {
    ScratchDir dir;
    const pwtest::BrandPicture logo = pwtest::brandPictures().front();
    const std::string logoPath = dir / "logo.png";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a viewer opens it.
    std::ofstream(logoPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(logo.file.data()), static_cast<std::streamsize>(logo.file.size()));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // before the frame
    };
    const Case cases[] = {
        {"--colors", {"--colors", "#FF3366,#22CCFF,#FFD400"}, {}},
        {"--palette-from", {"--palette-from", logoPath}, {}},
        {"a colors line", {}, {"colors #FF3366, #22CCFF, #FFD400"}},
        {"a palette-from line", {}, {"palette-from " + logoPath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so a frame or panel left by the case before cannot pass
        // for this one's. The logo stays in the outer directory, which lasts for all of them.
        ScratchDir out;
        std::vector<std::string> lines = c.lines;
        // Solid stepping on the beat shows Color A through the first beat; the effect's stages
        // that draw its palettes bring their slots into the panel.
        lines.insert(lines.end(), {"set source Style=Solid", "set source Softness=0%", "set source BPM Sync=1 Beat",
                                   "set effect Source Color=Own Style", "set effect Map Mode=Gradient Map", "frames 1",
                                   "save-frame source " + out / "source.png", "panel " + out / "panel.json", "quit"});
        const CommandResult run = runViewScript(out, "brand", lines, c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(middle(out / "source.png"), kCodes[0]);
        const json panel = readJson(out / "panel.json");
        // A panel without this entry yields null, which differs from the list and fails.
        EXPECT_EQ(panel.value("brand", json()), json(kCodes)) << "the swatches the panel shows";
        struct Slots {
            const char* plugin;
            const char* prefix;
        };
        // The effect has two sets of slots, told apart by their prefix, and both must get the
        // palette.
        for (const Slots& set : {Slots{"source", "Color"}, Slots{"effect", "Color"}, Slots{"effect", "Map Color"}}) {
            const std::string count = std::string(set.prefix) + " Count";
            const json* control = findControl(panel, set.plugin, count);
            ASSERT_NE(control, nullptr) << set.plugin << " " << count;
            // The count must become 3, one for each colour, and the panel file holds it as text.
            EXPECT_EQ(control->at("value"), "3") << set.plugin << " " << count;
            for (size_t i = 0; i < kCodes.size(); ++i) {
                // With i = 2 and the prefix "Map Color" this is "Map Color C".
                const std::string slot = std::string(set.prefix) + " " + static_cast<char>('A' + i);
                const json* colour = findControl(panel, set.plugin, slot);
                // A null pointer means the panel does not list the slot; the test stops before
                // reading through it.
                ASSERT_NE(colour, nullptr) << set.plugin << " " << slot;
                EXPECT_EQ(colour->at("text"), kCodes[i]) << set.plugin << " " << slot;
            }
        }
    }
}

}  // namespace
