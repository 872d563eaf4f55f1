// Every module keeps its own program cache, even two copies of one module
// under different file names on one context: each builds its own programs,
// and the last instance of one deletes only its own.
#include <GL/glew.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/frame.h"
#include "tests/support/gl_test.h"
#include "tests/windows/module_copy.h"

namespace {

// The two function pointers lead into the loaded module, so they may be called only while it stays
// loaded; the module reference beside them keeps it so.
struct FixtureModule {
    std::shared_ptr<pw::host::Module> module;
    uint32_t (*program)(void* instance) = nullptr;
    size_t (*recordCount)() = nullptr;
};

// Looks the module up by the file name part of the path and gives null if it is not loaded or
// lacks the export. Nothing checks the signature, so F must match the exported function.
template <class F>
F entryPoint(const std::string& path, const char* name) {
    // The module is loaded already; this only finds it.
    HMODULE handle = GetModuleHandleW(std::filesystem::path(path).filename().wstring().c_str());
    return handle != nullptr ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

class WindowsProgramCache : public pwtest::GlTest {
protected:
    static FixtureModule loadFixture(const std::string& path) {
        FixtureModule f;
        // Has to come before the lookups, which find only modules already loaded. Failures are
        // left as null members for the test to assert on.
        f.module = load(path);
        f.program = entryPoint<decltype(f.program)>(path, "PWFixture_Program");
        f.recordCount = entryPoint<decltype(f.recordCount)>(path, "PWFixture_RecordCount");
        return f;
    }
};

// The fixture draws its Level, Percent and Degrees as red, green and blue.
pw::host::Rgba8 drawColour(pw::host::Instance& instance, float r, float g, float b) {
    auto target = pw::host::RenderTarget::create(8, 8);
    if (!target) return {};
    pw::host::FrameRequest request;
    // Indices are looked up by name in the instance's own module, and the names must exist, as the
    // results are dereferenced unchecked.
    request.changes = {{*instance.module().indexOf("Level"), r},
                       {*instance.module().indexOf("Percent"), g},
                       {*instance.module().indexOf("Degrees"), b}};
    EXPECT_TRUE(pw::host::runFrame(instance, *target, request).ok());
    return target->readPixel(4, 4);
}

void expectColour(pw::host::Rgba8 pixel, float r, float g, float b) {
    // Rounds to the nearest byte: 0.2 gives 51, and 0.5 gives 127.5, taken up to 128. The
    // tolerance of 1 accepts a driver that rounds the other way.
    const auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    EXPECT_NEAR(pixel.r, channel(r), 1);
    EXPECT_NEAR(pixel.g, channel(g), 1);
    EXPECT_NEAR(pixel.b, channel(b), 1);
    EXPECT_EQ(pixel.a, 255);
}

TEST_F(WindowsProgramCache, TwoCopiesOfAModuleOnOneContextKeepTheirOwnPrograms) {
    // Declared before the modules so that it is destroyed after them: Windows does not delete the
    // file of a DLL that is still loaded.
    pwtest::ModuleCopy copy(pwtest::fixtureModulePath(), "Prismwell_Fixture_Copy.dll");
    FixtureModule original = loadFixture(pwtest::fixtureModulePath());
    FixtureModule second = loadFixture(copy.path());
    ASSERT_TRUE(original.module && second.module);
    ASSERT_TRUE(original.program && original.recordCount && second.program && second.recordCount);
    // Had the loader handed back the same module twice, both lookups would give one address and
    // the test would prove nothing.
    ASSERT_NE(original.recordCount, second.recordCount) << "the copy must be a module of its own";

    auto first = instantiate(original.module);
    auto other = instantiate(second.module);
    ASSERT_TRUE(first && other);
    EXPECT_EQ(original.recordCount(), 1u);
    EXPECT_EQ(second.recordCount(), 1u);
    // Both program names are read while their instances live, since the checks after
    // deinstantiation still need them.
    const GLuint firstProgram = original.program(first->id());
    const GLuint otherProgram = second.program(other->id());
    EXPECT_NE(firstProgram, 0u);
    EXPECT_NE(otherProgram, 0u);
    EXPECT_NE(firstProgram, otherProgram);
    expectColour(drawColour(*first, 0.2f, 0.4f, 0.6f), 0.2f, 0.4f, 0.6f);
    expectColour(drawColour(*other, 0.8f, 0.1f, 0.3f), 0.8f, 0.1f, 0.3f);

    // This is the only instance of the first module, so its record count must fall to 0 while the
    // copy's stays at 1.
    EXPECT_EQ(first->deinstantiate(), ffgl::kSuccess);
    EXPECT_EQ(original.recordCount(), 0u);
    EXPECT_EQ(second.recordCount(), 1u);
    // OpenGL merely flags a deleted program that is still current, and it would still count as a
    // program, so this also needs it to be out of use.
    EXPECT_FALSE(glIsProgram(firstProgram));
    EXPECT_TRUE(glIsProgram(otherProgram));
    // A new colour shows that the surviving program still draws and takes new values, not just
    // that its name exists.
    expectColour(drawColour(*other, 0.5f, 0.7f, 0.9f), 0.5f, 0.7f, 0.9f);
    EXPECT_TRUE(other->glStateViolations().empty());
}

}  // namespace
