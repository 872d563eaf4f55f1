// Two threads on two contexts asking this module's program tables for their
// generic program at once, one held inside its build through the tables'
// seam. The seam is this executable's own: a plug-in module exports nothing
// of it, so the tables are the ones the frame linked in here.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/program_binding.h"
#include "core/program_cache.h"
#include "host/gl_context.h"
#include "tests/support/held_seam.h"

namespace {

using pw::host::GlContext;
using pwtest::HeldSeam;
using Event = HeldSeam::Event;
using Step = HeldSeam::Step;

std::string noPreamble(uint64_t) {
    return "";
}

std::string describe(uint64_t) {
    return "threads";
}

std::unique_ptr<const pw::ProgramUniforms> noUniforms(uint32_t) {
    return std::make_unique<pw::ProgramUniforms>();
}

const pw::ProgramRecipe kRecipe{
    "#version 410 core\nin vec2 vUV;\nout vec4 c;\nvoid main() { c = vec4(vUV, 0.0, 1.0); }\n",
    noPreamble,
    describe,
    noUniforms,
};

struct Acquired {
    bool madeCurrent = false;
    bool ready = false;
    bool ownProgram = false;  // a program name of the thread's own context
};

TEST(ProgramTableThreads, ASecondContextWaitsForABuildAndGetsItsOwnProgram) {
    std::unique_ptr<GlContext> contexts[2];
    for (auto& c : contexts) {
        auto created = GlContext::create();
        ASSERT_TRUE(created) << created.error();
        c = std::move(*created);
    }
    Acquired acquired[2];
    std::promise<void> checked;
    const std::shared_future<void> tablesChecked = checked.get_future().share();
    {
        HeldSeam seam(pw::programTableSeam);
        // Each thread keeps its table until both are counted.
        auto acquire = [&](int name, GlContext& context, Acquired& out) {
            HeldSeam::name(name);
            out.madeCurrent = context.makeCurrent();
            pw::ProgramBinding binding;
            if (out.madeCurrent) out.ready = pw::acquirePrograms(binding, kRecipe);
            seam.note(Event::Returned);
            const pw::TableProgram* generic = pw::genericProgram(binding);
            out.ownProgram = generic != nullptr && glIsProgram(generic->program.get()) == GL_TRUE;
            tablesChecked.wait();
            if (out.madeCurrent) pw::releasePrograms(binding);
            GlContext::doneCurrent();
        };
        std::thread first(acquire, 1, std::ref(*contexts[0]), std::ref(acquired[0]));
        seam.waitFor({{1, Event::Working}, {1, Event::Returned}});
        std::thread second(acquire, 2, std::ref(*contexts[1]), std::ref(acquired[1]));
        seam.waitFor({{2, Event::Waiting}, {2, Event::Working}, {2, Event::Returned}});
        seam.release();
        seam.waitFor({{1, Event::Returned}});
        seam.waitFor({{2, Event::Returned}});
        EXPECT_EQ(pw::programTableCount(), 2u) << "one table per context";
        checked.set_value();
        first.join();
        second.join();

        // The second thread built nothing before the first had finished.
        const std::vector<Step> steps = seam.steps();
        const std::vector<Step> start = {{1, Event::Working}, {2, Event::Waiting}, {1, Event::Released}};
        ASSERT_GE(steps.size(), start.size());
        EXPECT_TRUE(std::equal(start.begin(), start.end(), steps.begin()))
            << "the second thread went on while the first built";
        const auto secondBuild = std::find(steps.begin(), steps.end(), Step{2, Event::Working});
        EXPECT_NE(secondBuild, steps.end()) << "the second context builds its own program";
    }
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t + 1);
        ASSERT_TRUE(acquired[t].madeCurrent);
        EXPECT_TRUE(acquired[t].ready);
        EXPECT_TRUE(acquired[t].ownProgram);
    }
    EXPECT_EQ(pw::programTableCount(), 0u);
}

}  // namespace
