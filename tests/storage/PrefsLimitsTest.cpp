// The prefs tool on files and words from outside: pipes, devices, huge or
// sparse files, control characters in names, overlong words, NaN.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/storage/StorageTestSupport.h"
#include "tests/support/LogCapture.h"  // TempDir
#include "tests/support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

using TestSupport::ToolResult;

class PrefsLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(TestSupport::ToolPath())) << "build the quiltora-tool target: " << TestSupport::ToolPath();
        fs::create_directory(Data());
    }
    // Runs the tool with a time limit, so that a read that waits forever fails the test instead of hanging it.
    ToolResult Run(const std::vector<std::string>& args) const {
        return TestSupport::RunTool(args, _dir.Path(), "timeout 20 ", " </dev/null");
    }
    std::string Data() const { return _dir.Path() + "/data"; }

    TestSupport::TempDir _dir;
};

// A pipe, a link to an endless device and a sparse file past 64 MB.
void MakeHostileFiles(const std::string& folder) {
    ASSERT_EQ(::mkfifo((folder + "/prefs_pipe.bytes").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder + "/prefs_zero.bytes");
    { std::ofstream(folder + "/prefs_huge.bytes").put('\x02'); }
    fs::resize_file(folder + "/prefs_huge.bytes", 64ull * 1024 * 1024 + 1);
}

TEST_F(PrefsLimitsTest, DecodeReadsOnlyRegularFilesUpToTheLimit) {
    MakeHostileFiles(Data());
    const std::pair<const char*, const char*> cases[] = {
        {"prefs_pipe.bytes", "is not a regular file"},
        {"prefs_zero.bytes", "is not a regular file"},
        {"prefs_huge.bytes", "is larger than 64 MB"},
    };
    for (const auto& [name, message] : cases) {
        const auto r = Run({"prefs", "decode", "int", Data() + "/" + name});
        EXPECT_EQ(r.status, 1) << name << " (124 is the time limit)";
        EXPECT_NE(r.err.find(message), std::string::npos) << name << ": " << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Exactly the limit is still read: a byte 0 and what follows it, ignored.
    fs::resize_file(Data() + "/prefs_huge.bytes", 64ull * 1024 * 1024);
    const auto r = Run({"prefs", "decode", "int", Data() + "/prefs_huge.bytes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\n");
}

TEST_F(PrefsLimitsTest, DumpReportsHostileFilesAndEscapesControlCharactersInNames) {
    MakeHostileFiles(Data());
    StorageTest::WriteFile(Data() + "/prefs_auth_type.bytes", StorageTest::Hex("13 02 01"));
    StorageTest::WriteFile(Data() + "/prefs_a\x1b[2Jb\n.bytes", StorageTest::Hex("02 05"));
    const auto r = Run({"prefs", "dump", Data()});
    EXPECT_EQ(r.status, 1);
    const std::string folder = Data();
    EXPECT_EQ(r.out,
              "prefs_a\\x1b[2Jb\\n.bytes\tunknown\t5\n"
              "prefs_auth_type.bytes\tauth_type\t1\n"
              "prefs_huge.bytes\tunknown\terror: " + folder + "/prefs_huge.bytes is larger than 64 MB, more than the largest file read\n"
              "prefs_pipe.bytes\tunknown\terror: " + folder + "/prefs_pipe.bytes is not a regular file\n"
              "prefs_zero.bytes\tunknown\terror: " + folder + "/prefs_zero.bytes is not a regular file\n");
}

TEST_F(PrefsLimitsTest, AnOverlongWordIsCutWhenEchoed) {
    // One argument may be at most 128 KB long; a 100 KB word stands for any overlong one.
    const std::string word(100 * 1000, 'w');
    const std::vector<std::string> cases[] = {
        {"prefs", "encode", word, "1"},
        {"prefs", word},
        {"prefs", "decode", "int", Data() + "/" + std::string(200, 'n') + "\x07"},
    };
    for (const auto& args : cases) {
        const auto r = Run(args);
        EXPECT_NE(r.status, 0);
        EXPECT_LT(r.err.size(), 1500u) << r.err.substr(0, 300);
        EXPECT_TRUE(r.err.find("bytes in all") != std::string::npos || r.err.find("\\x07") != std::string::npos)
            << r.err.substr(0, 300);
        EXPECT_EQ(r.err.find('\x07'), std::string::npos);
    }
}

TEST_F(PrefsLimitsTest, NonFiniteFloatsDecodeByNameNotAsNull) {
    struct Case {
        const char* type;
        const char* hex;
        const char* json;
    };
    const Case cases[] = {
        {"float", "0A 00 00 C0 7F", "\"NaN\""},
        {"float", "0A 00 00 80 FF", "\"-Infinity\""},
        {"double", "0D 00 00 00 00 00 00 F0 7F", "\"Infinity\""},
        {"float", "11", "null"},
        {"float", "0A 00 00 80 3F", "1.0"},
    };
    for (const Case& c : cases) {
        StorageTest::WriteFile(Data() + "/value.bytes", StorageTest::Hex(c.hex));
        const auto r = Run({"prefs", "decode", c.type, Data() + "/value.bytes"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.json) + "\n") << c.hex;
    }
    // And back: the names encode to the same bits.
    EXPECT_EQ(Run({"prefs", "encode", "float", "\"NaN\""}).out, "0a0000c07f\n");
    EXPECT_EQ(Run({"prefs", "encode", "double", "\"-Infinity\""}).out, "0d000000000000f0ff\n");
    EXPECT_EQ(Run({"prefs", "encode", "int", "\"NaN\""}).status, 1);
}

}  // namespace
