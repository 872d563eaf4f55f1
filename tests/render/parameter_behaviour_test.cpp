// Every parameter of both plug-ins, as the loaded modules list them, does
// what the reference says: its row's value, set after its partners, shows
// the row's check against a run with the partners alone. The modules draw
// through the headless host on real GL, the effect over the test card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/common/command_error.h"
#include "apps/common/image.h"
#include "apps/common/parameter_reference.h"
#include "apps/common/settings.h"
#include "apps/common/test_card.h"
#include "host/frame.h"
#include "tests/render/picture_checks.h"
#include "tests/support/gl_test.h"

namespace {

using pw::host::ParamChange;
using pw::render::Check;
using pw::render::Plugin;
using pwtest::Frame;
using pwtest::Frames;

constexpr uint32_t kW = 64, kH = 36;
// Frames every sixteenth of a second up to half a second: short host steps the clocks take as they come.
constexpr int kSteps = 8;
constexpr double kStep = 1.0 / 16.0;

class ParameterBehaviour : public pwtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        auto t = pw::host::RenderTarget::create(kW, kH);
        ASSERT_TRUE(t) << t.error();
        target = std::move(*t);
        const pw::render::Image card = pw::render::testCard(kW, kH);
        const std::vector<uint8_t> rows = pw::render::bottomUpRows(card);
        auto in = pw::host::InputTexture::create(kW, kH, rows.data(), 0, 0, {}, pw::host::TextureFilter::Nearest);
        ASSERT_TRUE(in) << in.error();
        input = std::move(*in);
        source = load(pwtest::sourceModulePath());
        effect = load(pwtest::effectModulePath());
        ASSERT_TRUE(source && effect);
    }

    const std::shared_ptr<pw::host::Module>& module(Plugin plugin) const {
        return plugin == Plugin::Source ? source : effect;
    }

    // One frame of an instance at a time, with its changes, read back.
    Frame frame(pw::host::Instance& instance, Plugin plugin, double time, std::vector<ParamChange> changes) {
        pw::host::FrameRequest request;
        request.time = time;
        request.changes = std::move(changes);
        if (plugin == Plugin::Effect) request.inputs = {&input.desc()};
        const pw::host::FrameResult result = pw::host::runFrame(instance, target, request);
        EXPECT_TRUE(result.ok()) << "frame at " << time;
        EXPECT_TRUE(instance.glStateViolations().empty());
        return {kW, kH, target.readRgba8()};
    }

    // A run from time 0: `changes` go in with the first frame, `last` with the
    // last. With `follow` an effect following that link draws after each
    // source frame, and its frames are the run's.
    Frames run(Plugin plugin, const std::vector<ParamChange>& changes, const std::vector<ParamChange>& last = {},
               const std::string& follow = {}) {
        auto instance = instantiate(module(plugin), kW, kH);
        std::unique_ptr<pw::host::Instance> follower;
        std::vector<ParamChange> followChanges;
        if (!follow.empty()) {
            follower = instantiate(effect, kW, kH);
            followChanges = pw::render::parseSettings(effect, {"Source Color=Follow " + follow, "Apply=Fill"}, "--set");
        }
        Frames out;
        for (int i = 0; i <= kSteps; ++i) {
            const double t = i * kStep;
            std::vector<ParamChange> now = i == 0 ? changes : std::vector<ParamChange>{};
            if (i == kSteps) now.insert(now.end(), last.begin(), last.end());
            Frame f = frame(*instance, plugin, t, now);
            if (follower) f = frame(*follower, Plugin::Effect, t, i == 0 ? followChanges : std::vector<ParamChange>{});
            if (i == 0) out.first = f;
            if (i == kSteps) out.last = std::move(f);
        }
        return out;
    }

    void checkEvery(Plugin plugin) {
        const std::shared_ptr<pw::host::Module>& m = module(plugin);
        const char* title = plugin == Plugin::Source ? "Prismwell_Source" : "Prismwell_Effect";
        const Frames defaults = run(plugin, {});
        ASSERT_FALSE(m->params().empty());
        for (const pw::host::ParamInfo& p : m->params()) {
            SCOPED_TRACE(std::string(title) + " parameter " + std::to_string(p.index) + " \"" + p.name + "\"");
            const pw::render::Reference ref = pw::render::parameterReference(*m, plugin, p);
            if (ref.text.empty() || ref.value.empty()) {
                ADD_FAILURE() << "no reference row, or no expectation in it";
                continue;
            }
            std::vector<ParamChange> partners, value;
            try {
                pw::render::SettingsParser parser(m);
                partners = parser.parse(ref.partners, "--set");
                value = parser.parse({p.name + "=" + ref.value}, "--set");
            } catch (const pw::render::CommandError& e) {
                ADD_FAILURE() << "the row's settings do not parse: " << e.what();
                continue;
            }
            std::vector<ParamChange> both = partners;
            both.insert(both.end(), value.begin(), value.end());
            const bool event = ref.check == Check::Restarts;
            const std::string follow = ref.check == Check::OffersLink ? ref.value : "";
            const Frames base = run(plugin, partners, {}, follow);
            const Frames changed = event ? run(plugin, partners, value) : run(plugin, both, {}, follow);
            const pwtest::Verdict v = pwtest::judge(ref.check, ref.degrees, base, changed, defaults);
            EXPECT_TRUE(v.ok) << p.name << "=" << ref.value << " (" << ref.text << "): " << v.message;
        }
    }

    pw::host::RenderTarget target;
    pw::host::InputTexture input;
    std::shared_ptr<pw::host::Module> source, effect;
};

TEST_F(ParameterBehaviour, EverySourceParameterDoesWhatItsTextSays) {
    pwtest::HostClock clock;
    checkEvery(Plugin::Source);
}

TEST_F(ParameterBehaviour, EveryEffectParameterDoesWhatItsTextSays) {
    pwtest::HostClock clock;
    checkEvery(Plugin::Effect);
}

}  // namespace
