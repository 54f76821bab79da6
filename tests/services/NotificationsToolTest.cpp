/*
 * Checks the notifications command of quiltora-tool from the outside: the test writes
 * notifications.bin by hand, runs the program on its folder through the shell, and looks at the
 * exit code and the JSON on standard output. The same folder goes through a whole file, a cut file
 * and no file, and a folder that does not exist comes last.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/services/NotificationsTestSupport.h"
#include "tests/support/LogCapture.h"  // TempDir

namespace {

namespace fs = std::filesystem;
using NotificationsTest::Bytes;

struct Result {
    int status = -1;
    std::string out;
};

// The tool of this build: tests land in <build>/tests, programs in <build>/bin.
Result Tool(const std::string& dataDir) {
    std::string tool = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "quiltora-tool").string();
    std::string quoted = "'";
    // Single quotes protect every character but the quote itself, which is closed, escaped and
    // reopened: a'b becomes 'a'\''b'.
    for (char c : dataDir) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    Result result;
    FILE* pipe = popen((tool + " notifications " + quoted + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.out.append(buffer, n);
    int status = pclose(pipe);
    // -1 covers a tool that did not exit by itself, for instance after a signal. Exit codes run
    // from 0 to 255, so the two can't be confused.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(NotificationsToolTest, PrintsTheFileAsJsonAndReportsDamage) {
    TestSupport::TempDir folder;
    Bytes file;
    file.Raw({0x00, 0x01, 0x00, 0x00, 0x00});
    file.Raw({0x01, 0x07, 0x00, 0x00, 0x00});
    file.Raw({14}).Chars("We missed you.");
    file.Raw({3}).Chars("Hi!");
    file.Raw({0});
    file.Raw({19}).Chars("notificationChannel");
    file.Raw({0x01, 0x05, 0x00, 0x00, 0x00});
    file.Raw({0x00, 0xB0, 0x85, 0x23, 0x3A, 0x66, 0xDF, 0x08});  // 2026-12-30 06:00
    Write(folder.Path() + "/notifications.bin", file.data);

    Result ok = Tool(folder.Path());
    ASSERT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(nlohmann::json::parse(ok.out),
              nlohmann::json::parse(R"([{"id":7,"title":"We missed you.","body":"Hi!","subtitle":"",)"
                                    R"("group":"notificationChannel","badge":5,"delivery":"2026-12-30T06:00:00"}])"));

    auto cut = file.data;
    // Leaves 5 of the 8 delivery bytes at the end of the entry, which the tool must report with
    // exit code 1.
    cut.resize(cut.size() - 3);
    Write(folder.Path() + "/notifications.bin", cut);
    EXPECT_EQ(Tool(folder.Path()).status, 1);

    fs::remove(folder.Path() + "/notifications.bin");
    Result none = Tool(folder.Path());
    // No file is an empty list and a success; a folder that does not exist is an error.
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::array());
    EXPECT_EQ(Tool(folder.Path() + "/missing").status, 1);
}

}  // namespace
