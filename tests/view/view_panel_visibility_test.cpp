// The viewer's panel lists exactly the controls the plug-ins show, after any
// change made while running. The expected list is not written by hand: it is
// what each plug-in answers, parameter by parameter, to the visibility call of
// an instance of this process driven through the same settings and frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "apps/common/colour_params.h"
#include "apps/common/settings.h"
#include "host/frame.h"
#include "tests/support/gl_test.h"
#include "tests/view/view_run.h"

namespace {

using nlohmann::json;
using pwtest::CommandResult;
using pwtest::readJson;
using pwtest::runViewScript;
using pwtest::ScratchDir;

// "group / name" of every control, sorted.
using ControlList = std::vector<std::string>;

std::string entry(const std::string& group, const std::string& name) {
    return group + " / " + name;
}

// The controls one plug-in section of a panel file lists.
ControlList listed(const json& panel, const char* plugin) {
    ControlList out;
    if (!panel.is_object() || !panel.contains(plugin)) return out;
    for (const json& group : panel[plugin]) {
        for (const json& control : group["controls"]) {
            out.push_back(entry(group.value("group", ""), control.value("name", "")));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What a panel lists wrongly: controls it lists that the plug-in hides, and
// controls the plug-in shows that it leaves out. Empty when they agree.
std::string disagreement(const ControlList& listed, const ControlList& shown) {
    ControlList extra, missing;
    std::set_difference(listed.begin(), listed.end(), shown.begin(), shown.end(), std::back_inserter(extra));
    std::set_difference(shown.begin(), shown.end(), listed.begin(), listed.end(), std::back_inserter(missing));
    std::string out;
    for (const std::string& c : extra) out += " listed, hidden: " + c + ";";
    for (const std::string& c : missing) out += " shown, missing: " + c + ";";
    return out;
}

// One plug-in instance driven as the viewer drives its layer: the settings
// parsed as a script's set lines are, each change sent with a frame.
class Driven {
public:
    Driven(const std::shared_ptr<pw::host::Module>& module, std::unique_ptr<pw::host::Instance> instance,
           bool takesInput)
        : module_(module), instance_(std::move(instance)), parser_(module), takesInput_(takesInput) {
        auto target = pw::host::RenderTarget::create(64, 36);
        auto input = pw::host::RenderTarget::create(64, 36);
        EXPECT_TRUE(target && input) << "no render target";
        if (target) target_ = std::move(target.value());
        if (input) input_ = std::move(input.value());
        input_.clear(0.5f, 0.3f, 0.8f, 1.0f);
    }

    // A frame sending the setting, or nothing when it is empty.
    void frame(const std::string& setting) {
        pw::host::FrameRequest request;
        if (!setting.empty()) request.changes = parser_.parse({setting}, "set");
        const FFGLTextureStruct input = input_.asInput();
        if (takesInput_) request.inputs = {&input};
        const pw::host::FrameResult result = pw::host::runFrame(*instance_, target_, request);
        EXPECT_TRUE(result.ok()) << setting;
    }

    // A colour's four parameters are one control, shown with its hue
    // parameter; a control is named by the plug-in's display name if it
    // writes one.
    ControlList shown() {
        ControlList out;
        for (const pw::host::ParamInfo& p : module_->params()) {
            if (pw::render::colourOf(*module_, p).first != nullptr) continue;
            const uint32_t answer = instance_->visibility(p.index);
            EXPECT_NE(answer, ffgl::kFailure) << p.name;
            if (answer == ffgl::kFalse) continue;
            const std::optional<std::string> display = instance_->displayName(p.index);
            out.push_back(entry(p.group, display && !display->empty() ? *display : p.name));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::shared_ptr<pw::host::Module> module_;
    std::unique_ptr<pw::host::Instance> instance_;
    pw::render::SettingsParser parser_;
    pw::host::RenderTarget target_, input_;
    bool takesInput_;
};

struct Step {
    const char* plugin;  // "source" or "effect"
    std::string setting;
};

struct Sequence {
    const char* what;
    std::vector<Step> steps;
};

// Steps setting one parameter to each value in turn.
std::vector<Step> each(const char* plugin, const std::string& name, const std::vector<std::string>& values) {
    std::vector<Step> out;
    for (const std::string& v : values) out.push_back({plugin, name + "=" + v});
    return out;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kStyles = {"Solid",   "Combo Split", "Gradient", "Radial",
                                          "Angular", "60-30-10",    "7 Color"};
const std::vector<std::string> kCounts = {"Auto", "1", "2", "3", "4", "5", "6", "7", "8", "Auto"};

class ViewPanelVisibility : public pwtest::GlTest {};

TEST_F(ViewPanelVisibility, PanelListsWhatThePluginsShowAfterEveryChange) {
    const std::vector<Sequence> sequences = {
        {"every style, there and back",
         each("source", "Style", kStyles) + each("source", "Style", {"Radial", "Solid", "7 Color", "Gradient"})},
        {"7 Color's modes and layouts",
         each("source", "Style", {"7 Color"}) +
             each("source", "Mode",
                  {"Run", "Wave", "Jump", "Fade", "Strobe", "Chase", "Rings", "Spin", "Breath", "Segments", "Twinkle",
                   "Fill", "Run"}) +
             each("source", "Layout", {"Strip H", "Strip V", "Border", "Circle", "Full"}) +
             each("source", "Mode", {"Rings"}) + each("source", "Layout", {"Circle"}) +
             each("source", "Style", {"Angular", "7 Color"})},
        {"palettes, own colours included",
         each("source", "Style", {"Gradient"}) +
             each("source", "Palette",
                  {"Fire", "Combo Royal x Peach", "Custom (own colors)", "Fire", "Custom (own colors)"}) +
             each("source", "Color Count", {"3", "Auto"}) + each("source", "Palette", {"Combo Royal x Peach"})},
        {"colour counts", each("source", "Style", {"Radial"}) + each("source", "Color Count", kCounts) +
                              each("source", "Style", {"Solid"}) + each("source", "Color Count", {"6", "Auto"})},
        {"a colour edited while its count is Auto", each("source", "Style", {"Gradient"}) +
                                                        each("source", "Palette", {"Combo Royal x Peach"}) +
                                                        each("source", "Color D", {"#20c040"})},
        {"the effect's source colour",
         each("effect", "Source Color",
              {"Off", "Own Style", "Follow A", "Follow B", "Follow C", "Follow D", "Off", "Own Style"}) +
             each("effect", "Style", kStyles) + each("effect", "Color Count", kCounts) +
             each("effect", "Style Palette", {"Custom (own colors)", "Fire"}) +
             each("effect", "Source Color", {"Follow A", "Own Style", "Off"})},
        {"map modes and their counts",
         each("effect", "Map Mode", {"Off", "Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run"}) +
             each("effect", "Map Color Count", kCounts) +
             each("effect", "Palette", {"Custom (Color + Colorize)", "Fire"}) +
             each("effect", "Map Mode", {"Posterize", "Duotone", "Off", "Palette Run"}) +
             each("effect", "Map Color Count", {"5"}) + each("effect", "Map Mode", {"Gradient Map", "Off"})},
        {"both plug-ins in turn", each("source", "Style", {"7 Color"}) + each("effect", "Source Color", {"Own Style"}) +
                                      each("source", "Style", {"Radial"}) + each("effect", "Style", {"7 Color"}) +
                                      each("effect", "Map Mode", {"Palette Run"}) +
                                      each("source", "Color Count", {"4"})},
    };

    const std::shared_ptr<pw::host::Module> sourceModule = load(pwtest::sourceModulePath());
    const std::shared_ptr<pw::host::Module> effectModule = load(pwtest::effectModulePath());
    ASSERT_TRUE(sourceModule && effectModule);
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        ScratchDir dir;
        // The panel after a first frame, then after each change and a frame
        // drawn with it, one more drawn after.
        std::vector<std::string> script = {"frames 1", "panel " + dir / "0.json"};
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& s = sequence.steps[i];
            script.insert(script.end(), {std::string("set ") + s.plugin + " " + s.setting, "frames 2",
                                         "panel " + dir / (std::to_string(i + 1) + ".json")});
        }
        const CommandResult view = runViewScript(dir, "changes", script, {"--size", "160x90"});
        ASSERT_EQ(view.exitCode, 0) << view.err;

        std::unique_ptr<pw::host::Instance> sourceInstance = instantiate(sourceModule);
        std::unique_ptr<pw::host::Instance> effectInstance = instantiate(effectModule);
        ASSERT_TRUE(sourceInstance && effectInstance);
        Driven source(sourceModule, std::move(sourceInstance), false);
        Driven effect(effectModule, std::move(effectInstance), true);
        for (size_t i = 0; i <= sequence.steps.size(); ++i) {
            const std::string after = i == 0 ? "the first frame" : sequence.steps[i - 1].setting;
            SCOPED_TRACE("after " + after);
            if (i > 0) {
                const Step& s = sequence.steps[i - 1];
                (std::string(s.plugin) == "source" ? source : effect).frame(s.setting);
            }
            source.frame("");
            effect.frame("");
            const json panel = readJson(dir / (std::to_string(i) + ".json"));
            ASSERT_TRUE(panel.is_object()) << "panel " << i << " is not JSON";
            EXPECT_EQ(disagreement(listed(panel, "source"), source.shown()), "") << "source";
            EXPECT_EQ(disagreement(listed(panel, "effect"), effect.shown()), "") << "effect";
        }
    }
}

}  // namespace
