// Following a link with no source module in the process: no crash, the
// picture "Off" gives, and at most one look-up for the module a second. This
// executable never loads the source module, so the effect module's first
// look-up happens in the first frame below.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/effect/effect_fixture.h"
#include "tests/effect/lookup_counter.h"

namespace {

class EffectNoSourceTest : public pwtest::EffectTest {};

TEST_F(EffectNoSourceTest, FollowLooksAsOffAndLooksForTheSourceAtMostOnceASecond) {
    const pwtest::Picture card = pwtest::swatchCard(64, 36);
    auto off = effect({});
    const auto offPicture = render(*off, card);
    auto fx = effect({{"Source Color", "Follow B"}, {"Apply", "Fill"}});

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 30; ++frame) ASSERT_EQ(render(*fx, card), offPicture) << "frame " << frame;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const int lookups = pwtest::effectModuleLookups();
    EXPECT_GE(lookups, 1) << "the first following frame looks for the source";
    EXPECT_LE(lookups, 1 + static_cast<int>(elapsed.count())) << "more than one look-up a second";

    // A second after the last look-up, the next frame looks once more.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(render(*fx, card), offPicture);
    EXPECT_EQ(pwtest::effectModuleLookups(), lookups + 1);
}

}  // namespace
