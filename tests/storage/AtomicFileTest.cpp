/*
 * Checks two promises of AtomicFile::Replace on files in a temporary directory: a replacement
 * stopped partway leaves the old content whole, and the mode is 0600 unless the options ask for
 * another. The first check runs once per stage, with a hook that halts the write there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "storage/AtomicFile.h"
#include "tests/storage/StorageTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using MetaEngine::StorageData::AtomicFile;
using StorageTest::ReadFile;

const std::vector<std::uint8_t> kOld{1, 2, 3, 4};
const std::vector<std::uint8_t> kNew{9, 8, 7, 6, 5};

class AtomicFileStopTest : public ::testing::TestWithParam<AtomicFile::Stage> {};

TEST_P(AtomicFileStopTest, AStoppedReplaceLeavesTheOldContentAndTheNextOneWins) {
    TestSupport::TempDir dir;
    const std::string path = dir.Path() + "/record.bytes";
    std::string error;
    ASSERT_TRUE(AtomicFile::Replace(path, kOld, error)) << error;

    std::vector<AtomicFile::Stage> seen;
    AtomicFile::ReplaceOptions options;
    // Returning false makes Replace give up, so stages before the parameter pass and the
    // parameter's own stage ends the write.
    options.stageHook = [&](AtomicFile::Stage stage) {
        seen.push_back(stage);
        return stage != GetParam();
    };
    EXPECT_FALSE(AtomicFile::Replace(path, kNew, error, options));
    EXPECT_EQ(error, "the write was stopped");
    EXPECT_EQ(seen.back(), GetParam());
    EXPECT_EQ(ReadFile(path), kOld);

    // Whatever the stopped attempt left behind must not block a plain retry on the same path.
    ASSERT_TRUE(AtomicFile::Replace(path, kNew, error)) << error;
    EXPECT_EQ(ReadFile(path), kNew);
}

INSTANTIATE_TEST_SUITE_P(Stages, AtomicFileStopTest,
                         ::testing::Values(AtomicFile::Stage::HalfWritten, AtomicFile::Stage::BeforeRename),
                         [](const auto& info) {
                             return info.param == AtomicFile::Stage::HalfWritten ? "HalfWritten" : "BeforeRename";
                         });

TEST(AtomicFileTest, TheModeIsPrivateUnlessAskedOtherwise) {
    TestSupport::TempDir dir;
    // The umask belongs to the whole process and strips bits from new files. 022 leaves 0644
    // intact, so the expected modes don't depend on the environment.
    const mode_t previous = ::umask(022);
    std::string error;
    AtomicFile::ReplaceOptions readable;
    readable.mode = 0644;
    ASSERT_TRUE(AtomicFile::Replace(dir.Path() + "/private", kOld, error)) << error;
    ASSERT_TRUE(AtomicFile::Replace(dir.Path() + "/readable", kOld, error, readable)) << error;
    ::umask(previous);

    struct stat info {};
    ASSERT_EQ(::stat((dir.Path() + "/private").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir.Path() + "/readable").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
