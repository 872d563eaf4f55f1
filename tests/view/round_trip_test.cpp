// Random settings of every parameter kind of both plug-ins, drawn from the
// modules' own parameter lists, kept through every way a look travels: a
// render's saved preset read by another render, the viewer's saved preset read
// by a render, and the viewer's set lines against the render's --set.
//
// The draws come from a fixed seed; PW_ROUND_TRIP_SEED=N draws others.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "apps/common/colour_params.h"
#include "apps/common/settings.h"
#include "tests/support/gl_test.h"
#include "tests/view/view_run.h"

namespace {

using pw::host::ParamInfo;
using pwtest::CommandResult;
using pwtest::Picture;
using pwtest::readPicture;
using pwtest::readText;
using pwtest::ScratchDir;

const std::vector<std::string> kSize = {"--size", "64x36"};
// The viewer's frame 31 after the start: 0.5 s (see renderArgs).
const std::vector<std::string> kClock = {"--fps", "60", "--time", "0.5"};
constexpr int kLists = 6;
constexpr size_t kSettingsPerList = 12;

uint32_t seedToUse() {
    const char* typed = std::getenv("PW_ROUND_TRIP_SEED");
    return typed != nullptr ? static_cast<uint32_t>(std::strtoul(typed, nullptr, 10)) : 27u;
}

// Draws lists of settings for one module, each as --set takes it.
class SettingsDraw {
public:
    SettingsDraw(std::shared_ptr<pw::host::Module> module, std::mt19937& random) : module_(module), random_(random) {
        for (const ParamInfo& p : module_->params()) {
            const bool companion =
                p.type == ffgl::kParamSaturation || p.type == ffgl::kParamBrightness || p.type == ffgl::kParamAlpha;
            if (p.name == kCount)
                count_ = &p;
            else if (!companion)
                drawn_.push_back(&p);
        }
    }

    std::vector<std::string> list() {
        std::vector<std::string> settings;
        // Colour slots follow the palette while the count is Auto: a count of its own keeps them.
        if (count_ != nullptr) settings.push_back(kCount + "=" + label(*count_, "Auto"));
        while (settings.size() < kSettingsPerList) add(*drawn_[pick(drawn_.size())], settings);
        return settings;
    }

private:
    inline static const std::string kCount = "Color Count";
    // Following a link takes the viewer's source, which a render of the effect
    // alone has not (the viewer's Follow test compares it with --follow).
    inline static const std::string kFollower = "Source Color";

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    float unit(float below = 1.0f) { return std::uniform_real_distribution<float>(0.0f, below)(random_); }
    static std::string host(float v) {
        std::ostringstream s;
        s << "host:" << v;
        return s.str();
    }
    // A label, none of those starting with except.
    std::string label(const ParamInfo& p, const std::string& except = {}) {
        std::vector<std::string> labels;
        for (const auto& e : p.elements)
            if (except.empty() || e.label.rfind(except, 0) != 0) labels.push_back(e.label);
        return labels[pick(labels.size())];
    }

    void add(const ParamInfo& p, std::vector<std::string>& settings) {
        const std::string set = p.name + "=";
        switch (p.type) {
            case ffgl::kParamOption: settings.push_back(set + label(p, p.name == kFollower ? "Follow" : "")); return;
            case ffgl::kParamBoolean: settings.push_back(set + (pick(2) == 0 ? "off" : "on")); return;
            case ffgl::kParamEvent: settings.push_back(set + "on"); return;
            case ffgl::kParamText: settings.push_back(set + "text " + std::to_string(pick(1000))); return;
            case ffgl::kParamHue: {
                // As #RRGGBB or as four host values; alpha below 1 either way (#RRGGBB sets it to 1).
                const auto colour = pw::render::colourParams(*module_, p);
                const bool hex = pick(2) == 0;
                if (hex) {
                    char text[8];
                    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(pick(256)),
                                  static_cast<unsigned>(pick(256)), static_cast<unsigned>(pick(256)));
                    settings.push_back(set + text);
                } else {
                    settings.push_back(set + host(unit()));
                }
                for (size_t i = hex ? 3 : 1; i < colour.size(); ++i) {
                    if (colour[i] != nullptr)
                        settings.push_back(colour[i]->name + "=" + host(i == 3 ? unit(0.95f) : unit()));
                }
                return;
            }
            default: break;
        }
        switch (pick(4)) {
            case 0: settings.push_back(set + "host:0"); return;
            case 1: settings.push_back(set + "host:1"); return;
            case 2: settings.push_back(set + host(unit())); return;
            default: settings.push_back(set + shownText(p, unit(), settings)); return;
        }
    }

    // The plug-in's own text at v, with the settings before it made (texts depend on them).
    std::string shownText(const ParamInfo& p, float v, const std::vector<std::string>& before) {
        const auto made = pw::render::parseSettings(module_, before, "--set");
        auto created = pw::host::Instance::create(module_, 64, 36);
        if (!created) return "?";
        auto& probe = created.value();
        for (const auto& change : made) {
            if (const float* f = std::get_if<float>(&change.value))
                probe->setFloat(change.index, *f);
            else
                probe->setText(change.index, std::get<std::string>(change.value).c_str());
        }
        probe->setFloat(p.index, v);
        return probe->displayText(p.index).value_or("?");
    }

    std::shared_ptr<pw::host::Module> module_;
    std::mt19937& random_;
    const ParamInfo* count_ = nullptr;
    std::vector<const ParamInfo*> drawn_;
};

std::string described(uint32_t seed, const char* plugin, int list, const std::vector<std::string>& settings) {
    std::string out = "PW_ROUND_TRIP_SEED=" + std::to_string(seed) + " " + plugin + " list " + std::to_string(list);
    for (const std::string& s : settings) out += "\n  --set \"" + s + "\"";
    return out;
}

// The viewer's clock: a scripted frame k is at k/60 s, as the render's --fps 60 --time renders it.
std::vector<std::string> renderArgs(const char* plugin, std::vector<std::string> more) {
    std::vector<std::string> args = {plugin};
    args.insert(args.end(), kSize.begin(), kSize.end());
    args.insert(args.end(), kClock.begin(), kClock.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

CommandResult render(const char* plugin, std::vector<std::string> more) {
    // As in the other preset tests: LeakSanitizer's tracer can crash at a sanitized render's exit.
    return pwtest::runRender(renderArgs(plugin, std::move(more)), {"LSAN_OPTIONS=detect_leaks=0"});
}

class RoundTrip : public pwtest::GlTest {};

TEST_F(RoundTrip, RandomSettingsOfEveryKindSurviveSavedPresetsAndTheViewer) {
    const uint32_t seed = seedToUse();
    std::mt19937 random(seed);
    struct Plugin {
        const char* name;
        std::shared_ptr<pw::host::Module> module;
    };
    const Plugin plugins[] = {{"source", load(pwtest::sourceModulePath())},
                              {"effect", load(pwtest::effectModulePath())}};
    std::vector<SettingsDraw> draws;
    for (const Plugin& p : plugins) {
        ASSERT_TRUE(p.module);
        draws.emplace_back(p.module, random);
    }

    for (int list = 0; list < kLists; ++list) {
        ScratchDir dir;
        // One viewer run holds a list for each plug-in.
        std::vector<std::vector<std::string>> settings;
        std::vector<std::string> script;
        for (size_t i = 0; i < draws.size(); ++i) {
            settings.push_back(draws[i].list());
            for (const std::string& s : settings.back())
                script.push_back(std::string("set ") + plugins[i].name + " " + s);
        }
        const auto saveFrames = [&](const std::string& prefix) {
            script.push_back("frames 31");
            for (const Plugin& p : plugins)
                script.push_back(std::string("save-frame ") + p.name + " " + dir / (prefix + p.name + ".png"));
        };
        saveFrames("view-");
        // A preset holds values, not the events fired: it is the viewer after a
        // restart, which starts again from the values held.
        script.push_back("save-preset " + dir / "view.json");
        script.push_back("restart");
        saveFrames("restarted-");
        script.push_back("quit");
        const CommandResult view = pwtest::runViewScript(dir, "settings", script, kSize);

        for (size_t i = 0; i < draws.size(); ++i) {
            const char* name = plugins[i].name;
            SCOPED_TRACE(described(seed, name, list, settings[i]));
            ASSERT_EQ(view.exitCode, 0) << view.err;
            std::vector<std::string> sets;
            for (const std::string& s : settings[i]) sets.insert(sets.end(), {"--set", s});
            const std::string a = dir / (std::string(name) + "-a"), b = dir / (std::string(name) + "-b");
            sets.insert(sets.end(), {"--save-preset", a + ".json", "--out", a + ".png"});
            const CommandResult first = render(name, sets);
            ASSERT_EQ(first.exitCode, 0) << first.err;
            const CommandResult again =
                render(name, {"--preset", a + ".json", "--save-preset", b + ".json", "--out", b + ".png"});
            ASSERT_EQ(again.exitCode, 0) << again.err;
            const std::string c = dir / (std::string(name) + "-from-view.png");
            const CommandResult fromView = render(name, {"--preset", dir / "view.json", "--out", c});
            ASSERT_EQ(fromView.exitCode, 0) << fromView.err;

            const std::string saved = readText(a + ".json");
            EXPECT_TRUE(readText(b + ".png") == readText(a + ".png")) << "--set, then its saved preset\n" << saved;
            EXPECT_EQ(readText(b + ".json"), saved) << "the preset saved again";

            const Picture viewed = readPicture(dir / (std::string("view-") + name + ".png"));
            ASSERT_GT(viewed.width, 0);
            EXPECT_EQ(pwtest::largestDifference(viewed, readPicture(a + ".png"), true), 0)
                << "the viewer's set lines against --set";
            EXPECT_EQ(pwtest::largestDifference(readPicture(c),
                                                readPicture(dir / (std::string("restarted-") + name + ".png")), true),
                      0)
                << "the viewer's saved preset\n"
                << readText(dir / "view.json");
        }
    }
}

}  // namespace
