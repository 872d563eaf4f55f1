// Two host rendering threads, each with its own EGL context, each running
// sources and effects that follow the other thread's sources on Link A to D,
// while instances are created and destroyed next to them. Every frame must
// succeed; each context gets its own programs and loses them with its last
// instance. Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/program_cache.h"
#include "host/gl_context.h"
#include "host/instance.h"
#include "host/module.h"
#include "host/render_target.h"
#include "tests/hardening/gl_objects.h"
#include "tests/support/gl_test.h"

namespace {

using pw::host::Instance;
using pw::host::Module;

constexpr uint32_t kW = 32, kH = 18;
constexpr int kRounds = 180;  // three seconds of host time at 60 frames a second
const char* const kLinks[] = {"A", "B", "C", "D"};
const char* const kFollow[] = {"Follow A", "Follow B", "Follow C", "Follow D"};

struct HostThread {
    std::array<int, 2> links{};    // the links this thread's sources publish on
    std::array<int, 2> follows{};  // the links its effects follow: the other thread's
    // Results, read after the join.
    int frames = 0;
    int failedFrames = 0;
    int failedInstances = 0;
    std::string error;
    pwtest::GlObjects before, running, after;
    bool followedColour = false;
};

std::unique_ptr<Instance> create(const std::shared_ptr<Module>& module, HostThread& host) {
    auto created = Instance::create(module, kW, kH);
    if (!created) {
        ++host.failedInstances;
        return nullptr;
    }
    return std::move(created.value());
}

// The points where both threads wait for each other, in order.
enum Meeting { Rendering = 1, LoopsDone, SourcesPublished, FollowersChecked };

// Waits until both threads reached `meeting`; every thread passes every
// meeting once, in order.
void meet(std::atomic<int>& passed, Meeting meeting) {
    passed.fetch_add(1);
    while (passed.load() < 2 * meeting) std::this_thread::yield();
}

// A thread that gives up early passes every meeting at once, so the other never waits for it.
void giveUp(std::atomic<int>& passed) {
    passed.fetch_add(FollowersChecked);
}

void run(HostThread& host, const std::shared_ptr<Module>& source, const std::shared_ptr<Module>& effect,
         std::atomic<int>& passed) {
    auto context = pw::host::GlContext::create();
    if (!context || !(*context)->makeCurrent()) {
        host.error = context ? "make current failed" : context.error();
        giveUp(passed);
        return;
    }
    host.before = pwtest::countGlObjects();
    {
        auto target = pw::host::RenderTarget::create(kW, kH);
        const std::vector<uint8_t> white(kW * kH * 4, 255);
        auto picture = pw::host::InputTexture::create(kW, kH, white.data());
        if (!target || !picture) {
            host.error = "host textures";
            giveUp(passed);
            return;
        }
        const std::vector<const FFGLTextureStruct*> inputs = {&picture->desc()};
        const auto frame = [&](Instance& instance, bool isEffect) {
            ++host.frames;
            if (instance.processFrame(*target, isEffect ? inputs : std::vector<const FFGLTextureStruct*>{}) !=
                ffgl::kSuccess)
                ++host.failedFrames;
        };

        // The long-lived pair of sources and followers.
        std::vector<std::unique_ptr<Instance>> sources, followers;
        for (int i = 0; i < 2; ++i) {
            auto s = create(source, host);
            auto e = create(effect, host);
            if (!s || !e) break;
            s->setOptionNamed("Style", "Solid");
            s->setOptionNamed("Palette", "Combo Royal x Peach");
            s->setOptionNamed("Link", kLinks[host.links[i]]);
            e->setOptionNamed("Source Color", kFollow[host.follows[i]]);
            e->setOptionNamed("Apply", "Fill");
            sources.push_back(std::move(s));
            followers.push_back(std::move(e));
        }
        // Both threads render from here on at the same time.
        meet(passed, Rendering);

        for (int round = 0; round < kRounds; ++round) {
            const double time = round / 60.0;
            for (auto& s : sources) {
                s->setTime(time);
                frame(*s, false);
            }
            for (auto& e : followers) {
                e->setTime(time);
                frame(*e, true);
            }
            // Instances that come and go next to the running ones, on every link.
            if (round % 4 == 0) {
                auto s = create(source, host);
                auto e = create(effect, host);
                if (s && e) {
                    s->setOptionNamed("Link", kLinks[round / 4 % 4]);
                    e->setOptionNamed("Source Color", kFollow[(round / 4 + 1) % 4]);
                    frame(*s, false);
                    frame(*e, true);
                }
            }
        }
        host.running = pwtest::countGlObjects();
        // A thread stalled for half a second may have lost a slot to a passing
        // source; with every passing one gone, each long-lived source holds its
        // slot again after one more frame, whatever the scheduling was.
        meet(passed, LoopsDone);
        for (auto& s : sources) {
            s->setTime(kRounds / 60.0);
            frame(*s, false);
        }
        meet(passed, SourcesPublished);
        // A follower paints its source's colour over the white picture.
        followers.front()->processFrame(*target, inputs);
        const pw::host::Rgba8 px = target->readPixel(kW / 2, kH / 2);
        host.followedColour = px.r < 200 || px.g < 200 || px.b < 200;
        // Nobody releases a slot while the other thread reads it.
        meet(passed, FollowersChecked);
        sources.clear();
        followers.clear();
    }
    host.after = pwtest::countGlObjects();
}

TEST(HardeningThreads, SourcesAndFollowersOnTwoContexts) {
    auto source = Module::load(pwtest::sourceModulePath());
    auto effect = Module::load(pwtest::effectModulePath());
    ASSERT_TRUE(source) << source.error();
    ASSERT_TRUE(effect) << effect.error();

    std::array<HostThread, 2> hosts;
    hosts[0].links = hosts[1].follows = {0, 2};
    hosts[1].links = hosts[0].follows = {1, 3};
    std::atomic<int> passed{0};
    std::thread a(run, std::ref(hosts[0]), *source, *effect, std::ref(passed));
    std::thread b(run, std::ref(hosts[1]), *source, *effect, std::ref(passed));
    a.join();
    b.join();

    const pwtest::GlObjects none;
    for (size_t t = 0; t < hosts.size(); ++t) {
        const HostThread& h = hosts[t];
        SCOPED_TRACE(testing::Message() << "thread " << t);
        ASSERT_EQ(h.error, "");
        EXPECT_GT(h.frames, 0);
        EXPECT_EQ(h.failedFrames, 0) << "of " << h.frames << " frames";
        EXPECT_EQ(h.failedInstances, 0);
        EXPECT_EQ(h.before, none) << "a fresh context";
        // One program for the source, two variants for the effect, and the
        // specialised ones the frames asked for: built once on this context,
        // however many instances came and went, within the caches' bound.
        EXPECT_GE(h.running.programs, 3) << h.running;
        EXPECT_LE(h.running.programs, 3 + 2 * pw::kSpecialisedPrograms) << h.running;
        EXPECT_EQ(h.running.shaders, 0) << "shaders are deleted once linked";
        EXPECT_EQ(h.after, none) << "the last instance on a context takes everything with it";
        EXPECT_TRUE(h.followedColour) << "the follower paints the other thread's source";
    }
}

}  // namespace
