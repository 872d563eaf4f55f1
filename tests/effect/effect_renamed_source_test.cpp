// A copy of the source module under another file name is not followed: the
// effect finds the source by its file name alone. This executable loads only
// the copy, never the source module under its real name.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "tests/effect/effect_fixture.h"
#include "tests/effect/lookup_counter.h"

namespace {

namespace fs = std::filesystem;

class EffectRenamedSourceTest : public pwtest::EffectTest {};

TEST_F(EffectRenamedSourceTest, ACopyUnderAnotherNameIsNotFollowed) {
    std::string dir = (fs::temp_directory_path() / "pw_effect_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string copy = (fs::path(dir) / "Prismwell_Source_Copy.so").string();
    fs::copy_file(pwtest::sourceModulePath(), copy);
    {
        auto sourceModule = load(copy);
        ASSERT_TRUE(sourceModule);
        auto source = instantiate(sourceModule);
        ASSERT_TRUE(source);
        ASSERT_EQ(source->setOptionNamed("Style", "Solid"), ffgl::kSuccess);
        auto target = pw::host::RenderTarget::create(64, 36);
        ASSERT_TRUE(target);
        ASSERT_EQ(source->processFrame(*target), ffgl::kSuccess) << "the copy publishes on Link A";

        const pwtest::Picture card = pwtest::swatchCard(64, 36);
        auto off = effect({});
        auto fx = effect({{"Source Color", "Follow A"}, {"Apply", "Fill"}});
        EXPECT_EQ(render(*fx, card), render(*off, card));
        EXPECT_GE(pwtest::effectModuleLookups(), 1) << "the effect looked while the copy was loaded";
    }
    fs::remove_all(dir);
}

}  // namespace
