// An effect's search for the source among the modules the host has loaded,
// under Windows' own loader: only a module loaded under the file name
// Prismwell_Source.dll is taken, a copy under another name is not, and the
// reference taken keeps the source loaded after the host lets it go.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/link_table.h"
#include "core/module_lookup.h"
#include "tests/support/gl_test.h"
#include "tests/windows/module_copy.h"

namespace {

constexpr const wchar_t* kSourceFileName = L"Prismwell_Source.dll";

pw::LinkTable* lookUp() {
    pw::LinkLookup fresh;  // no earlier attempt: the search runs now
    return pw::findLinkTable(fresh, 0.0);
}

std::shared_ptr<pw::host::Module> loadModule(const std::string& path) {
    auto module = pw::host::Module::load(path);
    EXPECT_TRUE(module) << module.error();
    return module ? module.value() : nullptr;
}

// Runs first: a found source is never unloaded.
TEST(WindowsLinkLookup, ModulesNotLoadedUnderTheSourcesFileNameAreNotTaken) {
    ASSERT_EQ(GetModuleHandleW(kSourceFileName), nullptr) << "the source is loaded already";
    EXPECT_EQ(lookUp(), nullptr) << "nothing loaded";

    const struct {
        const char* label;
        const char* copyName;
    } cases[] = {
        {"a name that starts with the source's", "Prismwell_Source_Copy.dll"},
        {"a name that ends with the source's", "Old_Prismwell_Source.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        pwtest::ModuleCopy copy(pwtest::sourceModulePath(), c.copyName);
        auto module = loadModule(copy.path());
        ASSERT_TRUE(module);
        HMODULE loaded = GetModuleHandleW(std::filesystem::path(copy.path()).filename().wstring().c_str());
        ASSERT_NE(loaded, nullptr);
        EXPECT_NE(GetProcAddress(loaded, pw::kLinkExportName), nullptr) << "the copy exports the table";
        EXPECT_EQ(lookUp(), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(kSourceFileName), nullptr);
}

TEST(WindowsLinkLookup, TheSourceUnderItsFileNameIsTakenAndKeptLoaded) {
    auto module = loadModule(pwtest::sourceModulePath());
    ASSERT_TRUE(module);
    HMODULE loaded = GetModuleHandleW(kSourceFileName);
    ASSERT_NE(loaded, nullptr);
    auto getLinkTable =
        reinterpret_cast<pw::GetLinkTableFunc>(reinterpret_cast<void*>(GetProcAddress(loaded, pw::kLinkExportName)));
    ASSERT_NE(getLinkTable, nullptr);

    pw::LinkTable* table = lookUp();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, getLinkTable());
    EXPECT_TRUE(pw::linkHeaderMatches(*table));

    // The host unloads its module; the lookup's reference keeps it, and the table, there.
    module.reset();
    ASSERT_EQ(GetModuleHandleW(kSourceFileName), loaded);
    EXPECT_TRUE(pw::linkHeaderMatches(*table));
}

}  // namespace
