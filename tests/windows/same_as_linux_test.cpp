// prismwell-render.exe beside this program writes what the Linux program
// writes for the same request (same_as_linux.txt): the same files, pictures
// within 1/255, texts byte for byte but for line endings. The Linux program's
// files are in PW_LINUX_REFERENCES (tests/windows/linux_references.sh), the
// presets in PW_DOCS. Every path it is given is a Windows one: a drive letter,
// backslashes, spaces in the names, a folder ending in "\".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "same_as_linux.h"
#include "tests/render/command_run.h"
#include "tests/windows/module_copy.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    std::string name;
    std::vector<std::string> words;  // as in the file, with @OUT@ and @DOCS@
};

std::vector<Case> cases() {
    std::vector<Case> out;
    std::istringstream lines(kSameAsLinux);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words;
        std::istringstream fields(line);
        for (std::string w; std::getline(fields, w, '\t');) words.push_back(w);
        out.push_back({words[0], {words.begin() + 1, words.end()}});
    }
    return out;
}

// The folder a variable names, with a backslash at the end; empty when unset.
std::string folderFrom(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return "";
    std::string folder = value;
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

std::string windowsArgument(std::string word, const std::string& out, const std::string& docs) {
    const bool isPath = word.find("@OUT@") != std::string::npos || word.find("@DOCS@") != std::string::npos;
    for (const auto& [mark, folder] : {std::pair<std::string, std::string>{"@OUT@", out}, {"@DOCS@", docs}}) {
        for (size_t at; (at = word.find(mark)) != std::string::npos;) word.replace(at, mark.size(), folder);
    }
    if (isPath) std::replace(word.begin(), word.end(), '/', '\\');
    return word;
}

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

TEST(SameAsLinux, EveryCaseWritesWhatTheLinuxProgramWrites) {
    const std::string references = folderFrom("PW_LINUX_REFERENCES");
    const std::string docs = folderFrom("PW_DOCS");
    ASSERT_FALSE(references.empty()) << "PW_LINUX_REFERENCES names no folder";
    ASSERT_FALSE(docs.empty()) << "PW_DOCS names no folder";
    const std::vector<Case> all = cases();
    ASSERT_GE(all.size(), 8u);
    pwtest::ScratchDir scratch;
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // A space in every output folder's name.
        const fs::path out = scratch.path() / (c.name + " out");
        fs::create_directories(out);
        std::vector<std::string> args;
        for (const std::string& w : c.words) args.push_back(windowsArgument(w, out.string() + "\\", docs));
        const pwtest::CommandResult run =
            pwtest::runProgram(pwtest::besideProgram("prismwell-render.exe").string(), args);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const fs::path reference = fs::u8path(references + c.name);
        const std::vector<std::string> expected = pwtest::filesUnder(reference);
        ASSERT_FALSE(expected.empty()) << "no Linux reference in " << reference.string();
        std::vector<std::string> written = pwtest::filesUnder(out);
        for (std::string& name : written) std::replace(name.begin(), name.end(), '\\', '/');
        std::vector<std::string> expectedNames = expected;
        for (std::string& name : expectedNames) std::replace(name.begin(), name.end(), '\\', '/');
        ASSERT_EQ(written, expectedNames);
        for (const std::string& name : expected) {
            if (name.back() == '/') continue;
            SCOPED_TRACE(name);
            const std::string mine = (out / name).string(), theirs = (reference / name).string();
            if (fs::path(name).extension() == ".png") {
                const pwtest::Picture picture = pwtest::readPicture(mine);
                ASSERT_GT(picture.width, 0) << "not a PNG";
                EXPECT_LE(pwtest::largestDifference(picture, pwtest::readPicture(theirs), true), 1);
            } else {
                EXPECT_EQ(withoutCarriageReturns(pwtest::readText(mine)),
                          withoutCarriageReturns(pwtest::readText(theirs)));
            }
        }
    }
}

}  // namespace
