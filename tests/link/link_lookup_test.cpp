// An effect's search for the source's link table, with real modules loaded
// into this process by path as a host loads them. A found source stays loaded
// for the life of the process, so the tests that need it absent check first.
#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/link_table.h"
#include "tests/support/gl_test.h"

namespace {

namespace fs = std::filesystem;

bool isLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

// A module file copied into a fresh directory under a chosen name.
class ModuleCopy {
public:
    ModuleCopy(const std::string& from, const std::string& fileName) {
        std::string dir = (fs::temp_directory_path() / "pw_link_XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) return;
        dir_ = dir;
        path_ = (fs::path(dir_) / fileName).string();
        fs::copy_file(from, path_);
    }
    ~ModuleCopy() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

constexpr const char* kSourceLoadedAlready =
    "the source module is loaded already; run this test in a process of its own";

TEST(LinkLookup, OnlyTheSourceFileNameWithAMatchingTableIsTaken) {
    ASSERT_FALSE(isLoaded(pwtest::sourceModulePath())) << kSourceLoadedAlready;
    struct Case {
        const char* label;
        std::string module;
        const char* fileName;
    };
    const Case cases[] = {
        {"the effect under the source's name (no export)", pwtest::effectModulePath(), "Prismwell_Source.so"},
        {"another table layout under the source's name", PW_OTHER_LAYOUT_MODULE, "Prismwell_Source.so"},
        {"the source under another name", pwtest::sourceModulePath(), "Prismwell_Source_2.so"},
        {"the source with a suffix on its name", pwtest::sourceModulePath(), "Prismwell_Source.so.1"},
        {"the source with a prefix on its name", pwtest::sourceModulePath(), "My_Prismwell_Source.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ModuleCopy copy(c.module, c.fileName);
        ASSERT_FALSE(copy.path().empty());
        void* handle = dlopen(copy.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();

        pw::LinkLookup lookup;
        EXPECT_EQ(pw::findLinkTable(lookup, 0.0), nullptr);
        EXPECT_EQ(lookup.lastAttempt.load(), 0.0) << "an attempt was made";

        dlclose(handle);
        EXPECT_FALSE(isLoaded(copy.path())) << "the lookup kept a reference on a module it did not take";
    }
}

TEST(LinkLookup, FindsTheLoadedSourceAtTheNextAttemptAndKeepsIt) {
    ASSERT_FALSE(isLoaded(pwtest::sourceModulePath())) << kSourceLoadedAlready;
    pw::LinkLookup lookup;
    EXPECT_EQ(pw::findLinkTable(lookup, 100.0), nullptr);
    EXPECT_EQ(lookup.lastAttempt.load(), 100.0);

    auto source = pw::host::Module::load(pwtest::sourceModulePath());
    ASSERT_TRUE(source) << source.error();

    // Not looked for again within a second of the failed attempt, loaded or not.
    EXPECT_EQ(pw::findLinkTable(lookup, 100.999), nullptr);
    EXPECT_EQ(lookup.lastAttempt.load(), 100.0);

    pw::LinkTable* table = pw::findLinkTable(lookup, 101.0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->magic, 0x504C4E4Bu);
    EXPECT_EQ(table->version, 2u);
    EXPECT_EQ(table->slotSize, 216u);
    EXPECT_EQ(table->slotCount, 4u);

    // Found once, returned from then on at any time without another look.
    EXPECT_EQ(pw::findLinkTable(lookup, 101.001), table);
    EXPECT_EQ(lookup.lastAttempt.load(), 101.0);
    EXPECT_EQ(pw::findLinkTable(), table) << "this module's own lookup";
    void* handle = dlopen(pwtest::sourceModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto exported = reinterpret_cast<pw::LinkTable* (*)()>(dlsym(handle, pw::kLinkExportName));
    dlclose(handle);
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported(), table) << "the address the source itself uses";

    // The host letting the module go does not unload it under a follower.
    source->reset();
    EXPECT_TRUE(isLoaded(pwtest::sourceModulePath()));

    int instance = 0;
    pw::StyleSnapshot published{};
    published.style = 3;
    published.phase = 0.25f;
    published.palette[7][2] = 0.5f;
    pw::publishLink(table, 1, &instance, published, 5.0);
    uint32_t last = 0;
    pw::StyleSnapshot read{};
    double time = 0.0;
    ASSERT_TRUE(pw::readLink(table, 1, last, read, time));
    EXPECT_EQ(std::memcmp(&read, &published, sizeof read), 0);
    EXPECT_EQ(time, 5.0);
    pw::releaseLinks(table, &instance);
}

}  // namespace
