// Temporaries of killed writers are removed when their folder is next written;
// files from outside are read only when they are regular and small enough.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "storage/AtomicFile.h"
#include "tests/support/LogCapture.h"  // TempDir

namespace {

using MetaEngine::StorageData::AtomicFile;
namespace fs = std::filesystem;

// A view, not a copy. With a literal argument the temporary string lives only to the end of the
// full expression, so the result may be used inside the same call but not kept in a variable.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A process id that no longer runs: a child that has exited and been reaped.
pid_t DeadPid() {
    pid_t child = ::fork();
    // _Exit skips exit handlers and the flushing of buffers copied from the parent, so the child
    // does not repeat the test program's output or shutdown.
    if (child == 0) std::_Exit(0);
    ::waitpid(child, nullptr, 0);
    // Once waitpid has reaped the child, its id names no process until the system hands the number
    // out again.
    return child;
}

TEST(StaleTemporaryTest, TheOwnerIsReadOnlyFromATemporarysName) {
    // An owner is found only in a non-empty name followed by ".tmp-", a process id, "-" and a
    // second number. Everything else gives 0: letters for the id, a missing or empty last number,
    // nothing before the suffix, one number too many, or an id too large to be one.
    const std::pair<const char*, long> cases[] = {
        {"Progress.json.tmp-13000-78", 13000}, {"PreviewQ.png.tmp-11746-1", 11746}, {"prefs_a.bytes.tmp-7-123", 7},
        {"Progress.json", 0},                  {"notes.tmp-abc-1", 0},             {"x.tmp-12", 0},
        {"x.tmp-12-", 0},                      {".tmp-5-1", 0},                    {"x.tmp-1-2-3", 0},
        {"x.tmp-99999999999-1", 0},
    };
    for (const auto& [name, owner] : cases) EXPECT_EQ(AtomicFile::TemporaryOwner(name), owner) << name;
}

TEST(StaleTemporaryTest, AWriterKilledMidWriteLeavesATemporaryThatTheNextWriteInTheFolderRemoves) {
    TestSupport::TempDir dir;
    const std::string target = dir.Path() + "/Progress.json";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile::ReplaceOptions options;
        // SIGKILL cannot be caught, so no destructor or cleanup runs in the child and the
        // half-written temporary stays in the folder.
        options.stageHook = [](AtomicFile::Stage stage) {
            if (stage == AtomicFile::Stage::HalfWritten) ::raise(SIGKILL);
            return true;
        };
        std::string error;
        AtomicFile::Replace(target, Bytes("{\"Pixels\":[1,2,3]}"), error, options);
        // Reached only if the hook did not kill the child. The normal exit then fails the
        // WIFSIGNALED check in the parent.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string left;
    // The temporary's name holds the child's process id and a last number the test does not know,
    // so the file is found by its prefix.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path().filename().string().starts_with("Progress.json.tmp-" + std::to_string(child) + "-"))
            left = entry.path().string();
    ASSERT_FALSE(left.empty()) << "the killed writer's temporary";

    // Beside it: a live process's temporary (this test's parent), our own, and files that only look alike.
    const std::string live = dir.Path() + "/Meta.json.tmp-" + std::to_string(::getppid()) + "-4";
    const std::string own = dir.Path() + "/Data.json.tmp-" + std::to_string(::getpid()) + "-999";
    // This one belongs to a different target than the killed write, which shows that the cleanup
    // covers the whole folder and not just one file's temporaries.
    const std::string other = dir.Path() + "/Data.json.tmp-" + std::to_string(DeadPid()) + "-2";
    // "old" is not a process id, so the file counts as nobody's temporary and must survive.
    const std::string lookalike = dir.Path() + "/notes.tmp-old-1";
    for (const auto& path : {live, own, other, lookalike}) std::ofstream(path) << "x";

    std::string error;
    // The write goes to a third, unrelated name, since any write in the folder must trigger the
    // cleanup.
    ASSERT_TRUE(AtomicFile::Replace(dir.Path() + "/prefs_x.bytes", Bytes("\x02\x01"), error)) << error;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(own));
    EXPECT_TRUE(fs::exists(lookalike));
    EXPECT_FALSE(fs::exists(target)) << "the killed write never reached its target";
}

TEST(ReadRegularTest, OnlyRegularFilesWithinTheLimitAreRead) {
    TestSupport::TempDir dir;
    const std::string small = dir.Path() + "/small", fifo = dir.Path() + "/fifo", zero = dir.Path() + "/zero",
                      sparse = dir.Path() + "/sparse";
    std::ofstream(small) << "abc";
    // Nothing ever opens this pipe for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link leads to a device that never reaches its end; it must be refused by kind, because
    // its size says nothing about how much it yields.
    fs::create_symlink("/dev/zero", zero);
    { std::ofstream(sparse).put('x'); }
    fs::resize_file(sparse, 1024 * 1024 + 1);  // sparse: no blocks, a megabyte and one byte

    std::string error;
    auto read = AtomicFile::ReadRegular(small, 1024 * 1024, error);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), "abc");
    // A missing file returns nothing and leaves the error empty, which lets a caller tell absence
    // from a refusal.
    EXPECT_FALSE(AtomicFile::ReadRegular(dir.Path() + "/missing", 1024, error));
    EXPECT_EQ(error, "");

    const auto start = std::chrono::steady_clock::now();
    for (const auto& path : {fifo, zero}) {
        EXPECT_FALSE(AtomicFile::ReadRegular(path, 1024 * 1024, error)) << path;
        EXPECT_EQ(error, path + " is not a regular file");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "nothing waited on the pipe";
    // The file has 1048577 bytes, one over the limit of 1048576. The same file is read when the
    // limit is 2 MB, so only its size was the reason.
    EXPECT_FALSE(AtomicFile::ReadRegular(sparse, 1024 * 1024, error));
    EXPECT_NE(error.find("larger than 1 MB"), std::string::npos) << error;
    EXPECT_TRUE(AtomicFile::ReadRegular(sparse, 2 * 1024 * 1024, error)) << error;
}

}  // namespace
