// Two threads asking for the source's link table at once, one of them held
// inside its search through the lookup's seam, with the real source module
// loaded into this process or absent. A found source stays loaded for the
// life of the process, so the test that needs it absent runs first.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/link_table.h"
#include "tests/support/gl_test.h"
#include "tests/support/held_seam.h"

namespace {

using pwtest::HeldSeam;
using Event = HeldSeam::Event;
using Step = HeldSeam::Step;

bool isLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

struct TwoCallers {
    pw::LinkTable* first = nullptr;
    pw::LinkTable* second = nullptr;
    std::vector<Step> steps;
};

// Caller 1 is held inside its search while caller 2 asks; caller 2 reaching
// the lock (or getting past it) lets caller 1 go on.
TwoCallers twoCallers(pw::LinkLookup& lookup, double firstNow, double secondNow) {
    HeldSeam seam(lookup.seam);
    TwoCallers result;
    auto call = [&](int name, double now, pw::LinkTable*& out) {
        HeldSeam::name(name);
        out = pw::findLinkTable(lookup, now);
        seam.note(Event::Returned);
    };
    std::thread first(call, 1, firstNow, std::ref(result.first));
    seam.waitFor({{1, Event::Working}, {1, Event::Returned}});
    std::thread second(call, 2, secondNow, std::ref(result.second));
    seam.waitFor({{2, Event::Waiting}, {2, Event::Working}, {2, Event::Returned}});
    seam.release();
    first.join();
    second.join();
    result.steps = seam.steps();
    return result;
}

// Caller 2 found the search running, and did not return before it ended.
void expectSecondWaitedForFirst(const std::vector<Step>& steps) {
    const std::vector<Step> start = {{1, Event::Working}, {2, Event::Waiting}, {1, Event::Released}};
    ASSERT_GE(steps.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), steps.begin())) << "caller 2 went on while caller 1 searched";
}

int searches(const std::vector<Step>& steps) {
    return static_cast<int>(
        std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.event == Event::Working; }));
}

TEST(LinkLookupThreads, ACallerWaitingOnASearchThatFoundNothingSearchesOnlyAfterTheInterval) {
    ASSERT_FALSE(isLoaded(pwtest::sourceModulePath()))
        << "the source module is loaded already; run this test in a process of its own";
    struct Case {
        const char* label;
        double secondNow;
        int searches;
        double lastAttempt;
    };
    const Case cases[] = {
        {"within the interval", 100.5, 1, 100.0},
        {"a whole interval later", 101.0, 2, 101.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pw::LinkLookup lookup;
        const TwoCallers callers = twoCallers(lookup, 100.0, c.secondNow);
        EXPECT_EQ(callers.first, nullptr);
        EXPECT_EQ(callers.second, nullptr);
        expectSecondWaitedForFirst(callers.steps);
        EXPECT_EQ(searches(callers.steps), c.searches);
        EXPECT_EQ(lookup.lastAttempt.load(), c.lastAttempt);
    }
}

TEST(LinkLookupThreads, ACallerWaitingOnASearchGetsTheTableItFound) {
    auto source = pw::host::Module::load(pwtest::sourceModulePath());
    ASSERT_TRUE(source) << source.error();
    pw::LinkLookup lookup;
    // Both at the same moment: the waiting caller is inside the interval of the
    // search it waited for.
    const TwoCallers callers = twoCallers(lookup, 100.0, 100.0);
    ASSERT_NE(callers.first, nullptr);
    EXPECT_EQ(callers.second, callers.first);
    EXPECT_TRUE(pw::linkHeaderMatches(*callers.first));
    expectSecondWaitedForFirst(callers.steps);
    EXPECT_EQ(searches(callers.steps), 1);
}

}  // namespace
